// The hero's arrow: released toward an aim point, it flies straight at constant speed and reacts to
// damage points, the ground and the kill zone its trigger touches. Arrows face along their local +x.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/util/Math.h"

#include <cstdint>
#include <vector>

namespace engine {
class Collider;
class ParticleSystem;
} // namespace engine

class BaseTarget;
class TargetPoint;

class BaseProjectile : public engine::Component {
  public:
    // Seconds after Shoot when the arrow's object is removed, whatever became of it.
    static constexpr float LIFETIME = 20.0f;

    engine::Ref<engine::GameObject> hitPoint;
    engine::Ref<engine::ParticleSystem> dustFx;
    engine::Ref<engine::Collider> collider;
    float movementSpeed = 55.0f;
    std::vector<engine::Ref<engine::GameObject>> inAirObjects;

    virtual void Shoot(engine::Vector3 target, int arrowDamage, float pushForcePower, bool isCritical);
    virtual void OnTriggerTargetPoint(engine::Collider& other) = 0;
    virtual void OnTriggerGround();
    virtual void OnTriggerKillZone();

    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

    bool inGame() const { return _inGame; }
    int arrowDamage() const { return _arrowDamage; }
    float pushForce() const { return _pushForce; }
    bool isCritical() const { return _isCritical; }
    // Targets this arrow has hit since it was shot (each is hit once).
    const std::vector<engine::Ref<BaseTarget>>& targetedTargets() const { return _targeted_targets; }
    // The direction of flight (the arrow's local +x in the world).
    engine::Vector3 Facing() const;
    // Turns the arrow so it faces the point (in the x-y plane of the battlefield).
    void LookAt(engine::Vector3 target);

  protected:
    // The arrow stays in what it hit and moves with that body part.
    void StickInto(engine::Collider& other);
    void ReleaseInAirObjects();
    engine::Vector3 HitPosition() const;
    // The damage point behind the collider when its target was not hit by this arrow yet (it is then
    // recorded as hit); null otherwise.
    TargetPoint* TakeNewTarget(engine::Collider& other);
    // Deals the arrow's damage through the point with sparks at the hit; gives the target's hp before.
    int DamageTarget(TargetPoint& point, bool isFire);

    bool _inGame = false;
    std::int32_t _arrowDamage = 0;
    float _pushForce = 0.0f;
    bool _isCritical = false;
    std::vector<engine::Ref<BaseTarget>> _targeted_targets;
};
