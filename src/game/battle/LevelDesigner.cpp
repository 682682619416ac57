/*
 * Builds procedural levels sized to the player's damage per second. The strength is given or
 * estimated from both bows, scaled by a multiplier and shaped by a curve over the waves; random
 * unlocked units are then added until the level's average hit points per wave reach that target or
 * the slots run out. Those hit points come from a table that LoadEnemyHitPoints must fill first,
 * or units count as 0.
 */
#include "game/battle/LevelDesigner.h"

#include "engine/io/Log.h"
#include "game/backend/GameData.h"
#include "game/battle/BaseWeaponStats.h"
#include "game/core/GameManager.h"
#include "game/battle/GamePlayConfigScriptable.h"

#include <cmath>
#include <cstdio>

using namespace BackendCore;

std::string FormatN2(float value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(std::fabs(value)));
    std::string digits(buf);
    const std::size_t dot = digits.find('.');
    std::string whole = digits.substr(0, dot);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
    }
    // A value such as -0.001 rounds to 0.00 and loses its sign.
    const bool negative = value < 0 && std::string(buf) != "0.00";
    return (negative ? "-" : "") + grouped + digits.substr(dot);
}

void LevelDesigner::Start() { LoadEnemyHitPoints(); }

void LevelDesigner::LoadEnemyHitPoints() {
    _enemyDpsData.clear();
    const GamePlayConfigScriptable* config = GameManager::GamePlayConfig();
    if (!config) return;
    for (const UnitData& unit : config->enemyPrefabs) _enemyDpsData.emplace(unit.type, unit.InitialTotalHp());
}

// Damage over one shot cycle: 20 damage with 0.7 seconds of reload and 0.3 wasted gives 20 per
// second. A missing record, or a cycle of no length, gives 0.
float LevelDesigner::WeaponDps(InventoryItemType type, float timeWaste) const {
    const GameDataScriptable* config = GameData::Config();
    const User* user = GameData::User();
    if (!config || !user) return 0.0f;
    const HeroData* hero = config->GetHeroDataById(user->inventory.currentHeroId);
    const InventoryItem* item = user->inventory.GetItem(type);
    const UpgradableItem* data = config->GetUpgradableItemData(type);
    if (!item || !data) {
        engine::Log::Error("Can't estimate the DPS of " + ToString(type));
        return 0.0f;
    }
    const int extra = hero ? hero->GetSkillValue(HeroSkillType::ExtraDamage) : 0;
    const int crit = hero ? hero->GetSkillValue(HeroSkillType::CriticalDamageChance) : 0;
    // The final 0 leaves the triple-arrow chance out of the estimate.
    const BaseWeaponStats stats = BaseWeaponStats::GenerateBaseStats(
        *data, item->level, static_cast<int>(data->upgradePrices.size()), extra, crit, 0);
    const float time = stats.reloadTime + timeWaste;
    return time > 0.0f ? stats.damage / time : 0.0f;
}

float LevelDesigner::GetPlayerPrimaryWeaponDPS() const {
    return WeaponDps(InventoryItemType::WeaponPrimary, PLAYER_DPS_TIME_WASTE);
}

float LevelDesigner::GetPlayerSecondaryWeaponDPS() const { return WeaponDps(InventoryItemType::WeaponSecondary, 0.0f); }

void LevelDesigner::GenerateUnitCollection(int userLevelIndex, GameSceneType sceneType) {
    EnemyCollection collection;
    if (const GameDataScriptable* config = GameData::Config()) {
        for (const UnitUnlockData& entry : config->unitUnlockData) {
            // Stops at the first locked entry, so unitUnlockData must be sorted by rising level.
            if (entry.lvl > userLevelIndex) break;
            collection.availableUnits.push_back(entry.unit);
        }
    }
    collection.boss = sceneType == GameSceneType::Day_01 ? UnitType::GoblinBoss : UnitType::SkeletonBoss;
    _currentUnitCollection = std::move(collection);
}

std::pair<int, int> LevelDesigner::GetRandomAvailableUnit() const {
    const UnitType unit = _currentUnitCollection.RandomUnit();
    auto it = _enemyDpsData.find(unit);
    return {static_cast<int>(unit), it == _enemyDpsData.end() ? 0 : it->second};
}

Level LevelDesigner::BuildProceduralLevel(int levelIndex, float multiplier, GameSceneType sceneType, float playerDPS,
                                          int bossId) {
    const GameDataScriptable* config = GameData::Config();
    Level level;
    level.scene = sceneType;
    if (!config) {
        engine::Log::Error("LevelDesigner: no game data configuration");
        return level;
    }
    const ProceduralLevelConfig& pc = config->proceduralLevelConfig;
    const float index = static_cast<float>(levelIndex);
    const int count = static_cast<int>(pc.levelDurationCurve.Evaluate(index));

    float c;
    // -1 is a marker compared exactly; a given strength skips the configured minimum.
    if (playerDPS != -1.0f) {
        c = multiplier * playerDPS;
    } else {
        const float p = GetPlayerPrimaryWeaponDPS();
        const float s = GetPlayerSecondaryWeaponDPS();
        const float m = pc.playerMinimumDpsCurve.Evaluate(index);
        c = (p + s) * multiplier;
        // With 20 estimated, a multiplier of 0.5 and a minimum of 15, the target base is 15, not
        // 10.
        if (m > c) c = m;
    }
    _debugStatsText = "dDPS " + FormatN2(multiplier);
    GenerateUnitCollection(levelIndex, sceneType);

    bool bossLevel = false;
    int bossType = 0;
    if (bossId != -1) {
        bossLevel = true;
        bossType = bossId;
    } else if (levelIndex >= 1 && config->changeThemeRate != 0 && (levelIndex + 1) % config->changeThemeRate == 0) {
        bossLevel = true;
        bossType = static_cast<int>(_currentUnitCollection.boss);
        engine::Log::Error("Boss");
    }
    const Curve& curve = bossLevel ? pc.inBossLevelDpsMultiplierCurve : pc.inLevelDpsMultiplierCurve;
    if (count <= 0) return level;

    float total = 0.0f;
    // Ten waves put the boss at index 6; fewer than four put it in the first wave.
    const int bossWave = 3 * (count / 4);
    for (int i = 0; i < count; ++i) {
        const float n = static_cast<float>(i + 1);
        const float t = c * curve.Evaluate(static_cast<float>(i) / static_cast<float>(count));
        engine::Vector3 wave(0.0f);
        if (bossLevel && i == bossWave) {
            wave.x = static_cast<float>(bossType);
            auto it = _enemyDpsData.find(static_cast<UnitType>(bossType));
            // The boss counts toward the total, so later waves may stay empty until the average
            // drops below the target.
            total += static_cast<float>(it == _enemyDpsData.end() ? 0 : it->second);
            engine::Log::Error("BOSS ADDED");
        } else {
            // total / n is the average per wave so far. With a target of 10 and units of 6, the
            // first wave takes two (6, then 12) and stops; three slots are the limit.
            for (int slot = 0; slot < 3 && total / n < t; ++slot) {
                const auto [unit, hp] = GetRandomAvailableUnit();
                wave[slot] = static_cast<float>(unit);
                total += static_cast<float>(hp);
            }
        }
        level.waves.push_back(wave);
    }
    return level;
}
