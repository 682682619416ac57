// The fire bow's arrow: burns through every target it kills while damage is left, shakes the camera
// where it lands.
#pragma once

#include "game/battle/BaseProjectile.h"

class ProjectileFireArrow : public BaseProjectile {
  public:
    void Shoot(engine::Vector3 target, int arrowDamage, float pushForcePower, bool isCritical) override;
    void OnTriggerTargetPoint(engine::Collider& other) override;
    void OnTriggerGround() override;
    void OnTriggerKillZone() override;
};
