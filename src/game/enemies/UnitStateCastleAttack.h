// What a unit's attack on the castle has in common, melee or shot: the damage, the animation and
// the state identifier the families switch to.
#pragma once

#include "engine/anim/Animator.h"
#include "game/enemies/BaseUnitFsmState.h"

#include <string>
#include <utility>

class UnitStateCastleAttack : public BaseUnitFsmState {
  public:
    float damage = 1.0f; // castle damage per blow or arrow
    std::string animationName;
    engine::Ref<engine::Animator> animator;

    std::string stateID() const override { return "Attack"; }
    void OnExitState(const std::string& toState) override {}
    void HandleUpdate() override {}
    void HandleFixedUpdate() override {}

  protected:
    explicit UnitStateCastleAttack(std::string animation) : animationName(std::move(animation)) {}

    void PlayAnimation() {
        if (animator) animator->CrossFade(animationName, 0.05f, 0);
    }
};
