// The hero's bow and victory animations: the aiming rig's "BowShoot" clip and the body's "Win" pose.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

class PlayerAnimationController : public engine::Component {
  public:
    // The rig that turns the bow arm toward the aim; switched off for the victory pose.
    engine::Ref<engine::Component> bipedIK;
    engine::Ref<engine::Animator> ikAnimator;

    void Awake() override;

    void PlayBowIdleAnimation();
    void PlayBowShootAnimation();
    void PlayWinAnimation();

    engine::Animator* animator() const { return _animator.get(); }

  private:
    engine::Ref<engine::Animator> _animator;
};
