#include "game/core/GameManager.h"

#include "engine/time/Time.h"
#include "game/core/VibrationDevice.h"

const char* ToString(GameEventType type) {
    switch (type) {
    case GameEventType::OnGameInitialized: return "OnGameInitialized";
    case GameEventType::OnPrepareNewGame: return "OnPrepareNewGame";
    case GameEventType::OnGamePrepared: return "OnGamePrepared";
    case GameEventType::OnGameWin: return "OnGameWin";
    case GameEventType::OnGameFail: return "OnGameFail";
    case GameEventType::OnPause: return "OnPause";
    case GameEventType::OnResume: return "OnResume";
    case GameEventType::OnGameStart: return "OnGameStart";
    case GameEventType::OnGameCancel: return "OnGameCancel";
    }
    return "Unknown";
}

void GameManager::Awake() {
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

void GameManager::OnInitializeGameResult(bool success) {
    if (success) Raise(GameEventType::OnGameInitialized);
}

void GameManager::ResetStatics() {
    onGameEvent.Reset();
    ResetInstance();
}
