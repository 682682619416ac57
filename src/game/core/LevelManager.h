// Prepares each battle: builds its level, loads its scene, creates the level container, starts the
// scene's level controller; remembers the theme and whether the battle is finished or paused.
#pragma once

#include "game/backend/GameDataScriptable.h"
#include "game/battle/Level.h"
#include "game/core/GameEventType.h"
#include "game/core/Singleton.h"

#include <string>
#include <vector>

class LevelController;

// Settings for trying levels instead of the player's progress.
struct LevelTesting {
    bool enabled = false;
    std::int32_t completedLevels = 0;
    float playerDps = -1.0f;
    float difficulty = 1.0f;
    bool bossRound = false;
    BackendCore::UnitType bossType = static_cast<BackendCore::UnitType>(0);
    BackendCore::GameSceneType scene = BackendCore::GameSceneType::Night_01;
    bool manualLevel = false;
    std::string json;
};

class LevelManager : public Veltrano::Singleton<LevelManager> {
public:
    static constexpr const char* KEY_THEME_ID = "KEY_THEME_ID";

    LevelTesting levelTestingData;
    std::vector<BackendCore::GameSceneType> availableGameScenes{
        BackendCore::GameSceneType::Night_01, BackendCore::GameSceneType::Day_01,
        BackendCore::GameSceneType::Night_02};
    std::int32_t currentThemeId = 0;

    void Awake() override;
    void UnlockNextTheme();
    void ClearPreviousLevelContent();

    BackendCore::GameSceneType CurrentGameScene() const;
    const Level& CurrentLevel() const { return _currentLevel; }
    engine::Transform* LevelContainer() const;
    LevelController* GetLevelController() const;
    bool InGame() const { return !_gameFinished && !_gamePaused; }

    static std::string SceneName(BackendCore::GameSceneType scene);

private:
    void OnGameEvent(GameEventType type);
    void PrepareCurrentLevel();
    void OnSceneLoaded(const std::string& name);
    void PreparedStep();

    Level _currentLevel;
    engine::Ref<engine::GameObject> _levelContainer;
    engine::Ref<LevelController> _levelController;
    bool _gameFinished = false;
    bool _gamePaused = false;
    engine::Subscription _gameEvents;
    engine::Subscription _sceneLoaded;
};
