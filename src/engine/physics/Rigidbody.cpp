// Rigidbody component: its settings, forces and moves, read from and written to its Box2D body.
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace engine {

namespace {
// Holds a body's settings and motion in the component's own fields and passes them on to a Box2D
// body while one is attached, which is when _state is set. Setters store the value and then push
// it, so they also work before OnEnable joins the current PhysicsSystem. Velocities are read back
// from Box2D for a dynamic body and from the fields otherwise. Forces and torques become velocity
// changes at once, while moves are only recorded as pending on the attached state.
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool CheckFinite(const Rigidbody& rb, Vector3 v, const char* what) {
    if (Finite(v)) return true;
    Log::Error(Log::Format("Physics: {0} of '{1}' must be finite; ignored", what, rb.gameObject()->name()));
    return false;
}
} // namespace

Rigidbody::Rigidbody() = default;

// Covers destruction while still attached: the body's state points back at this object.
Rigidbody::~Rigidbody() {
    if (_state && _world) _world->RemoveBody(this);
}

// Without a system the component stays unattached, and its setters and moves act on the fields and
// transform alone.
void Rigidbody::OnEnable() {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) {
        Log::Error(
            Log::Format("Physics: Rigidbody on '{0}' has no PhysicsSystem to join", gameObject()->name()));
        return;
    }
    system->world().AddBody(this);
}

void Rigidbody::OnDisable() {
    if (_world) _world->RemoveBody(this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (_isKinematic == kinematic) return;
    if (kinematic) {
        // Once the body is kinematic, velocity() reports these fields, so values from its dynamic
        // time must not linger. They are not cleared on the way back, which keeps a velocity set
        // while kinematic.
        _velocity = Vector3(0.0f);
        _angularVelocity = Vector3(0.0f);
    }
    _isKinematic = kinematic;
    if (_state) _world->ApplyBodyType(*_state);
}

void Rigidbody::SetUseGravity(bool use) {
    _useGravity = use;
    if (_state) {
        _state->body->SetGravityScale(use ? 1.0f : 0.0f);
        // Box2D does not wake a body when its gravity scale changes, so a sleeping one would go on
        // hanging or resting.
        _state->body->SetAwake(true);
    }
}

void Rigidbody::SetMass(float mass) {
    // Written as a negation so NaN is refused too. AddForce divides by _mass and relies on it
    // being above 0.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::Error(
            Log::Format("Physics: mass of '{0}' must be above 0; it stays {1}", gameObject()->name(), _mass));
        return;
    }
    _mass = mass;
    if (_state) _world->ApplyMass(*_state);
}

void Rigidbody::SetDrag(float drag) {
    // A negative drag becomes 0; a non-finite one leaves the old value in place.
    _drag = std::isfinite(drag) ? std::max(drag, 0.0f) : _drag;
    if (_state) _state->body->SetLinearDamping(_drag);
}

void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = std::isfinite(drag) ? std::max(drag, 0.0f) : _angularDrag;
    if (_state) _state->body->SetAngularDamping(_angularDrag);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    _constraints = constraints;
    if (_state) {
        const bool fixed = HasFlag(constraints, RigidbodyConstraints::FreezeRotationZ);
        // Rebuild puts the triggers of a dynamic body with fixed rotation on a shadow body, so a
        // change of this flag must move them. The comparison has to come before SetFixedRotation
        // overwrites the old value.
        if (fixed != _state->body->IsFixedRotation())
            for (physics_detail::ColliderState* c : _state->colliders) // where its triggers sit
                if (c->owner->isTrigger()) c->needsRebuild = true;
        _state->body->SetFixedRotation(fixed);
        _world->ApplyMass(*_state); // Box2D drops the inertia it keeps for fixed rotation
    }
}

// For a dynamic body x and y come from the simulation, and z from the field since Box2D has none.
Vector3 Rigidbody::velocity() const {
    if (_state && _state->body->GetType() == b2_dynamicBody) {
        const b2Vec2 v = _state->body->GetLinearVelocity();
        return Vector3(v.x, v.y, _velocity.z);
    }
    return _velocity;
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (!CheckFinite(*this, v, "velocity")) return;
    _velocity = v;
    if (_state && _state->body->GetType() == b2_dynamicBody)
        _state->body->SetLinearVelocity(b2Vec2(v.x, v.y));
}

Vector3 Rigidbody::angularVelocity() const {
    if (_state && _state->body->GetType() == b2_dynamicBody)
        return Vector3(0.0f, 0.0f, _state->body->GetAngularVelocity());
    return _angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (!CheckFinite(*this, w, "angular velocity")) return;
    _angularVelocity = Vector3(0.0f, 0.0f, w.z);
    if (_state && _state->body->GetType() == b2_dynamicBody) _state->body->SetAngularVelocity(w.z);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (_isKinematic || !CheckFinite(*this, force, "force")) return;
    // Before joining a world there is no last step to take the time from, so 0.02 stands in.
    const float dt = _world ? _world->lastDt : 0.02f;
    // Everything becomes a velocity change; Box2D would clear a force it had not stepped yet anyway.
    Vector3 dv(0.0f);
    switch (mode) {
    case ForceMode::Force:
        // A force of 10 on mass 2 with dt 0.02 adds 0.1 to the velocity; the same 10 as an Impulse
        // adds 5.
        dv = force / _mass * dt;
        break;
    case ForceMode::Acceleration:
        dv = force * dt;
        break;
    case ForceMode::Impulse:
        dv = force / _mass;
        break;
    case ForceMode::VelocityChange:
        dv = force;
        break;
    }
    // Starts from the simulated velocity, so pushes add up. SetVelocity checks again and refuses a
    // sum that overflowed.
    SetVelocity(velocity() + dv);
}

void Rigidbody::AddTorque(float torqueZ, ForceMode mode) {
    if (_isKinematic || !std::isfinite(torqueZ)) return;
    const float dt = _world ? _world->lastDt : 0.02f;
    // Used when there is no body or Box2D reports no inertia, which would otherwise mean dividing
    // by zero. Mass 2 gives 0.25, so an Impulse of 1 adds 4 radians per second.
    float inertia = _mass * 0.125f;
    if (_state && _state->body->GetInertia() > 0.0f) inertia = _state->body->GetInertia();
    float dw = 0.0f;
    switch (mode) {
    case ForceMode::Force:
        dw = torqueZ / inertia * dt;
        break;
    case ForceMode::Acceleration:
        dw = torqueZ * dt;
        break;
    case ForceMode::Impulse:
        dw = torqueZ / inertia;
        break;
    case ForceMode::VelocityChange:
        dw = torqueZ;
        break;
    }
    SetAngularVelocity(angularVelocity() + Vector3(0.0f, 0.0f, dw));
}

Vector3 Rigidbody::position() const { return transform()->position(); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }

// With no body the transform moves at once. Otherwise only the target is stored, and a second call
// before it is consumed replaces the first.
void Rigidbody::MovePosition(Vector3 position) {
    if (!CheckFinite(*this, position, "MovePosition target")) return;
    if (!_state) {
        transform()->SetPosition(position);
        return;
    }
    _hasMovePosition = true;
    _movePosition = position;
    _state->movePending = true;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    // A quaternion of length zero has no direction and could not be normalised below.
    if (!std::isfinite(rotation.w) || !std::isfinite(rotation.x) || !std::isfinite(rotation.y) ||
        !std::isfinite(rotation.z) || glm::length(rotation) == 0.0f) {
        Log::Error(Log::Format("Physics: MoveRotation of '{0}' needs a finite rotation; ignored",
                               gameObject()->name()));
        return;
    }
    if (!_state) {
        transform()->SetRotation(rotation);
        return;
    }
    _hasMoveRotation = true;
    _moveRotation = glm::normalize(rotation);
    _state->movePending = true;
}

// An unattached body counts as awake.
bool Rigidbody::IsSleeping() const { return _state && !_state->body->IsAwake(); }

void Rigidbody::WakeUp() {
    if (_state) _state->body->SetAwake(true);
}

} // namespace engine
