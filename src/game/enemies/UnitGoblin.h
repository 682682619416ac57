// The goblin family: dies into a ragdoll that is pushed back, lies, sinks and goes; one walker in
// five carries a flag.
#pragma once

#include "game/enemies/RagDollController.h"
#include "game/enemies/TargetPoint.h"
#include "game/enemies/UnitFamily.h"

#include <vector>

class UnitGoblin : public UnitFamily {
  public:
    engine::Ref<RagDollController> ragDoll;
    std::vector<engine::Ref<TargetPoint>> targetPoints;

    void OnUnitDestroyed() override;

    // A walker carries its flag when a random whole number 0..99 is below this.
    static constexpr int kFlagChanceBelow = 20;
    static bool RollsFlag(int roll) { return roll < kFlagChanceBelow; }

    static constexpr float kRagdollDestroyTime = 5.0f;
    static engine::Vector3 RagdollPush() { return {30.0f, 20.0f, 0.0f}; }
};
