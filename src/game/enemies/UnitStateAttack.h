// Swinging at the castle gate; each blow lands on the attack animation's event frame.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/util/Math.h"
#include "game/enemies/BaseUnitFsmState.h"

#include <string>

class UnitStateAttack : public BaseUnitFsmState {
  public:
    float damage = 1.0f; // castle damage per blow
    std::string animationName = "Attack";
    engine::Ref<engine::Animator> animator;

    std::string stateID() const override { return "Attack"; }
    void OnEnterState(const std::string& fromState) override;
    void OnExitState(const std::string& toState) override {}
    void HandleUpdate() override {}
    void HandleFixedUpdate() override {}

    void OnAttackAnimationEvent(engine::Vector3 attackPoint);

    static constexpr float kStepIn = 0.25f;
};
