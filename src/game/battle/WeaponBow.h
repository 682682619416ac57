// A bow: nocks one arrow at its spawn point, releases it (or three) toward the aim, and nocks the next
// when the reload ends.
#pragma once

#include "game/battle/BaseWeapon.h"
#include "game/fx/SfxType.h"

class BaseProjectile;

class WeaponBow : public BaseWeapon {
  public:
    engine::Ref<engine::GameObject> spawnPoint;
    SfxType sfxShoot = SfxType::BowShoot;

    void Shoot(engine::Vector3 target) override;
    void Activate() override;
    void Deactivate() override;
    void OnReload() override;
    void PrepareArrow() override;

    // Degrees above (positive) or below (negative) the horizontal from the spawn point to the point.
    float AimAngle(engine::Vector3 target) const;
    // The point 10 units from the spawn point at that angle, in the battlefield's plane.
    engine::Vector3 AimPoint(float angle) const;
    BaseProjectile* currentArrow() const { return _currentArrow.get(); }

  private:
    void ReleaseArrow(engine::Vector3 point);
    BaseProjectile* CreateArrow();
    engine::Vector3 SpawnPosition() const;

    engine::Ref<BaseProjectile> _currentArrow;
};
