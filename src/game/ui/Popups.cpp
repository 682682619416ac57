/*
 * Drives the modal popups over the menu, from filling their labels to destroying themselves when
 * closed. The no-lives and new-item popups pause the swipe carousel and remember in _swipePaused
 * whether they did, so that closing or destruction releases only their own pause. Lives refills
 * are asynchronous: the callbacks hold a Ref to the popup and test it, because the popup may be
 * gone when the answer comes. The restore-save popup works on the settings store instead and ends
 * either in its onNotNow callback or in a fresh start of the game.
 */
#include "game/ui/Popups.h"
#include "game/ui/UiCalls.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/time/Time.h"
#include "game/backend/BackendProviderLocalSave.h"
#include "game/backend/GameData.h"
#include "game/backend/ServerTimeSimulator.h"
#include "game/battle/GamePlayConfigScriptable.h"
#include "game/core/GameManager.h"
#include "game/fx/FxManager.h"
#include "game/ui/PanelMenu.h"
#include "game/ui/PopupController.h"
#include "game/ui/SwipeDetector.h"
#include "game/ui/TooltipController.h"
#include "game/ui/UiIcons.h"
#include "game/ui/WaitingScreen.h"

#include <algorithm>

using BackendCore::GameData;
using BackendCore::ServerTimeSimulator;
using BackendCore::Ticks;

namespace {
using namespace uicalls;
SwipeDetector* Swipes() {
    // The registered instance is tried first; the search through the scene covers a detector that
    // is not available that way.
    if (SwipeDetector* live = SwipeDetector::InstanceIfAlive()) return live;
    return engine::FindObjectOfType<SwipeDetector>();
}
// Pauses or resumes the menu's carousel; true when there was a detector to pause.
bool PauseSwipes(bool pause) {
    SwipeDetector* swipes = Swipes();
    if (swipes) swipes->Pause = pause;
    return swipes != nullptr;
}
const ItemInGameData* ItemData(BackendCore::InventoryItemType type) {
    const GamePlayConfigScriptable* gameplay = GameManager::GamePlayConfig();
    return gameplay ? gameplay->GetInGameItemData(type) : nullptr;
}
} // namespace

// ---- No lives ----

void Popup_NoLives::ShowAdButton() { SetActive(btnWatchAd, RewardedVideo::Available()); }

void Popup_NoLives::Show() {
    const BackendCore::GameDataScriptable* config = GameData::Config();
    ShowAdButton();
    SetActive(btnRefill, true);
    // Built in steps: GCC 12 warns falsely (-Wrestrict) about "literal" + a temporary string.
    std::string livesForAd = "+";
    livesForAd += std::to_string(config ? config->numberOfLivesForAd : 0);
    livesForAd += " lives";
    SetText(btnWatchAddLabel, livesForAd);
    SetText(btnRefillAllLabel, std::to_string(config ? config->refillAllLivesCost : 0));
    _swipePaused = PauseSwipes(true);
    const Ticks now = ServerTimeSimulator::ServerTime();
    // Brings the lives up to date for this moment before the first draw, so UpdateLivesUi does not
    // start from an old count.
    if (BackendCore::User* user = GameData::User()) user->userLives.RecalculateLiveTimer(now);
    UpdateLivesUi(now);
    // The tick can outlive the popup's object, so the callback holds a Ref, which reads as empty
    // once the popup is destroyed, and not a bare this.
    engine::Ref<Popup_NoLives> self = this;
    _livesTick = ServerTimeSimulator::onSimulatedServerTimeUpdated.Subscribe([self](Ticks t) {
        if (self) self->UpdateLivesUi(t);
    });
}

void Popup_NoLives::UpdateLivesUi(Ticks serverTime) {
    // Cleared first so that each early return below leaves no old countdown on screen.
    SetText(livesTimer, "");
    BackendCore::User* user = GameData::User();
    if (!user) return;
    BackendCore::LivesData& lives = user->userLives;
    if (lives.current >= lives.max) return;
    const Ticks remaining = lives.GetTimeToNextEnergyRefill(serverTime);
    // An elapsed countdown is settled here, not drawn: the lives are recalculated and the label
    // stays blank for this tick. If lives are still short of the maximum, the next tick draws the
    // new remaining time.
    if (remaining <= 0) {
        lives.RecalculateLiveTimer(serverTime);
        if (lives.current >= lives.max) {
            // Nothing left to buy; the popup stays until the player closes it.
            SetActive(btnWatchAd, false);
            SetActive(btnRefill, false);
            _livesTick.Reset();
        }
        return;
    }
    SetText(livesTimer, PanelMenu::LivesTimerText(remaining));
}

void Popup_NoLives::OnBtnWatchAd() {
    // Asked again on the press, since the ad may have gone since the button was shown.
    if (!RewardedVideo::Available()) return;
    engine::Ref<Popup_NoLives> self = this;
    RewardedVideo::Show([self](bool watched) {
        if (!self) return;
        if (!watched) {
            Toast("Try again later...");
            // Availability can have changed with the failed showing, so the button is shown or
            // hidden anew.
            self->ShowAdButton();
            return;
        }
        ShowWaiting();
        // Taken before the request because the response carries the new total, not the gain. With
        // 2 lives before and 5 after, the toast says "+3 lives"; from 2 to 3 it says "+1 life".
        // Without a user the count starts at 0.
        const int before = GameData::User() ? GameData::User()->userLives.current : 0;
        GameData::RefillLivesForVideoAd([self, before](const BackendCore::RefillLivesResponse& response) {
            // Runs first to take the waiting screen down. The toast after it needs only the
            // response and the saved count, so it appears even if the popup is already gone.
            CloseOnRefill(self, response);
            // The player hears what the video gave.
            if (response.success && response.currentLives > before) {
                std::string gained = "+";
                gained += std::to_string(response.currentLives - before);
                gained += response.currentLives - before == 1 ? " life" : " lives";
                Toast(gained);
            }
        });
    });
}

void Popup_NoLives::OnBtnRefillAll() {
    const BackendCore::User* user = GameData::User();
    const BackendCore::GameDataScriptable* config = GameData::Config();
    if (!user || !config) return;
    // A short wallet is answered here without a request. Exactly the price is enough: 50 gems pass
    // a cost of 50, 49 do not.
    if (user->wallet.hardCurrency < config->refillAllLivesCost) {
        Toast("Not enough gems");
        return;
    }
    ShowWaiting();
    engine::Ref<Popup_NoLives> self = this;
    GameData::RefillAllLives(
        [self](const BackendCore::RefillLivesResponse& response) { CloseOnRefill(self, response); });
}

// Both refills answer the same way: the popup closes on success, the player hears of a failure.
void Popup_NoLives::CloseOnRefill(const engine::Ref<Popup_NoLives>& self,
                                  const BackendCore::RefillLivesResponse& response) {
    // Comes before the check of self: the waiting screen is not part of the popup and must go even
    // when the popup was destroyed during the request.
    HideWaiting();
    if (!self) return;
    if (response.success)
        self->Close();
    else
        Toast("Check your connection");
}

void Popup_NoLives::Close() {
    _livesTick.Reset();
    if (_swipePaused) PauseSwipes(false);
    // Destroying the object leads to OnDestroy, which would release the carousel a second time if
    // the flag were still set, and could undo a pause someone else has made by then.
    _swipePaused = false;
    engine::Destroy(gameObject());
}

void Popup_NoLives::OnBtnClose() { Close(); }

void Popup_NoLives::OnDestroy() {
    // Destroyed with its container (a scene change): the carousel must not stay paused.
    _livesTick.Reset();
    if (_swipePaused) PauseSwipes(false);
}

// ---- Kept save ----

bool Popup_RestoreSave::Offer(std::function<void()> onNotNow) {
    using BackendCore::BackendProviderLocalSave;
    auto& store = engine::SettingsStore::Main();
    const std::string key = store.GetString(BackendProviderLocalSave::RestoreOfferKey, "");
    // An empty key means no offer is waiting.
    if (key.empty()) return false;
    // Asked once: the mark goes before the popup opens, so a game closed over it does not ask again.
    store.DeleteKey(BackendProviderLocalSave::RestoreOfferKey);
    // The mark is already deleted here, so an offer whose copy has vanished is dropped for good
    // and not tried at the next start.
    if (!store.HasKey(key)) return false;
    PopupController* controller = PopupController::InstanceIfAlive();
    if (!controller) controller = engine::FindObjectOfType<PopupController>();
    Popup_RestoreSave* popup = controller ? controller->CreateRestoreSavePopup() : nullptr;
    // On false, onNotNow has not been called, so the caller must carry on by itself.
    if (!popup) return false;
    // The popup says what the toast would have said.
    store.DeleteKey(BackendProviderLocalSave::NoticeKey);
    popup->keptKey = key;
    popup->onNotNow = std::move(onNotNow);
    engine::Log::Info("Offered to bring back the record kept under " + key);
    return true;
}

void Popup_RestoreSave::Close() { engine::Destroy(gameObject()); }

void Popup_RestoreSave::OnBtnNotNow() {
    // Moved to a local so that it runs after Close without touching the popup's members. A
    // moved-from std::function has an unspecified value, hence the explicit clearing on the next
    // line.
    std::function<void()> next = std::move(onNotNow);
    onNotNow = {};
    Close();
    if (next) next();
}

void Popup_RestoreSave::OnBtnRestore() {
    using BackendCore::BackendProviderLocalSave;
    auto& store = engine::SettingsStore::Main();
    // Read before RestoreBackup changes the store. The result only picks the closing message; a
    // copy that does not read is still handed to RestoreBackup.
    const bool reads = BackendProviderLocalSave::KeptCopyReads(store, keptKey);
    if (!BackendProviderLocalSave::RestoreBackup(store, "PLAYER_SAVE", keptKey)) {
        Toast(FailedText);
        // A failed restore continues as if the player had declined, so the game still goes on
        // through onNotNow.
        OnBtnNotNow();
        return;
    }
    // Dropped without being called: StartOver takes over from here, and the path for the new game
    // must not run beside it.
    onNotNow = {};
    Close();
    Toast(reads ? RestoredText : StillUnreadableText);
    // The game in memory holds the new player: start over from the record now stored, as a reset does.
    if (GameManager* gm = GameManager::Instance()) gm->StartOver();
}

// ---- New item ----

void Popup_NewItem::Show(BackendCore::InventoryItemType type) {
    _swipePaused = PauseSwipes(true);
    // Missing item data is logged but does not stop the popup: it stays open with the template's
    // own icon and texts, and the confetti is still scheduled.
    if (const ItemInGameData* item = ItemData(type)) {
        if (icon) UiIcons::Apply(icon.get(), item->mainIcon);
        SetText(itemName, item->displayName);
        SetText(itemDescription, item->description);
    } else {
        engine::Log::Error("No in-game data for item " + BackendCore::ToString(type));
    }
    Invoke("ShowDelayed", 1.5f, [this] { ShowDelayed(); });
}

void Popup_NewItem::ShowDelayed() {
    if (FxManager* fx = FxManager::Find()) fx->PlayConfettiFx();
}

void Popup_NewItem::OnBtnClose() {
    if (_swipePaused) PauseSwipes(false);
    // Cleared so that OnDestroy does not release the carousel again.
    _swipePaused = false;
    engine::Destroy(gameObject());
}

void Popup_NewItem::OnDestroy() {
    // Covers an end without the close button, such as the container being destroyed, which would
    // otherwise leave the carousel paused.
    if (_swipePaused) PauseSwipes(false);
}

// ---- Loot box ----

void Popup_LootBox::Show(const BackendCore::LootBoxData& data) {
    SetText(coinLabel, std::to_string(data.rewardCoins) + " COINS");
    const GamePlayConfigScriptable* gameplay = GameManager::GamePlayConfig();
    // Coins are always shown, but only one further reward is, in the order gems, hero, item. A box
    // with 5 gems and a hero shows "5 GEMS" and no hero.
    if (data.rewardGems > 0) {
        SetText(rewardNameLabel, std::to_string(data.rewardGems) + " GEMS");
        SetActive(reward_Gem, true);
    } else if (!data.rewardHero.empty()) {
        const HeroInGameData* hero = gameplay ? gameplay->GetInGameHeroData(data.rewardHero) : nullptr;
        // A hero without in-game data is shown by its raw id, and the image keeps the template's
        // picture.
        SetText(rewardNameLabel, hero ? hero->heroDisplayName : data.rewardHero);
        if (hero && reward_SkinImage) UiIcons::Apply(reward_SkinImage.get(), hero->icon);
        SetActive(reward_Skin, true);
    } else if (data.itemAmount > 0 && data.itemType != BackendCore::InventoryItemType::None) {
        const ItemInGameData* item = ItemData(data.itemType);
        SetActive(reward_Powerup, true);
        if (item && reward_PowerupImage) UiIcons::Apply(reward_PowerupImage.get(), item->mainIcon);
        // Built in steps: GCC 12 warns falsely (-Wrestrict) about "literal" + a temporary string.
        std::string name = "x";
        name += std::to_string(data.itemAmount);
        name += ' ';
        name += item ? item->displayName : BackendCore::ToString(data.itemType);
        SetText(rewardNameLabel, name);
    }
    // Content and close button stay hidden until AnimatePopup reveals them in turn, so the popup
    // cannot be closed by its button before the reward has been seen.
    SetActive(content, false);
    SetActive(btnClose, false);
    // The menu's wallet already holds the reward: it counts it when the reward shows.
    if (const BackendCore::User* user = GameData::User())
        if (PanelMenu* menu = engine::FindObjectOfType<PanelMenu>())
            menu->ShowWalletFrom(user->wallet.softCurrency - data.rewardCoins,
                                 user->wallet.hardCurrency - data.rewardGems, FADE_SECONDS);
    // The fade takes the same FADE_SECONDS that were given to the wallet, so both change together.
    // With 500 coins in the record and 120 from the box, the menu shows 380 during the fade and
    // 500 once the reward appears.
    StartCoroutine("AnimatePopup", AnimatePopup());
}

engine::Routine Popup_LootBox::AnimatePopup() {
    float elapsed = 0.0f;
    while (elapsed < FADE_SECONDS) {
        // Alpha follows the elapsed share of the fade: 0 on the first pass, 0.5 after 0.25
        // seconds.
        if (canvasGroup) canvasGroup->alpha = std::clamp(elapsed / FADE_SECONDS, 0.0f, 1.0f);
        // Waits before reading deltaTime, so that the time added belongs to the frame just
        // reached.
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
    SetActive(content, true);
    // The loop ends without drawing its last step, so full opacity is set by hand.
    if (canvasGroup) canvasGroup->alpha = 1.0f;
    co_await engine::WaitForSeconds(CLOSE_DELAY);
    // With a 0.5 second fade and a 2.5 second delay, the button appears about 3 seconds after
    // opening.
    SetActive(btnClose, true);
}

void Popup_LootBox::OnBtnClose() { engine::Destroy(gameObject()); }

// ---- Ability ----

bool Popup_Ability::SkillDescription(BackendCore::HeroSkillType skill, const std::string& v,
                                     std::string& out) {
    using S = BackendCore::HeroSkillType;
    switch (skill) {
    case S::ExtraHp:
        out = "Adds " + v + " extra health points to your castle.";
        return true;
    case S::ExtraCoinBonus:
        out = "Adds " + v + " extra coins at the end of the battle.";
        return true;
    case S::CriticalDamageChance:
        out = "This hero has a " + v + " chance to deal double damage using primary weapon.";
        return true;
    case S::ExtraDamage:
        out = "Increases primary weapon damage by " + v + " ";
        return true;
    case S::TripleArrowChance:
        out = "This hero has a " + v + " chance to shoot 3 arrows at once.";
        return true;
    }
    // Reached by skill types without a case above; out is left untouched.
    return false;
}

void Popup_Ability::Show(BackendCore::HeroSkillType skill, const std::string& amount) {
    // An amount of "15" becomes "15%", which is used both in the sentence and on the icon's label.
    std::string v = amount + "%";
    std::string text;
    if (SkillDescription(skill, v, text))
        SetText(descriptionLabel, text);
    else
        v.clear();
    // For a skill without a text v is empty by now, so its icon appears with a blank amount. Only
    // the first entry matching the skill is used.
    for (Popup_AbilityData& entry : data) {
        if (entry.skill != skill) continue;
        SetActive(entry.icon, true);
        SetText(entry.amountLabel, v);
        break;
    }
}

void Popup_Ability::OnBtnClose() { engine::Destroy(gameObject()); }
