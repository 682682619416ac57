// Walking toward the castle.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/BaseUnitFsmState.h"

#include <string>

class BaseUnit;

class UnitStateWalk : public BaseUnitFsmState {
  public:
    // World units per second, since each step multiplies it by the delta time.
    float speed = 1.0f;
    std::string animationName = "Walk";
    engine::Ref<engine::Animator> animator;

    // Null until Awake has found a BaseUnit, and whenever that unit has no body; HandleFixedUpdate
    // then skips the move.
    engine::Rigidbody* Rigidbody() const;

    void Awake() override;
    std::string stateID() const override { return "Walk"; }
    void OnEnterState(const std::string& fromState) override;
    void OnExitState(const std::string& toState) override {}
    void HandleUpdate() override {}
    void HandleFixedUpdate() override;

  private:
    engine::Ref<BaseUnit> _baseUnit;
};
