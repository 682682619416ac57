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
    // The direction of flight (the arrow's local +x in the world).
    engine::Vector3 Facing() const;
    // Turns the arrow so it faces the point (in the x-y plane of the battlefield).
    void LookAt(engine::Vector3 target);

  protected:
    // The arrow stays in what it hit and moves with that body part.
    void StickInto(engine::Collider& other);
    void ReleaseInAirObjects();
    engine::Vector3 HitPosition() const;

    bool _inGame = false;
    std::int32_t _arrowDamage = 0;
    float _pushForce = 0.0f;
    bool _isCritical = false;
};
