// The modal popups over the menu: no lives left, a newly unlocked item, a loot box's reward and a
// hero's ability. Each is built from a template by PopupController and destroys itself when closed.
#pragma once

#include "engine/core/Component.h"
#include "engine/time/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/util/Event.h"
#include "game/backend/BackendTime.h"
#include "game/backend/GameDataScriptable.h"
#include "game/backend/InventoryItemType.h"
#include "game/backend/LootBox.h"
#include "game/backend/Responses.h"
#include "game/services/AdCalls.h"

#include <functional>
#include <string>
#include <vector>

class Popup_NoLives : public engine::Component {
  public:
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Label> livesTimer;
    engine::Ref<engine::GameObject> btnWatchAd;
    engine::Ref<engine::GameObject> btnRefill;
    engine::Ref<engine::Label> btnWatchAddLabel;
    engine::Ref<engine::Label> btnRefillAllLabel;

    void Show();
    void UpdateLivesUi(BackendCore::Ticks serverTime);
    void OnBtnWatchAd();
    void OnBtnRefillAll();
    void OnBtnClose();
    void OnDestroy() override;

    bool livesTickSubscribed() const { return static_cast<bool>(_livesTick); }

  private:
    void ShowAdButton();
    void Close();
    // Static because the popup may be gone when the backend answers; the reference is tested
    // inside.
    static void CloseOnRefill(const engine::Ref<Popup_NoLives>& self,
                              const BackendCore::RefillLivesResponse& response);
    engine::Subscription _livesTick;
    // True while this popup still owes the carousel a resume.
    bool _swipePaused = false;
};

class Popup_NewItem : public engine::Component {
  public:
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Label> itemName;
    engine::Ref<engine::Label> itemDescription;

    void Show(BackendCore::InventoryItemType type);
    void ShowDelayed();
    void OnBtnClose();
    void OnDestroy() override;

  private:
    bool _swipePaused = false;
};

// Show switches on at most one of the three reward objects and switches none off, so the template
// must start with all three inactive.
class Popup_LootBox : public engine::Component {
  public:
    static constexpr float FADE_SECONDS = 0.5f;
    // Counted from the end of the fade, so the close button appears about 3 seconds after opening.
    static constexpr float CLOSE_DELAY = 2.5f;

    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::GameObject> btnClose;
    // Stays hidden until the fade has finished.
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::GameObject> reward_Gem;
    engine::Ref<engine::GameObject> reward_Skin;
    engine::Ref<engine::GameObject> reward_Powerup;
    engine::Ref<engine::Image> reward_SkinImage;
    engine::Ref<engine::Image> reward_PowerupImage;
    engine::Ref<engine::Label> rewardNameLabel;
    engine::Ref<engine::Label> coinLabel;

    void Show(const BackendCore::LootBoxData& data);
    void OnBtnClose();

  private:
    engine::Routine AnimatePopup();
};

// Offered once after a start whose record could not be read: bring the kept copy back (the current
// record is kept in turn, and the game starts over from the restored one) or go on with the new game.
class Popup_RestoreSave : public engine::Component {
  public:
    engine::Ref<engine::Button> restoreButton;
    engine::Ref<engine::Button> notNowButton;
    std::string keptKey;
    std::function<void()> onNotNow; // what the game would have done without the offer

    // Opens the popup when an offer is waiting and the copy is still kept, and marks it made in the
    // store (shown once, even when the game is closed over it). False when nothing was opened.
    static bool Offer(std::function<void()> onNotNow);
    void OnBtnRestore();
    void OnBtnNotNow();

    static constexpr const char* Question = "Your saved game could not be read. We kept a copy. Bring it back?";
    static constexpr const char* RestoredText = "Your saved game is back.";
    static constexpr const char* StillUnreadableText =
        "The copy still cannot be read by this version of the game. It stays kept.";
    static constexpr const char* FailedText = "Your saved game could not be brought back. Try again later.";

  private:
    void Close();
};

// Ties one skill to the icon and amount label that Popup_Ability switches on for it.
struct Popup_AbilityData {
    BackendCore::HeroSkillType skill = BackendCore::HeroSkillType::ExtraHp;
    engine::Ref<engine::GameObject> icon;
    engine::Ref<engine::Label> amountLabel;
};

class Popup_Ability : public engine::Component {
  public:
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Label> descriptionLabel;
    // Searched in order; with two entries for one skill, the later one is never used.
    std::vector<Popup_AbilityData> data;

    void Show(BackendCore::HeroSkillType skill, const std::string& amount);
    void OnBtnClose();

    // The hero skill texts; false for a type without one (v is the amount with "%").
    static bool SkillDescription(BackendCore::HeroSkillType skill, const std::string& v, std::string& out);
};
