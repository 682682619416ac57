/*
 * Drives the battle HUD from events instead of polling, apart from the defeat count, which Update
 * compares each frame. Show subscribes the handlers, takes the current LevelController from
 * LevelManager and draws the first readings; after that the handlers redraw single parts from the
 * controller. The pause buttons only ask GameManager to act, and the pause screen follows its
 * OnPause and OnResume events. Tutorial stages choose one overlay and decide whether shooting
 * objects and the weapon swap button can be used. Hide and OnDestroy both drop the subscriptions,
 * whose callbacks hold a plain pointer to the panel.
 */
#include "game/ui/PanelInGame.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/backend/GameData.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/SoundManager.h"
#include "game/ui/ScreenFade.h"

#include <string>

using Veltrano::CrossPlatformVibration;

namespace {
// Cuts the fraction toward zero, so 99.9 shows as "99" and 0.6 as "0". The cast is needed because
// std::to_string on a float would print six decimals.
std::string Truncated(float v) { return std::to_string(static_cast<long long>(v)); }
} // namespace

void PanelInGame::Show() {
    _tutorialStages = TutorialController::onTutorialStageStart.Subscribe(
        [this](TutorialStage stage) { OnTutorialStageStart(stage); });
    _inventoryUpdates = BackendCore::Inventory::onInventoryItemUpdated.Subscribe(
        [this](BackendCore::InventoryItemType type, std::int32_t amount) {
            OnInventoryUpdated(type, amount);
        });

    // Without a user the label falls back to "LEVEL 1". The stored level counts from zero, so
    // lastUnlockedLevel 4 shows as "LEVEL 5".
    const BackendCore::User* user = BackendCore::GameData::User();
    if (levelLabel)
        levelLabel->text =
            "LEVEL " + std::to_string((user ? static_cast<long long>(user->lastUnlockedLevel) : 0LL) + 1);

    BaseUiPanel::Show();

    LevelManager* lm = LevelManager::Instance();
    // Looked up again on each Show, before the handlers below are subscribed, because they read
    // the controller and return or draw defaults without it.
    _levelController = lm ? lm->GetLevelController() : nullptr;
    _hpUpdates = LevelController::onPlayerHpUpdated.Subscribe([this] { OnCastleDamage(); });
    _currencyUpdates =
        LevelController::onSessionCurrencyUpdated.Subscribe([this] { OnSessionCurrencyUpdated(); });
    _progressUpdates = LevelController::onGameProgressUpdated.Subscribe([this] { OnWaveUpdated(); });
    _gameEvents = GameManager::onGameEvent.Subscribe([this](GameEventType e) { OnGameEvent(e); });
    // A battle left for another app, tab or a phone held upright waits on its pause screen (once it
    // has started: the level's title card runs on game time and would stand over the pause screen).
    _background = engine::Engine::Current().applicationPaused.Subscribe([this](bool away) {
        // The manager and controller are fetched when the app goes away, not captured at Show, so
        // a battle that has ended since then is not paused.
        LevelManager* level = LevelManager::Instance();
        LevelController* lc = _levelController.get();
        if (away && level && level->InGame() && lc && lc->inGame())
            if (GameManager* gm = GameManager::Instance()) gm->Pause();
    });

    // Draws the starting values here because the events above report only later changes. With no
    // controller the bar is full and the coins and gems show 0.
    LevelController* lc = _levelController.get();
    if (hpBar) hpBar->fillAmount = lc ? lc->CastleHpPercent() : 1.0f;
    // The first reading has no spaces around the slash; every update has them.
    if (hpLabel && lc) hpLabel->text = Truncated(lc->CurrentCastleHp) + "/" + Truncated(lc->BaseCastleHp);
    if (coinLabel) coinLabel->Set(lc ? lc->SessionCoins : 0, 0.0f);
    if (gemLabel) gemLabel->text = std::to_string(lc ? lc->SessionGems : 0);
    // -1 matches no real count, so defeats left over from an earlier battle can't pass as already
    // shown. OnWaveUpdated then draws at once and stores the real count.
    _shownKills = -1;
    OnWaveUpdated();

    if (weaponSwitch) weaponSwitch->Initialize();
    for (auto& button : powerUpButtons)
        if (button) button->Initialize();
}

void PanelInGame::Hide() {
    _inventoryUpdates.Reset();
    _tutorialStages.Reset();
    BaseUiPanel::Hide();
    // Leaving from the pause screen brings no OnResume here, as the game event handler is about to
    // be dropped; without this line the next battle could open with the pause screen up.
    if (pauseScreen) pauseScreen->SetActive(false);
    _hpUpdates.Reset();
    _currencyUpdates.Reset();
    _progressUpdates.Reset();
    _gameEvents.Reset();
    _background.Reset();
    if (weaponSwitch) weaponSwitch->Deinitialize();
}

// Covers a panel destroyed without Hide: an event raised later would otherwise call into a panel
// that no longer exists.
void PanelInGame::OnDestroy() {
    _inventoryUpdates.Reset();
    _tutorialStages.Reset();
    _hpUpdates.Reset();
    _currencyUpdates.Reset();
    _progressUpdates.Reset();
    _gameEvents.Reset();
    _background.Reset();
}

// Does not touch the pause screen. OnGameEvent shows it, so a pause from this button and one from
// leaving the app take the same path.
void PanelInGame::OnBtnPause() {
    if (GameManager* gm = GameManager::Instance()) gm->Pause();
}

void PanelInGame::OnBtnResume() {
    if (GameManager* gm = GameManager::Instance()) gm->Resume();
}

void PanelInGame::OnBtnCancel() {
    // Captures nothing from the panel, so it can still run at the end of the fade if the panel has
    // gone by then. With no ScreenFade it runs directly, and the player still gets back to the
    // menu.
    auto cancel = [] {
        if (GameManager* gm = GameManager::Instance()) gm->CancelGameAndLoadMenu();
    };
    if (ScreenFade* fade = ScreenFade::Instance()) {
        fade->FadeIn(cancel, "LOADING", true);
    } else {
        cancel();
    }
}

void PanelInGame::OnBtnChangeAudio() {
    if (SoundManager* sm = SoundManager::Instance()) sm->SwitchAudioOnOff();
    SetToggleLabels();
}

void PanelInGame::OnBtnChangeVibration() {
    CrossPlatformVibration::TurnOnOffVibration();
    SetToggleLabels();
}

void PanelInGame::SetToggleLabels() {
    // Each names what a press will do.
    const SoundManager* sm = SoundManager::InstanceIfAlive() ? SoundManager::InstanceIfAlive()
                                                             : engine::FindObjectOfType<SoundManager>();
    // A missing sound manager counts as audio on. Only a masterVolume of exactly 1 is on
    // otherwise, and the label then offers "AUDIO OFF".
    const bool audioOn = !sm || sm->masterVolume == 1;
    if (labelAudio) labelAudio->text = audioOn ? "AUDIO OFF" : "AUDIO ON";
    if (labelVibration)
        labelVibration->text = CrossPlatformVibration::IsEnabled() ? "VIBRATION OFF" : "VIBRATION ON";
}

void PanelInGame::OnCastleDamage() {
    LevelController* lc = _levelController.get();
    if (!lc) return;
    if (hpBar) hpBar->fillAmount = lc->CastleHpPercent();
    if (hpLabel) hpLabel->text = Truncated(lc->CurrentCastleHp) + " / " + Truncated(lc->BaseCastleHp);
}

void PanelInGame::OnSessionCurrencyUpdated() {
    LevelController* lc = _levelController.get();
    if (!lc) return;
    if (gemLabel) gemLabel->text = std::to_string(lc->SessionGems);
    if (coinLabel) coinLabel->Set(lc->SessionCoins, 0.5f);
}

// Catches defeats that come without a progress event. OnWaveUpdated stores the new count, so the
// bar is redrawn once per change and not in each frame.
void PanelInGame::Update() {
    if (const LevelController* lc = _levelController.get(); lc && lc->killedUnits() != _shownKills)
        OnWaveUpdated();
}

// The bar and its pointer show the share of the level's enemies defeated: it reaches the skull with
// the last enemy, not with the last wave released.
void PanelInGame::OnWaveUpdated() {
    LevelController* lc = _levelController.get();
    const float p = lc ? lc->DefeatedShare() : 0.0f;
    if (lc) _shownKills = lc->killedUnits();
    if (wavePointer)
        if (auto* rt = wavePointer->GetComponent<engine::RectTransform>())
            rt->anchoredPosition.x = wavePointerCurve.Evaluate(p);
    // The bar is filled by what is left: a defeated share of 0.25 gives a fill of 0.75, and 1.0
    // empties it. The pointer gets its x from the curve at the same share, so both move together.
    if (waveBar) waveBar->fillAmount = 1.0f - p;
}

void PanelInGame::OnGameEvent(GameEventType e) {
    if (e == GameEventType::OnPause) {
        // The labels are refreshed before the screen appears, since audio or vibration may have
        // been switched elsewhere since the last pause.
        SetToggleLabels();
        if (pauseScreen) pauseScreen->SetActive(true);
    } else if (e == GameEventType::OnResume) {
        if (pauseScreen) pauseScreen->SetActive(false);
    }
}

// The amount is not used; the matching button is set up again by its own Initialize. The search
// ends at the first button of that type, so a second one of the same type would not be refreshed.
void PanelInGame::OnInventoryUpdated(BackendCore::InventoryItemType type, std::int32_t) {
    for (auto& button : powerUpButtons)
        if (button && button->type == type) {
            button->Initialize();
            return;
        }
}

void PanelInGame::SetShootingObjects(bool active) {
    for (auto& go : tutorialShootingObjects)
        if (go) go->SetActive(active);
}

// A null alpha leaves the button's visibility as it is and changes only whether it can be pressed.
void PanelInGame::SetSwapButton(const float* alpha, bool interactable) {
    if (!tutorialSwapWeaponBtn) return;
    if (alpha) tutorialSwapWeaponBtn->alpha = *alpha;
    tutorialSwapWeaponBtn->interactable = interactable;
}

void PanelInGame::OnTutorialStageStart(TutorialStage stage) {
    // The old overlay goes off before the new one is looked up, so two never show together, and a
    // stage without an entry leaves none. When a stage is listed twice, the first entry wins.
    if (_currentUiTutorial && _currentUiTutorial->tutorial) _currentUiTutorial->tutorial->SetActive(false);
    _currentUiTutorial = nullptr;
    for (const UiInGameTutorialContent& content : uiTutorial)
        if (content.stage == stage) {
            _currentUiTutorial = &content;
            break;
        }
    if (_currentUiTutorial && _currentUiTutorial->tutorial) _currentUiTutorial->tutorial->SetActive(true);

    const float hidden = 0.0f, shown = 1.0f;
    // The settings carry over from stage to stage. Shooting objects hidden at LearningBow stay
    // hidden until one of the two done stages brings them back, and UseFire blocks the swap button
    // without changing its alpha. Stages not listed here change nothing.
    switch (stage) {
    case TutorialStage::LearningBow:
    case TutorialStage::DynamiteDrop:
        SetShootingObjects(false);
        SetSwapButton(&hidden, false);
        break;
    case TutorialStage::ChangeWeapon:
        SetSwapButton(&shown, true);
        break;
    case TutorialStage::UseFire:
        SetSwapButton(nullptr, false);
        break;
    case TutorialStage::ChangeWeaponBack:
        SetSwapButton(nullptr, true);
        break;
    case TutorialStage::BaseTutorialDone:
    case TutorialStage::SecondaryTutorialDone:
        SetShootingObjects(true);
        SetSwapButton(&shown, true);
        break;
    default:
        break;
    }
}
