// A weapon's statistics, derived from its upgradable item at a level and the hero's skills.
#pragma once

#include "game/backend/GameDataScriptable.h"

#include <cstdint>

struct BaseWeaponStats {
    std::int32_t numberOfBullets = 1;
    float reloadTime = 2.0f;
    float damage = 2.0f;
    float pushForce = 0.0f;
    std::int32_t criticalDamageChance = 0;
    std::int32_t tripleArrowChance = 0;

    // Stats at level `lvl` of `maxLvl`; extraDamage is a percentage added to the damage.
    static BaseWeaponStats GenerateBaseStats(const BackendCore::UpgradableItem& item, int lvl, int maxLvl,
                                             int extraDamage, int criticalDamageChance, int tripleArrowChance);
};
