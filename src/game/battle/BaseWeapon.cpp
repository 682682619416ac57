/*
 * Runs a weapon's cycle of shot and reload and dresses it for its level. Shoot takes one arrow
 * from the clip and starts ReloadLoop, which puts one back after the reload time and calls the
 * derived class's OnReload. Shoot does not test CanShoot, so that is up to the caller. The events
 * are shared by all weapons, and listeners tell them apart by the pointer passed along.
 */
#include "game/battle/BaseWeapon.h"

#include "engine/util/Random.h"
#include "game/battle/PlayerAnimationController.h"
#include "game/battle/PlayerController.h"
#include "game/fx/CrossPlatformVibration.h"

#include <algorithm>

void BaseWeapon::ResetStatics() {
    onClipUpdated.Reset();
    onReloadStarted.Reset();
    onShoot.Reset();
}

bool BaseWeapon::IsCritical() const {
    return engine::Random::Range(0, 101) < BaseWeaponStats.criticalDamageChance;
}

void BaseWeapon::Initialize(const ::BaseWeaponStats& weaponStats, PlayerController* controllingPlayer,
                            BackendCore::InventoryItemType slotType, int level) {
    _weaponLevel = level;
    ApplySkin(level);
    _itemType = slotType;
    _player = controllingPlayer;
    BaseWeaponStats = weaponStats;
    _animationController = controllingPlayer ? controllingPlayer->animationController.get() : nullptr;
    // This comes last so that the derived class finds the projectile prefab, statistics and player
    // already set.
    PrepareArrow();
}

void BaseWeapon::ApplySkin(int level) {
    for (WeaponUpgradeData& data : upgradeVisualLevels)
        data.Hide();
    if (upgradeVisualLevels.empty()) return;
    const int last = static_cast<int>(upgradeVisualLevels.size()) - 1;
    // With three looks, level 7 shows index 2 and level -1 shows index 0.
    WeaponUpgradeData& data = upgradeVisualLevels[static_cast<std::size_t>(std::clamp(level, 0, last))];
    data.Show();
    _projectilePrefab = data.projectile;
}

void BaseWeapon::Shoot(engine::Vector3) {
    onShoot.Invoke(this);
    BaseWeaponStats.numberOfBullets -= 1;
    // A shot during a reload starts the wait over, so one reload runs at a time.
    StopCoroutine("ReloadLoop");
    StartCoroutine("ReloadLoop", ReloadLoop());
    onClipUpdated.Invoke(this);
}

engine::Routine BaseWeapon::ReloadLoop() {
    co_await engine::WaitForSeconds(0.01f);
    onReloadStarted.Invoke(this, BaseWeaponStats.reloadTime);
    // The 0.01 s already waited is taken off: a reload time of 2 s is 0.01 + 1.99.
    co_await engine::WaitForSeconds(BaseWeaponStats.reloadTime - 0.01f);
    BaseWeaponStats.numberOfBullets += 1;
    OnReload();
    Veltrano::CrossPlatformVibration::SingleVibration(Veltrano::VibrationIntensity::Selection);
    onClipUpdated.Invoke(this);
}

void BaseWeapon::Activate() { IsCurrentlyActive = true; }
void BaseWeapon::Deactivate() { IsCurrentlyActive = false; }
