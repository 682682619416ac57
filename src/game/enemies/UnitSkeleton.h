// The skeleton family: bursts into loose bones on death; one walker in eight carries a flag.
#pragma once

#include "engine/physics/Rigidbody.h"
#include "game/enemies/UnitFamily.h"

#include <vector>

class UnitSkeleton : public UnitFamily {
  public:
    std::vector<engine::Ref<engine::GameObject>> skeletonParts; // hidden in the template
    std::vector<engine::Ref<engine::Rigidbody>> skeletonPartsRb;

    void OnUnitDestroyed() override;

    // A walker carries its flag when a random whole number 0..99 is at most this (12 %).
    static constexpr int kFlagChanceAtMost = 11;
    static bool RollsFlag(int roll) { return roll <= kFlagChanceAtMost; }
};
