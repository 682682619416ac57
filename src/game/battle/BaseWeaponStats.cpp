/*
 * Builds a weapon's statistics from its upgradable item, then adds the hero's skills. A property
 * the item lacks is logged and keeps the default from the struct, so the weapon still gets usable
 * numbers.
 */
#include "game/battle/BaseWeaponStats.h"

#include "engine/io/Log.h"

namespace {
float PropertyAt(const BackendCore::UpgradableItem& item, const char* key, int lvl, int maxLvl, float fallback) {
    const BackendCore::UpgradableProperty* p = item.GetProperty(key);
    if (!p) {
        engine::Log::Error(std::string("Weapon property missing: ") + key + " of " + BackendCore::ToString(item.type));
        return fallback;
    }
    return p->GetValue(lvl, maxLvl);
}
} // namespace

BaseWeaponStats BaseWeaponStats::GenerateBaseStats(const BackendCore::UpgradableItem& item, int lvl, int maxLvl,
                                                   int extraDamage, int criticalDamageChance, int tripleArrowChance) {
    BaseWeaponStats stats;
    const float d = PropertyAt(item, "Damage", lvl, maxLvl, stats.damage);
    stats.numberOfBullets = 1;
    stats.reloadTime = PropertyAt(item, "ReloadTime", lvl, maxLvl, stats.reloadTime);
    // Damage 10 with extraDamage 25 gives 10 + 0.25 * 10 = 12.5. The cast comes before the
    // division, as whole numbers would turn 25 / 100 into 0.
    stats.damage = d + static_cast<float>(extraDamage) / 100.0f * d;
    stats.pushForce = PropertyAt(item, "PushForce", lvl, maxLvl, stats.pushForce);
    stats.criticalDamageChance = criticalDamageChance;
    stats.tripleArrowChance = tripleArrowChance;
    return stats;
}
