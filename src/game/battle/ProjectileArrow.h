// The primary bow's arrow: hits each target once, sticks or flies on with the damage left after a kill.
#pragma once

#include "game/battle/BaseProjectile.h"

class BaseTarget;

class ProjectileArrow : public BaseProjectile {
  public:
    void Shoot(engine::Vector3 target, int arrowDamage, float pushForcePower, bool isCritical) override;
    void OnTriggerTargetPoint(engine::Collider& other) override;
    void OnTriggerGround() override;
    void OnTriggerKillZone() override;

    const std::vector<engine::Ref<BaseTarget>>& targetedTargets() const { return _targeted_targets; }

  private:
    std::vector<engine::Ref<BaseTarget>> _targeted_targets;
};
