// A pin between this object's Rigidbody and another (or the world): the limbs of a ragdoll.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/util/Math.h"

namespace engine {

class Rigidbody;

namespace physics_detail {
struct JointState;
struct World;
} // namespace physics_detail

class HingeJoint : public Component {
  public:
    ~HingeJoint() override;

    // The other body; none pins this one to a point of the world.
    Rigidbody* connectedBody() const { return _connectedBody.get(); }
    void SetConnectedBody(Rigidbody* body);
    // The pin, in this object's local space.
    Vector2 anchor() const { return _anchor; }
    void SetAnchor(Vector2 anchor);
    // Relative turn allowed, in degrees, from the pose at the moment the joint was made.
    bool useLimits() const { return _useLimits; }
    void SetLimits(float lowerDegrees, float upperDegrees);
    void ClearLimits();
    float lowerAngle() const { return _lowerAngle; }
    float upperAngle() const { return _upperAngle; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend struct physics_detail::World;
    void Changed();

    physics_detail::JointState* _state = nullptr;
    physics_detail::World* _world = nullptr;
    Ref<Rigidbody> _connectedBody;
    Vector2 _anchor{0.0f};
    bool _useLimits = false;
    float _lowerAngle = 0.0f;
    float _upperAngle = 0.0f;
};

} // namespace engine
