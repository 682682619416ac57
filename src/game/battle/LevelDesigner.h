// Turns the player's progress and strength into a level: a scene and its waves.
#pragma once

#include "game/battle/Level.h"
#include "game/core/Singleton.h"

#include <map>
#include <string>
#include <utility>

class LevelDesigner : public Veltrano::Singleton<LevelDesigner> {
public:
    // Seconds added to the primary bow's reload when its DPS is estimated.
    static constexpr float PLAYER_DPS_TIME_WASTE = 0.3f;

    // playerDPS -1 estimates it from the weapons; bossId -1 lets the level index decide.
    Level BuildProceduralLevel(int levelIndex, float dynamicDpsMultiplier, BackendCore::GameSceneType sceneType,
                               float playerDPS, int bossId);
    float GetPlayerPrimaryWeaponDPS() const;
    float GetPlayerSecondaryWeaponDPS() const;
    void GenerateUnitCollection(int userLevelIndex, BackendCore::GameSceneType sceneType);
    // A random available unit type and its hit points.
    std::pair<int, int> GetRandomAvailableUnit() const;

    const EnemyCollection& CurrentUnitCollection() const { return _currentUnitCollection; }
    // The multiplier shown by the debug label.
    const std::string& debugStatsText() const { return _debugStatsText; }

    void Start() override;
    // Fills the hit-point table from the gameplay configuration (also done on Start).
    void LoadEnemyHitPoints();

private:
    float WeaponDps(BackendCore::InventoryItemType type, float timeWaste) const;

    EnemyCollection _currentUnitCollection;
    std::map<BackendCore::UnitType, int> _enemyDpsData;
    std::string _debugStatsText;
};

// "1,234.57": two decimals with thousands separators.
std::string FormatN2(float value);
