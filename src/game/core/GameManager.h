// Announces the moments of the game's flow on the game event bus and pauses game time.
#pragma once

#include "engine/util/Event.h"
#include "game/core/GameEventType.h"
#include "game/core/Singleton.h"
#include <memory>

class GamePlayConfigScriptable;

class GameManager : public Veltrano::Singleton<GameManager> {
  public:
    static constexpr const char* KEY_NEW_LOOT_BOX = "KEY_NEW_LOOT_BOX";
    static constexpr const char* KEY_NEW_HERO = "KEY_NEW_HERO";
    static constexpr const char* KEY_NEW_GOODIES = "KEY_NEW_GOODIES";

    // The game event bus: every flow notification goes through it.
    static inline engine::Event<GameEventType> onGameEvent;

    void PrepareGame();
    void OnGamePrepared();
    void OnCameraInGamePosition();
    void GameWin();
    void GameOver();
    // The time scale changes after the raise, so handlers still see the old scale.
    void Pause();
    void Resume();
    void CancelGameAndLoadMenu();
    void OnInitializeGameResult(bool success);
    // After the stored data was erased: the backend starts again from a fresh record, and the game
    // goes on as on a first start.
    void StartOver();

    void Awake() override;
    // The start-up sequence: configuration, then the backend 3 seconds later.
    void Start() override;

    // The in-battle configuration, loaded once at start-up.
    static const GamePlayConfigScriptable* GamePlayConfig() { return _gamePlayConfig.get(); }
    static void SetGamePlayConfig(std::shared_ptr<const GamePlayConfigScriptable> config) {
        _gamePlayConfig = std::move(config);
    }
    // Seconds of game time between the first scene's start and the backend's start.
    static constexpr float kBackendStartDelay = 3.0f;
    // Seconds between start-up attempts while the stored record cannot be read.
    static constexpr int kBackendRetryDelay = 2;

    // Clears the bus and the cached instance (test fixtures).
    static void ResetStatics();

  private:
    static inline std::shared_ptr<const GamePlayConfigScriptable> _gamePlayConfig;
    engine::Subscription _backendInitialized;
    static void Raise(GameEventType type) { onGameEvent.Invoke(type); }
};
