// A hittable part of a target: a collider tagged "Target" that scales the damage reaching its owner.
#pragma once

#include "engine/core/Component.h"
#include "engine/util/Math.h"
#include "game/enemies/BaseTarget.h"
#include "game/enemies/TargetArrowAttraction.h"

class TargetPoint : public engine::Component {
  public:
    bool directEnemyHit = true; // a hit here plays the punch sound
    TargetArrowAttraction attractionType = TargetArrowAttraction::Normal;
    engine::Ref<BaseTarget> target;
    float damageMultiplier = 1.0f;

    // Arrows call this with their damage before any critical doubling. A damage point never stuns.
    virtual void PerformDamage(float damage, float pushForce, engine::Vector3 damagePoint, bool isCritical,
                               bool isFire);
};
