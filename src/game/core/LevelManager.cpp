/*
 * Takes a battle from request to ready in two stages joined by a scene load. OnPrepareNewGame on
 * the bus leads to PrepareCurrentLevel, which chooses the level and loads its scene; the engine's
 * sceneLoaded event then leads to PreparedStep, which sets up the container and controller and
 * reports back through GameManager. The other handled events keep the finished and paused flags
 * behind InGame(), or clean up after a cancel.
 */
#include "game/core/LevelManager.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "game/backend/GameData.h"
#include "game/battle/LevelController.h"
#include "game/battle/LevelDesigner.h"
#include "game/core/GameManager.h"

using namespace BackendCore;

std::string LevelManager::SceneName(GameSceneType scene) {
    switch (scene) {
    case GameSceneType::Night_01: return "Night_01";
    case GameSceneType::Day_01: return "Day_01";
    case GameSceneType::Night_02: return "Night_02";
    }
    return "Night_01";
}

void LevelManager::Awake() {
    currentThemeId = engine::SettingsStore::Main().GetInt(KEY_THEME_ID, 0);
    const int count = static_cast<int>(availableGameScenes.size());
    if (count > 0 && (currentThemeId < 0 || currentThemeId >= count)) {
        // A stored index beyond the list (a shortened list, a tampered store) falls back to the first theme.
        engine::Log::Error("KEY_THEME_ID out of range: " + std::to_string(currentThemeId));
        currentThemeId = 0;
    }
    _gameEvents = GameManager::onGameEvent.Subscribe([this](GameEventType e) { OnGameEvent(e); });
}

GameSceneType LevelManager::CurrentGameScene() const {
    if (availableGameScenes.empty()) return GameSceneType::Night_01;
    // Needs currentThemeId to be a valid index: Awake checks the stored one and UnlockNextTheme
    // keeps it in range.
    return availableGameScenes[static_cast<std::size_t>(currentThemeId)];
}

void LevelManager::UnlockNextTheme() {
    const int count = static_cast<int>(availableGameScenes.size());
    if (count == 0) return;
    // Wraps around at the end: with three scenes the index goes 0, 1, 2, 0.
    currentThemeId = currentThemeId + 1 >= count ? 0 : currentThemeId + 1;
    engine::SettingsStore::Main().SetInt(KEY_THEME_ID, currentThemeId);
}

engine::Transform* LevelManager::LevelContainer() const {
    return _levelContainer ? _levelContainer->transform() : nullptr;
}

LevelController* LevelManager::GetLevelController() const { return _levelController.get(); }

void LevelManager::ClearPreviousLevelContent() {
    if (_levelContainer) engine::Destroy(_levelContainer.get());
    // Dropped at once, so LevelContainer() returns nullptr from here on.
    _levelContainer.Reset();
}

void LevelManager::OnGameEvent(GameEventType type) {
    switch (type) {
    case GameEventType::OnPrepareNewGame: PrepareCurrentLevel(); break;
    case GameEventType::OnGameWin:
    // Either outcome makes InGame() false until PrepareCurrentLevel clears the flag for the next
    // battle.
    case GameEventType::OnGameFail: _gameFinished = true; break;
    case GameEventType::OnPause: _gamePaused = true; break;
    case GameEventType::OnResume: _gamePaused = false; break;
    case GameEventType::OnGameCancel:
        // A game cancelled while paused still has the time scale 0 set by GameManager::Pause,
        // which would leave scaled time standing still afterwards.
        engine::Time::SetTimeScale(1.0f);
        ClearPreviousLevelContent();
        break;
    default: break;
    }
}

void LevelManager::PrepareCurrentLevel() {
    _gameFinished = false;
    _gamePaused = false;
    LevelDesigner* designer = LevelDesigner::Instance();
    const LevelTesting& test = levelTestingData;
    if (!test.enabled) {
        const User* user = GameData::User();
        // Without a user record the level is built for 0 unlocked levels and a neutral multiplier
        // of 1.
        const int level = user ? user->lastUnlockedLevel : 0;
        const float multiplier = user ? user->dynamicDPSMultiplier : 1.0f;
        engine::Log::Info(" PROGRESSION: Procedural,   user level: " + std::to_string(level));
        // The two trailing -1 values match what the testing branch passes with its default
        // settings: no boss round and an unset playerDps.
        if (designer) _currentLevel = designer->BuildProceduralLevel(level, multiplier, CurrentGameScene(), -1.0f, -1);
    } else if (test.manualLevel) {
        engine::Log::Info("DEBUG: FromJson");
        if (auto level = Level::FromJson(test.json)) _currentLevel = *level;
    } else {
        engine::Log::Info("DEBUG: Procedural");
        if (designer)
            _currentLevel = designer->BuildProceduralLevel(test.completedLevels, test.difficulty, test.scene,
                                                           test.playerDps,
                                                           test.bossRound ? static_cast<int>(test.bossType) : -1);
    }
    engine::Engine& engine = engine::Engine::Current();
    // Subscribed before LoadScene, so the notice is caught even if the load finishes inside that
    // call.
    _sceneLoaded = engine.sceneLoaded.Subscribe([this](const std::string& name) { OnSceneLoaded(name); });
    engine.LoadScene(SceneName(_currentLevel.scene));
}

void LevelManager::OnSceneLoaded(const std::string& name) {
    // Only the load requested by PrepareCurrentLevel counts; later scene loads must not prepare a
    // battle again.
    _sceneLoaded.Reset();
    PreparedStep();
}

void LevelManager::PreparedStep() {
    // Created after the load and before InitializeGame, so LevelContainer() already has an answer
    // while the controller sets itself up.
    engine::GameObject* container = engine::GameObject::Create("LevelContainer");
    _levelContainer = container;
    _levelController = engine::FindObjectOfType<LevelController>();
    if (!_levelController) {
        engine::Log::Error("The battle scene has no LevelController");
        return;
    }
    _levelController->InitializeGame();
    // Raised last, so handlers of OnGamePrepared find an initialized controller. The early return
    // above means the event is not raised without one.
    if (GameManager* gm = GameManager::Instance()) gm->OnGamePrepared();
}
