/*
 * Keeps the books of one battle and decides when it is won or lost. OnGamePrepared zeroes the
 * counters and copies the level, so it has to come before OnGameStart, which sets _inGame and
 * normally starts the waves. A repeating call to SpawnWave then releases one wave per tick while
 * BreakLoopCoroutine toggles _break to hold it back. BuildUnit and OnUnitDestroyed raise the
 * spawned and killed counts, and equal counts after the last wave mean a win. Castle damage is the
 * way to a loss. _inGame gates waves, kills and damage alike, so late events change nothing once
 * it is cleared.
 */
#include "game/battle/LevelController.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/util/Random.h"
#include "game/backend/GameData.h"
#include "game/battle/GamePlayConfigScriptable.h"
#include "game/battle/PlayerController.h"
#include "game/core/CameraController.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/enemies/BaseUnit.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/SoundManager.h"

#include <algorithm>
#include <cmath>

using namespace BackendCore;

void LevelController::ResetStatics() {
    onPlayerHpUpdated.Reset();
    onSessionCurrencyUpdated.Reset();
    onGameProgressUpdated.Reset();
}

// Both handlers capture this, so their subscriptions are held in members of the controller.
void LevelController::Awake() {
    _gameEvents = GameManager::onGameEvent.Subscribe([this](GameEventType e) { OnGameEvent(e); });
    _unitDestroyed = BaseUnit::onUnitDestroyed.Subscribe([this](engine::Vector3 p) { OnUnitDestroyed(p); });
}

void LevelController::InitializeGame() {
    const GameDataScriptable* config = GameData::Config();
    const User* user = GameData::User();
    const GamePlayConfigScriptable* gameplay = GameManager::GamePlayConfig();

    // Only item types the player has an inventory entry for can drop, and a type whose template is
    // missing is left out. Clearing first keeps a second call from listing a template twice.
    availableCollectibles.clear();
    if (gameplay && user)
        for (const CollectibleInGameData& c : gameplay->collectibleData)
            if (user->inventory.GetItem(c.type))
                if (const engine::Prefab* p = c.Prefab()) availableCollectibles.push_back(p);

    // StopWaves can end the break loop in the middle of a break, which leaves the flag set;
    // without this reset the next battle would start with its waves held back.
    _break = false;
    _playerFx = _playerController ? _playerController->GetComponent<PlayerFx>() : nullptr;

    // Without a configuration or a user there is no hero data, and the skill bonuses read from it
    // below count as 0.
    HeroData = config && user ? config->GetHeroDataById(user->inventory.currentHeroId) : nullptr;
    if (_playerController) _playerController->Initialize(HeroData);

    // Stays 0 when the castle's data or its "HP" property is missing, which the fallback below
    // catches. A player without a castle entry gets level 0, and a level above the number of
    // upgrade prices is capped to it.
    float value = 0.0f;
    if (config && user) {
        const InventoryItem* castle = user->inventory.GetItem(InventoryItemType::Castle);
        const UpgradableItem* data = config->GetUpgradableItemData(InventoryItemType::Castle);
        if (data) {
            const int totalLevels = static_cast<int>(data->upgradePrices.size());
            const int level = std::min(castle ? castle->level : 0, totalLevels);
            if (const UpgradableProperty* hp = data->GetProperty("HP")) value = hp->GetValue(level, totalLevels);
        }
    }
    const float extraHp = HeroData ? static_cast<float>(HeroData->GetSkillValue(HeroSkillType::ExtraHp)) : 0.0f;
    // The base value loses its fraction before the hero's percentage is applied, and the product
    // is not rounded again: 120.7 with 15 percent extra gives 120 * 1.15 = 138.
    BaseCastleHp = CurrentCastleHp = std::trunc(value) * (1.0f + extraHp / 100.0f);
    if (BaseCastleHp <= 0.0f) {
        // A castle without hit points would fall to the first blow and divide by zero in the result.
        engine::Log::Error("Castle has no hit points in the configuration; using 100");
        BaseCastleHp = CurrentCastleHp = 100.0f;
    }

    SessionCoins = SessionGems = 0;
    CurrentWaveProgress = 0.0f;
    // Subscribed here and not in Awake, so a tutorial stage can start waves only after the castle
    // and the hero are set up.
    _tutorialStages = TutorialController::onTutorialStageStart.Subscribe([this](TutorialStage s) { OnTutorialStage(s); });
}

void LevelController::OnGameEvent(GameEventType type) {
    switch (type) {
    case GameEventType::OnGamePrepared:
        _spawnedUnits = _killedUnits = _currentWave = 0;
        _allWavesSpawned = false;
        if (LevelManager* lm = LevelManager::Instance()) _currentLevel = lm->CurrentLevel();
        break;
    case GameEventType::OnGameStart: {
        _inGame = true;
        if (ScreenEdgeAdjust* edge = ScreenEdgeAdjust::InstanceIfAlive() ? ScreenEdgeAdjust::InstanceIfAlive()
                                                                         : engine::FindObjectOfType<ScreenEdgeAdjust>())
            edge->UpdateScreenEdgePosition();
        // In these two stages the battle is running but no wave timer is started; OnTutorialStage
        // starts it when one of the two "done" stages begins.
        const TutorialStage stage = TutorialController::CurrentStage();
        if (stage == TutorialStage::LearningBow || stage == TutorialStage::DynamiteDrop) {
            engine::Log::Error("Tutorial level spawn waves manually");
        } else {
            StartWaves();
        }
        break;
    }
    case GameEventType::OnGameFail:
    case GameEventType::OnGameCancel: StopWaves(); break;
    default: break;
    }
}

void LevelController::OnTutorialStage(TutorialStage stage) {
    if (stage == TutorialStage::BaseTutorialDone || stage == TutorialStage::SecondaryTutorialDone) StartWaves();
}

// Each timer is stopped before it is started, so calling this twice still leaves one wave timer
// and one break loop. The first tick comes after 0.1 s and the next ones a second apart: without
// breaks, the tenth wave is out after about 9.1 s.
void LevelController::StartWaves() {
    CancelInvoke("SpawnWave");
    InvokeRepeating("SpawnWave", 0.1f, 1.0f, [this] { SpawnWave(); });
    StopCoroutine("BreakLoopCoroutine");
    StartCoroutine("BreakLoopCoroutine", BreakLoopCoroutine());
}

void LevelController::StopWaves() {
    CancelInvoke("SpawnWave");
    StopCoroutine("BreakLoopCoroutine");
}

// Alternates between a stretch of waves and a break, each of a length drawn anew from its x to y
// range. The configuration is read again every round. Without one, a stretch lasts 10 s and the
// break has no length. Negative draws are raised to 0 so the wait is never negative.
engine::Routine LevelController::BreakLoopCoroutine() {
    while (true) {
        const GameDataScriptable* config = GameData::Config();
        const engine::Vector2 after = config ? config->proceduralLevelConfig.waveBreakAfter : engine::Vector2(10, 10);
        const engine::Vector2 duration = config ? config->proceduralLevelConfig.waveBreakDuration : engine::Vector2(0);
        co_await engine::WaitForSeconds(std::max(0.0f, engine::Random::Range(after.x, after.y)));
        _break = true;
        co_await engine::WaitForSeconds(std::max(0.0f, engine::Random::Range(duration.x, duration.y)));
        _break = false;
    }
}

void LevelController::SpawnWave() {
    // A tick that falls into a break is dropped without advancing _currentWave, so a break delays
    // waves and never skips one.
    if (!_inGame || _break) return;
    const int count = static_cast<int>(_currentLevel.waves.size());
    if (_currentWave < count) {
        const engine::Vector3 wave = _currentLevel.waves[static_cast<std::size_t>(_currentWave)];
        // Slots hold unit type values as floats, and 0 means empty. A wave of (3, 0, 5) builds
        // units 3 and 5.
        for (float slot : {wave.x, wave.y, wave.z})
            if (slot > 0.0f) BuildUnit(static_cast<int>(slot));
    }
    ++_currentWave;
    // The third of 12 waves gives 0.25. A level without waves counts as complete on its first
    // tick, which also avoids a division by zero.
    CurrentWaveProgress = count > 0 ? std::min(1.0f, static_cast<float>(_currentWave) / static_cast<float>(count)) : 1.0f;
    onGameProgressUpdated.Invoke();
    if (_currentWave >= count) {
        _allWavesSpawned = true;
        CancelInvoke("SpawnWave");
        // Needed when the last wave built nothing and the earlier enemies are already dead: no
        // further kill would come to trigger the win from OnUnitDestroyed.
        if (_spawnedUnits == _killedUnits) Win();
    }
}

float LevelController::DefeatedShare() const {
    int units = 0;
    for (const engine::Vector3& wave : _currentLevel.waves)
        for (float slot : {wave.x, wave.y, wave.z})
            if (slot > 0.0f) ++units;
    // Once every wave is out, the enemies that could be built are all there are.
    const int total = _allWavesSpawned ? _spawnedUnits : std::max(units, _spawnedUnits);
    // With 20 filled slots and 5 kills the share is 0.25. When there is nothing to defeat, the
    // answer is 0 until the waves are out and 1 afterwards.
    if (total <= 0) return _allWavesSpawned ? 1.0f : 0.0f;
    return std::min(1.0f, static_cast<float>(_killedUnits) / static_cast<float>(total));
}

void LevelController::BuildUnit(int id) {
    const GamePlayConfigScriptable* gameplay = GameManager::GamePlayConfig();
    const engine::Prefab* prefab = gameplay ? gameplay->GetEnemyPrefab(id) : nullptr;
    if (!prefab) {
        engine::Log::Error("Can't find unit with enum index: " + std::to_string(id));
        return;
    }
    // Counted only once the template is found. An unknown type must not raise the count, since no
    // kill would ever match it and the battle could not be won.
    ++_spawnedUnits;
    engine::Vector3 position(0.0f);
    if (levelReferences.groundSpawnPoint) position = levelReferences.groundSpawnPoint->transform()->position();
    // Spreads the units up to half a unit to either side, so those of one wave do not all start on
    // the same spot.
    position.x += engine::Random::Range(-0.5f, 0.5f);
    LevelManager* lm = LevelManager::Instance();
    engine::Instantiate(*prefab, position, engine::Quaternion(1, 0, 0, 0), lm ? lm->LevelContainer() : nullptr);
}

void LevelController::OnUnitDestroyed(engine::Vector3 position) {
    if (!_inGame) return;
    ++_killedUnits;
    // Before the last wave is out, equal counts only mean the field is empty for now. The winning
    // kill returns here and so drops no collectible.
    if (_allWavesSpawned && _killedUnits == _spawnedUnits) {
        Win();
        return;
    }
    if (availableCollectibles.empty()) return;
    const GameDataScriptable* config = GameData::Config();
    // The upper bound is exclusive, as the index draw below relies on too, so this gives 0 to 150.
    // A chance of 30 therefore means 30 in 151, about 20 percent, and not 30 percent.
    const int draw = engine::Random::Range(0, 151);
    if (config && draw < config->chanceToGetCollectible) {
        const engine::Prefab* p = availableCollectibles[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(availableCollectibles.size())))];
        LevelManager* lm = LevelManager::Instance();
        engine::Instantiate(*p, position + engine::Vector3(0, 1, 0), engine::Quaternion(1, 0, 0, 0),
                            lm ? lm->LevelContainer() : nullptr);
    }
}

// Both flags are set before GameWin, so whatever it triggers already sees a finished battle, and a
// session result made there reports a win.
void LevelController::Win() {
    _inGame = false;
    _levelWin = true;
    if (GameManager* gm = GameManager::Instance()) gm->GameWin();
}

void LevelController::PerformPlayerDamage(float damage) {
    if (!_inGame) return;
    SoundManager::Play(SfxType::GetHit);
    CurrentCastleHp -= damage;
    CameraController* camera = CameraController::InstanceIfAlive() ? CameraController::InstanceIfAlive()
                                                                    : engine::FindObjectOfType<CameraController>();
    if (CurrentCastleHp <= 0.0f) {
        // Held at 0 so that CastleHpPercent and the session result do not go negative when the
        // last blow exceeds what was left.
        CurrentCastleHp = 0.0f;
        if (camera) camera->Shake(ShakeType::VeryHeavy);
        Veltrano::CrossPlatformVibration::SingleVibration(Veltrano::VibrationIntensity::Heavy);
        if (levelReferences.gateHitFx) levelReferences.gateHitFx();
        if (levelReferences.gateGameObject) levelReferences.gateGameObject->SetActive(false);
        if (levelReferences.castleDestroyFx) levelReferences.castleDestroyFx();
        SoundManager::Play(SfxType::ExplosionDynamite);
        if (_playerFx) _playerFx->OnGameOver();
        // Set before GameOver, so a session result generated during that call already reports a
        // loss.
        _levelWin = false;
        if (GameManager* gm = GameManager::Instance()) gm->GameOver();
        _inGame = false;
    } else {
        if (camera) camera->Shake(ShakeType::Medium);
        Veltrano::CrossPlatformVibration::SingleVibration(Veltrano::VibrationIntensity::Heavy);
        if (levelReferences.gateHitFx) levelReferences.gateHitFx();
    }
    // Raised after either branch, when the hit points have their final value, so listeners never
    // read a negative number.
    onPlayerHpUpdated.Invoke();
    if (levelReferences.gateAnimator) levelReferences.gateAnimator->Play("GetHit", 0, 0.0f);
}

// The sum is made in 64 bits and then clamped, so it cannot overflow: 2147483600 plus 100 stops at
// 2147483647. A negative amount takes coins away but stops at 0, so 5 minus 8 leaves 0.
void LevelController::AddSessionCoins(int amount) {
    SessionCoins = static_cast<std::int32_t>(
        std::clamp(static_cast<long long>(SessionCoins) + amount, 0LL, static_cast<long long>(INT32_MAX)));
    onSessionCurrencyUpdated.Invoke();
}

// Clamped like the coins and announced on the same event, so a listener cannot tell from the event
// which currency changed.
void LevelController::AddSessionGems(int amount) {
    SessionGems = static_cast<std::int32_t>(
        std::clamp(static_cast<long long>(SessionGems) + amount, 0LL, static_cast<long long>(INT32_MAX)));
    onSessionCurrencyUpdated.Invoke();
}

SessionResult LevelController::GenerateSessionResult() const {
    SessionResult r;
    const User* user = GameData::User();
    const GameDataScriptable* config = GameData::Config();
    r.levelComplete = _levelWin;
    r.coins = SessionCoins;
    r.gems = SessionGems;
    const float bonus = HeroData ? static_cast<float>(HeroData->GetSkillValue(HeroSkillType::ExtraCoinBonus)) : 0.0f;
    // The bonus is reported apart from the coins, which stay without it, and its fraction is
    // dropped: 15 percent of 50 coins is 7.5 and gives 7.
    r.coinBonus = static_cast<std::int32_t>(bonus / 100.0f * static_cast<float>(SessionCoins));
    r.killedEnemies = _killedUnits;
    r.hpPercentLeft = CastleHpPercent();
    if (user) {
        // Shows the counter as it stands with this win included, 3 after a win at 2. The inventory
        // itself is not changed here.
        r.nextLootBoxValue = user->inventory.lootBoxCounter + (_levelWin ? 1 : 0);
        const int pre = user->inventory.preDesignedLootBoxId;
        // An id that is negative or past the end of the list selects no designed box, and the goal
        // is then the rate of the random ones.
        if (config && pre >= 0 && pre < static_cast<int>(config->preDesignedLootBoxes.size())) {
            r.nextLootBoxGoal = config->preDesignedLootBoxes[static_cast<std::size_t>(pre)].winsToUnlock;
        } else if (config) {
            r.nextLootBoxGoal = config->randomLootBoxRate;
        }
    }
    return r;
}
