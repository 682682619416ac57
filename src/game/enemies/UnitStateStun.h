// Standing dazed under the stun icon; the family decides how long.
#pragma once

#include "engine/anim/Animator.h"
#include "game/enemies/BaseUnitFsmState.h"
#include "game/enemies/HpBar.h"

#include <string>

// Keeps no timer: both update handlers are empty, so whatever drives the state machine has to end
// the stun. The bar and the animator may each be unset.
class UnitStateStun : public BaseUnitFsmState {
  public:
    engine::Ref<HpBar> hpBar;
    std::string animationName = "Stun";
    engine::Ref<engine::Animator> animator;

    std::string stateID() const override { return "Stun"; }
    void OnEnterState(const std::string& fromState) override;
    void OnExitState(const std::string& toState) override;
    void HandleUpdate() override {}
    void HandleFixedUpdate() override {}
};
