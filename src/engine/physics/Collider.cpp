// Collider components: their settings and their joining and leaving the world.
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace engine {

Collider::~Collider() {
    // Passing false withholds any trigger exits still owed, because the derived part of the
    // collider is already destroyed by the time this base destructor runs.
    if (_state && _world) _world->RemoveCollider(this, false);
}

void Collider::OnEnable() {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) {
        Log::Error(
            Log::Format("Physics: collider on '{0}' has no PhysicsSystem to join", gameObject()->name()));
        return;
    }
    system->world().AddCollider(this);
}

void Collider::OnDisable() {
    if (_world) _world->RemoveCollider(this);
}

void Collider::ShapeChanged() {
    // Outside a world the setters only store their value, and there is nothing to notify.
    if (_world) _world->ColliderChanged(this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    ShapeChanged();
}

void Collider::SetOffset(Vector2 offset) {
    _offset = offset;
    ShapeChanged();
}

void Collider::SetFriction(float friction) {
    // NaN or infinity keeps the previous friction; negatives become 0, so -2 gives 0, while 3
    // stays 3 as there is no upper limit.
    _friction = std::isfinite(friction) ? std::max(friction, 0.0f) : _friction;
    ShapeChanged();
}

void Collider::SetBounciness(float bounciness) {
    _bounciness = std::isfinite(bounciness) ? math::Clamp01(bounciness) : _bounciness;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!_world) return nullptr;
    physics_detail::BodyState* b = _world->FindBody(this);
    return b ? b->owner : nullptr;
}

bool Collider::OverlapPoint(Vector2 point) const {
    if (!_world) return false;
    // Sync comes before the fixtures are read, so that the test uses current transforms.
    _world->Sync();
    if (!_state) return false;
    // One hit is enough, since a polygon may be split into several fixtures. FrameOf supplies the
    // Rigidbody's transform for shapes kept on a shadow body, which itself never moves.
    for (b2Fixture* f : _state->fixtures)
        if (f->GetShape()->TestPoint(physics_detail::World::FrameOf(f), b2Vec2(point.x, point.y))) return true;
    return false;
}

void BoxCollider::SetSize(Vector2 size) {
    _size = size;
    ShapeChanged();
}

void CircleCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void PolygonCollider::SetPoints(std::vector<Vector2> points) {
    _points = std::move(points);
    ShapeChanged();
}

} // namespace engine
