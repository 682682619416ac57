/*
 * Sends the moments of the game's flow out on a static event bus and brings the backend up at
 * start-up. Start listens for the backend's result and schedules its launch; the result handler
 * then either schedules another attempt or raises OnGameInitialized. For a new player, or one with
 * no level unlocked, it goes on through the restore offer and the screen fade to PrepareGame.
 * Pause and Resume also switch the time scale.
 */
#include "game/core/GameManager.h"

#include "engine/io/Log.h"
#include "engine/time/Time.h"
#include "game/backend/GameData.h"
#include "game/battle/GamePlayConfigScriptable.h"
#include "game/core/LateInvoker.h"
#include "game/core/VibrationDevice.h"
#include "game/ui/Popups.h"
#include "game/ui/ScreenFade.h"

// With no default case, compilers can warn when a new enumerator is left out here; a value outside
// the enumeration falls through to "Unknown".
const char* ToString(GameEventType type) {
    switch (type) {
    case GameEventType::OnGameInitialized:
        return "OnGameInitialized";
    case GameEventType::OnPrepareNewGame:
        return "OnPrepareNewGame";
    case GameEventType::OnGamePrepared:
        return "OnGamePrepared";
    case GameEventType::OnGameWin:
        return "OnGameWin";
    case GameEventType::OnGameFail:
        return "OnGameFail";
    case GameEventType::OnPause:
        return "OnPause";
    case GameEventType::OnResume:
        return "OnResume";
    case GameEventType::OnGameStart:
        return "OnGameStart";
    case GameEventType::OnGameCancel:
        return "OnGameCancel";
    }
    return "Unknown";
}

void GameManager::Awake() {
    // The manager has to outlive scene changes, because the backend subscription and the timed
    // retries belong to it.
    engine::DontDestroyOnLoad(gameObject());
    engine::Application::SetTargetFrameRate(60);
    Veltrano::VibrationDevice::Current().Vibrate();
}

void GameManager::PrepareGame() { Raise(GameEventType::OnPrepareNewGame); }
void GameManager::OnGamePrepared() { Raise(GameEventType::OnGamePrepared); }
void GameManager::OnCameraInGamePosition() { Raise(GameEventType::OnGameStart); }
void GameManager::GameWin() { Raise(GameEventType::OnGameWin); }
void GameManager::GameOver() { Raise(GameEventType::OnGameFail); }

void GameManager::Pause() {
    Raise(GameEventType::OnPause);
    engine::Time::SetTimeScale(0.0f);
}

void GameManager::Resume() {
    Raise(GameEventType::OnResume);
    engine::Time::SetTimeScale(1.0f);
}

void GameManager::CancelGameAndLoadMenu() { Raise(GameEventType::OnGameCancel); }

void GameManager::Start() {
    using BackendCore::GameData;
    // Subscribed before the launch is scheduled, so the result cannot arrive unheard.
    _backendInitialized =
        GameData::onBackendInitialized.Subscribe([this](bool ok) { OnInitializeGameResult(ok); });
    auto gameData = BackendCore::GameDataScriptable::Load("Scriptables/GameDataConfig");
    // A missing configuration is only logged; start-up goes on and passes a null pointer to the
    // backend.
    if (!gameData) engine::Log::Error("Game data configuration missing: Scriptables/GameDataConfig");
    _gamePlayConfig = GamePlayConfigScriptable::Load("Scriptables/GamePlayConfig");
    if (!_gamePlayConfig) engine::Log::Error("Gameplay configuration missing: Scriptables/GamePlayConfig");
    std::shared_ptr<const BackendCore::GameDataScriptable> config = std::move(gameData);
    // Captured by value, the shared pointer keeps the configuration alive through the delay. The
    // preferred provider is read when the call runs, not now.
    auto start = [config] {
        GameData::InitializeGameData(GameData::PreferredProvider(), config);
    };
    if (LateInvoker* invoker = LateInvoker::instance()) {
        invoker->Invoke(kBackendStartDelay, start);
    } else {
        // Without the shared invoker the manager waits on its own timed call.
        Invoke("InitializeGameData", kBackendStartDelay, start);
    }
}

// Starts the backend at once, without the start-up delay, on the local save and with the
// configuration GameData already holds. The result takes the same path as at start-up.
void GameManager::StartOver() {
    _backendInitialized = BackendCore::GameData::onBackendInitialized.Subscribe(
        [this](bool ok) { OnInitializeGameResult(ok); });
    BackendCore::GameData::InitializeGameData(BackendCore::BackendProviderType::LocalSave,
                                              BackendCore::GameData::ConfigPtr());
}

void GameManager::OnInitializeGameResult(bool success) {
    // One subscription serves one attempt: it is dropped first, and the failure branch makes a new
    // one for the retry.
    _backendInitialized.Reset();
    if (!success) {
        // The record could not be read (a locked or failing disk): ask again until it can. A new
        // player is never started over a record that is there but unreadable for now.
        engine::Log::Error("E: Backend not initialized; trying again in " +
                           std::to_string(kBackendRetryDelay) + " s");
        _backendInitialized = BackendCore::GameData::onBackendInitialized.Subscribe(
            [this](bool ok) { OnInitializeGameResult(ok); });
        // The retry reuses the configuration held by GameData and keeps its own share of it while
        // waiting. Each failure schedules just one more attempt, so attempts follow one another
        // without a limit on their number.
        auto config = BackendCore::GameData::ConfigPtr();
        Invoke("RetryInitializeGameData", static_cast<float>(kBackendRetryDelay), [config] {
            BackendCore::GameData::InitializeGameData(BackendCore::GameData::PreferredProvider(), config);
        });
        return;
    }
    // Raised before the user is looked up, so listeners hear of it even when there is no user and
    // the method ends below.
    Raise(GameEventType::OnGameInitialized);
    const BackendCore::User* user = BackendCore::GameData::User();
    if (!user) return;
    if (user->isNew || user->lastUnlockedLevel == 0) {
        // The stored number is the last unlocked level, so the caption shows the one after it: 0
        // gives "LEVEL 1".
        const std::string caption =
            "LEVEL " + std::to_string(static_cast<long long>(user->lastUnlockedLevel) + 1);
        // Kept as a callable because it either runs at the end of this method or is handed to the
        // restore popup. The caption is copied into it, as the local one is gone by the time the
        // popup answers.
        auto start = [this, caption] {
            if (ScreenFade* fade = ScreenFade::Instance()) {
                fade->FadeIn([this] { PrepareGame(); }, caption, true);
            } else {
                // Without a screen fade the battle is prepared directly, so a missing fade does
                // not stop the flow.
                PrepareGame();
            }
        };
        // A record that could not be read made this a new player: first ask whether to bring the kept
        // copy back; the new game starts when the player says no.
        if (!Popup_RestoreSave::Offer(start)) start();
    }
}

// These members are static and outlive any one manager, so handlers and configuration would
// otherwise carry over from one test to the next.
void GameManager::ResetStatics() {
    onGameEvent.Reset();
    _gamePlayConfig.reset();
    ResetInstance();
}
