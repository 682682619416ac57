// A simulated body: dynamic (moved by forces, gravity and contacts) or kinematic (moved only by
// MovePosition or its transform). Colliders on its object and on children without a body of
// their own make up its shape.
#pragma once

#include "engine/core/Component.h"
#include "engine/util/Math.h"

namespace engine {

namespace physics_detail {
struct BodyState;
struct World;
} // namespace physics_detail

enum class ForceMode {
    Force,         // mass × distance / time², applied over the next step
    Acceleration,  // distance / time², applied over the next step, ignoring mass
    Impulse,       // mass × distance / time, applied at once
    VelocityChange // distance / time, applied at once, ignoring mass
};

// Bit flags, combined with |.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
    FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    // Switchable at run time. Turning kinematic stops the body; turning dynamic starts it at rest
    // (or with the velocity set while it was kinematic).
    bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    float mass() const { return _mass; }
    void SetMass(float mass);
    float drag() const { return _drag; }
    void SetDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    RigidbodyConstraints constraints() const { return _constraints; }
    // Locks hold against forces and contacts; MovePosition and the transform still place the body.
    void SetConstraints(RigidbodyConstraints constraints);

    // World units per second; z moves linearly (the world is x-y), only for dynamic bodies.
    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    // Radians per second; only z (the spin in the x-y plane) is simulated.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(float torqueZ, ForceMode mode = ForceMode::Force);

    Vector3 position() const;
    Quaternion rotation() const;
    // Moves the body there during the next physics step (a kinematic body sweeps, pushing what it meets).
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend struct physics_detail::World;
    physics_detail::BodyState* _state = nullptr;
    physics_detail::World* _world = nullptr;

    bool _isKinematic = false;
    bool _useGravity = true;
    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    // x-y used while there is no dynamic body; z is always ours (Box2D has no z).
    Vector3 _velocity{0.0f};
    Vector3 _angularVelocity{0.0f};
    bool _hasMovePosition = false;
    bool _hasMoveRotation = false;
    Vector3 _movePosition{0.0f};
    Quaternion _moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace engine
