// A weapon in the hero's hands: its statistics, its look by level, the one-arrow clip and its reload,
// announced on class-wide events the weapon switch listens to.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/util/Event.h"
#include "engine/util/Math.h"
#include "game/backend/InventoryItemType.h"
#include "game/battle/BaseWeaponStats.h"
#include "game/battle/WeaponUpgradeData.h"

#include <vector>

class PlayerController;
class PlayerAnimationController;

class BaseWeapon : public engine::Component {
  public:
    static inline engine::Event<BaseWeapon*> onClipUpdated;
    static inline engine::Event<BaseWeapon*, float> onReloadStarted;
    static inline engine::Event<BaseWeapon*> onShoot;
    static void ResetStatics();

    // Named like its type, as the weapon switch and the tutorial read it.
    ::BaseWeaponStats BaseWeaponStats;
    std::vector<WeaponUpgradeData> upgradeVisualLevels;
    bool IsCurrentlyActive = false;

    PlayerAnimationController* AnimationController() const { return _animationController.get(); }
    PlayerController* Player() const { return _player.get(); }
    int WeaponLevel() const { return _weaponLevel; }
    BackendCore::InventoryItemType ItemType() const { return _itemType; }
    const engine::Prefab* ProjectilePrefab() const { return _projectilePrefab; }
    void SetProjectilePrefab(const engine::Prefab* prefab) { _projectilePrefab = prefab; }
    // A fresh draw on every read.
    bool IsCritical() const;
    bool CanShoot() const { return BaseWeaponStats.numberOfBullets > 0; }

    void Initialize(const ::BaseWeaponStats& weaponStats, PlayerController* controllingPlayer,
                    BackendCore::InventoryItemType slotType, int level);
    void ApplySkin(int level);

    virtual void Shoot(engine::Vector3 target);
    virtual void Activate();
    virtual void Deactivate();
    virtual void OnReload() = 0;
    virtual void PrepareArrow() = 0;

  private:
    engine::Routine ReloadLoop();

    engine::Ref<PlayerAnimationController> _animationController;
    engine::Ref<PlayerController> _player;
    int _weaponLevel = 0;
    BackendCore::InventoryItemType _itemType = BackendCore::InventoryItemType::None;
    const engine::Prefab* _projectilePrefab = nullptr;
};
