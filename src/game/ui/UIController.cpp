/*
 * Turns game events into panel switches. Awake subscribes OnGameEvent, which switches at once for
 * most handled events; a win or a loss first shows the empty panel and brings up its result panel
 * after a delay.
 */
#include "game/ui/UIController.h"

#include "game/backend/GameData.h"
#include "game/core/GameManager.h"
#include "game/ui/ScreenFade.h"

void UIController::Awake() {
    BaseUiController::Awake();
    Switch(UiPanelType::Initializing);
    _gameEvents = GameManager::onGameEvent.Subscribe([this](GameEventType e) { OnGameEvent(e); });
}

void UIController::OnGameEvent(GameEventType eventType) {
    switch (eventType) {
    case GameEventType::OnGameInitialized: {
        const BackendCore::User* user = BackendCore::GameData::User();
        // Only a returning user with an unlocked level goes to the menu here; for anyone else the
        // current panel stays.
        if (user && !user->isNew && user->lastUnlockedLevel >= 1) {
            if (ScreenFade* fade = ScreenFade::Instance()) {
                // The switch happens when the screen is covered, and the fade then lifts by
                // itself.
                fade->FadeIn([this] { Switch(UiPanelType::Menu); }, "", true);
            } else {
                Switch(UiPanelType::Menu);
            }
        }
        break;
    }
    case GameEventType::OnPrepareNewGame: Switch(UiPanelType::Empty); break;
    case GameEventType::OnGamePrepared:
    case GameEventType::OnResume: Switch(UiPanelType::InGame); break;
    case GameEventType::OnGameWin:
        Switch(UiPanelType::Empty);
        StartDelayedSwitch(UiPanelType::LevelWin);
        break;
    case GameEventType::OnGameFail:
        Switch(UiPanelType::Empty);
        StartDelayedSwitch(UiPanelType::LevelFail);
        break;
    case GameEventType::OnGameCancel: Switch(UiPanelType::Menu); break;
    default: break;
    }
}

void UIController::StartDelayedSwitch(UiPanelType panel) {
    // A switch still waiting is dropped, so an older result panel cannot open after the newer one.
    StopCoroutine("SwitchPanelDelayed");
    StartCoroutine("SwitchPanelDelayed", SwitchPanelDelayed(SwitchPanelDelayedData(2.0f, panel)));
}

// Taken by value, because the coroutine goes on after the caller's temporary is gone.
engine::Routine UIController::SwitchPanelDelayed(SwitchPanelDelayedData data) {
    co_await engine::WaitForSecondsRealtime(data.delay);
    Switch(data.panel);
}
