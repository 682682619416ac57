// Runs one battle: castle hit points, waves released once per second with random breaks, spawning,
// kills, castle damage, session currencies, win and loss, and the session result.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Prefab.h"
#include "engine/util/Event.h"
#include "game/backend/GameDataScriptable.h"
#include "game/backend/SessionResult.h"
#include "game/battle/Level.h"
#include "game/core/GameEventType.h"
#include "game/tutorial/TutorialController.h"

#include <vector>

class PlayerController;
class PlayerFx;

// Scene objects and effects the battle acts on. Each may be unset, since the controller tests it
// before use.
struct LevelReferences {
    engine::Ref<engine::GameObject> groundSpawnPoint;
    engine::Ref<engine::Animator> gateAnimator;
    // Effects played on a hit and when the castle falls (any component with Play, set by the scene).
    std::function<void()> gateHitFx;
    engine::Ref<engine::GameObject> gateGameObject;
    std::function<void()> castleDestroyFx;
};

class LevelController : public engine::Component {
public:
    // These events carry no values: listeners read the fields below after a call. Being static,
    // they are shared by all controllers.
    static inline engine::Event<> onPlayerHpUpdated;
    static inline engine::Event<> onSessionCurrencyUpdated;
    static inline engine::Event<> onGameProgressUpdated;

    // Share of waves released, from 0 to 1; it says nothing about kills.
    float CurrentWaveProgress = 0.0f;
    std::int32_t SessionCoins = 0;
    std::int32_t SessionGems = 0;
    // Kept at 0 or above by PerformPlayerDamage.
    float CurrentCastleHp = 0.0f;
    // Above 0 once InitializeGame has run, which falls back to 100.
    float BaseCastleHp = 0.0f;
    // Looked up in the game configuration, not owned; null when no hero is found.
    const BackendCore::HeroData* HeroData = nullptr;
    LevelReferences levelReferences;
    engine::Ref<PlayerController> _playerController;
    // Templates that may drop from a kill, rebuilt by InitializeGame without null entries.
    std::vector<const engine::Prefab*> availableCollectibles;

    void Awake() override;
    void InitializeGame();
    void PerformPlayerDamage(float damage);
    void AddSessionCoins(int amount);
    void AddSessionGems(int amount);
    BackendCore::SessionResult GenerateSessionResult() const;

    PlayerController* GetPlayerController() const { return _playerController.get(); }
    float CastleHpPercent() const { return BaseCastleHp > 0.0f ? CurrentCastleHp / BaseCastleHp : 0.0f; }
    bool inGame() const { return _inGame; }
    int spawnedUnits() const { return _spawnedUnits; }
    int killedUnits() const { return _killedUnits; }
    int currentWave() const { return _currentWave; }
    bool allWavesSpawned() const { return _allWavesSpawned; }
    bool levelWin() const { return _levelWin; }
    bool inBreak() const { return _break; }
    // The share of the level's enemies defeated (0..1), what a player reads off the wave bar: the waves
    // are all released long before their enemies fall. Only reads the battle.
    float DefeatedShare() const;

    static void ResetStatics();

private:
    void OnGameEvent(GameEventType type);
    void OnTutorialStage(TutorialStage stage);
    void OnUnitDestroyed(engine::Vector3 position);
    void StartWaves();
    void StopWaves();
    void SpawnWave();
    void BuildUnit(int id);
    void Win();
    engine::Routine BreakLoopCoroutine();

    bool _inGame = false;
    // Units whose template was found; ids without one don't count.
    int _spawnedUnits = 0;
    // Victory needs this to equal _spawnedUnits once _allWavesSpawned is set.
    int _killedUnits = 0;
    // Index of the next wave to release.
    int _currentWave = 0;
    bool _allWavesSpawned = false;
    Level _currentLevel;
    engine::Ref<PlayerFx> _playerFx;
    bool _levelWin = false;
    bool _break = false;
    engine::Subscription _gameEvents;
    engine::Subscription _unitDestroyed;
    // Made by InitializeGame, while Awake makes the two above.
    engine::Subscription _tutorialStages;
};
