// The primary bow's arrow: hits each target once, sticks or flies on with the damage left after a kill.
#pragma once

#include "game/battle/BaseProjectile.h"

class ProjectileArrow : public BaseProjectile {
  public:
    void OnTriggerTargetPoint(engine::Collider& other) override;
    void OnTriggerGround() override;
};
