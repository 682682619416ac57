// The win panel: stars from the castle's remaining hit points, kills, coins and the coin bonus, the
// loot-box progress, and the continue button that saves the battle and returns to the menu.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/backend/Responses.h"
#include "game/backend/SessionResult.h"
#include "game/ui/BaseUiPanel.h"
#include "game/ui/UiNumericText.h"

#include <cstdint>
#include <vector>

class PanelLevelWin : public Veltrano::BaseUiPanel {
  public:
    std::vector<engine::Ref<engine::GameObject>> stars;
    engine::Ref<engine::GameObject> starContainer;
    engine::Ref<engine::GameObject> killsContainer;
    engine::Ref<UiNumericText> killsLabel;
    engine::Ref<engine::GameObject> coinsContainer;
    engine::Ref<UiNumericText> coinsLabel;
    engine::Ref<engine::GameObject> gemsContainer;
    engine::Ref<UiNumericText> gemsLabel;
    engine::Ref<engine::Label> coinBonusText;
    engine::Ref<engine::GameObject> lootBoxContainer;
    engine::Ref<engine::Label> lootBoxProgressLabel;
    engine::Ref<engine::Image> lootBoxProgressBar;
    engine::Ref<engine::Animator> lootBoxBarAnimator;
    engine::Ref<engine::GameObject> lootBoxClaimLabel;
    engine::Ref<engine::GameObject> btnContinue;

    // Stars for the share of the castle left standing (0..1).
    static int StarsFor(float hpPercentLeft);
    // "+ 12 COINS EXTRA".
    static std::string CoinBonusText(std::int32_t bonus);

    std::string panelId() const override { return "LevelWin"; }
    void Show() override;

    void OnTitleAnimationDone();
    void OnButtonMenu();
    void LoadMenuDelayed();
    // What the backend reported for the saved battle (badges, popup, theme).
    void OnSessionResultSaved(const BackendCore::SessionResultResponse& response);

    const BackendCore::SessionResult& sessionResult() const { return _sessionResult; }
    std::int32_t receivedStars() const { return _receivedStars; }
    bool saving() const { return _saving; }

  private:
    engine::Routine AnimateResultScreen();

    BackendCore::SessionResult _sessionResult;
    std::int32_t _receivedStars = 3;
    bool _saving = false;
};
