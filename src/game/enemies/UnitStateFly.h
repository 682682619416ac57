// Floating in under a balloon, then landing softly at a random distance or falling hard when the
// balloon is shot.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/util/Event.h"
#include "game/enemies/BalloonController.h"
#include "game/enemies/BaseUnitFsmState.h"
#include "game/enemies/GroundTrigger.h"
#include "game/enemies/UnitEnums.h"

#include <string>

class BaseUnit;

class UnitStateFly : public BaseUnitFsmState {
  public:
    // Raised from OnGrounded, one or the other by the reason for the descent; UnitFly subscribes
    // to both in its Awake.
    engine::Event<> onSoftLabding;
    engine::Event<> onHardLabding;
    engine::Ref<BalloonController> balloonController; // unset once the balloon is gone
    // Inactive until the descent begins and again after the state is left.
    engine::Ref<GroundTrigger> groundTrigger;
    // The three speeds are drift towards smaller x while floating, landing and falling after a
    // pop.
    float flyingSpeed = 1.5f;
    float landingSpeed = 1.0f;
    float fallingSpeed = 0.5f;
    std::string flyAnimationName = "Fly";
    engine::Ref<engine::Animator> animator;

    engine::Rigidbody* Rigidbody() const;

    void Awake() override;
    std::string stateID() const override { return "Fly"; }
    void OnEnterState(const std::string& fromState) override;
    void OnExitState(const std::string& toState) override;
    void HandleUpdate() override;
    void HandleFixedUpdate() override;

    void OnEnterLandingZone() {}
    void OnBalloonPop();
    void OnGrounded();

    UnitFallingReason fallingReason() const { return _fallingReason; }
    float randomFallPosition() const { return _randomFallPosition; }
    // Awake draws a new value, so call this afterwards. A smaller x lets the unit fly further.
    void SetRandomFallPosition(float x) { _randomFallPosition = x; }

    static constexpr float kMinFallX = 9.5f;
    static constexpr float kMaxFallX = 14.0f;

  private:
    void SetSensorActive(bool active);

    // Leaves None once, for Landing or BalloonPop. Landing can still become BalloonPop, but not
    // the reverse.
    UnitFallingReason _fallingReason = UnitFallingReason::None;
    engine::Ref<BaseUnit> _baseUnit;
    // Added to the sine's argument in HandleFixedUpdate, in radians.
    float _flyInitialSin = 0.0f;
    float _randomFallPosition = 0.0f;
    // Both handlers capture this, so OnExitState drops whichever subscriptions are left.
    engine::Subscription _groundedSubscription;
    engine::Subscription _popSubscription;
};
