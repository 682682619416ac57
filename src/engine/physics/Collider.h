// Collider shapes in their object's local x-y plane: box, circle and polygon. A collider belongs
// to the nearest Rigidbody up its hierarchy, or is static when there is none. A trigger collider
// only reports enter and exit to the components of its object (and of its body's object).
#pragma once

#include "engine/core/Component.h"
#include "engine/util/Math.h"

#include <vector>

namespace engine {

class Rigidbody;

namespace physics_detail {
struct ColliderState;
struct World;
} // namespace physics_detail

class Collider : public Component {
  public:
    ~Collider() override;

    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    // Centre of the shape in the object's local space.
    Vector2 offset() const { return _offset; }
    void SetOffset(Vector2 offset);
    float friction() const { return _friction; }
    void SetFriction(float friction);
    float bounciness() const { return _bounciness; }
    void SetBounciness(float bounciness);

    // The body this collider is part of; nullptr for a static collider or one not in the world.
    Rigidbody* attachedRigidbody() const;
    // Whether the point (x-y) lies inside the shape.
    bool OverlapPoint(Vector2 point) const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    Collider() = default;
    // Call after changing a shape field, so the world rebuilds the shape.
    void ShapeChanged();

  private:
    friend struct physics_detail::World;
    physics_detail::ColliderState* _state = nullptr;
    physics_detail::World* _world = nullptr;
    bool _isTrigger = false;
    Vector2 _offset{0.0f};
    float _friction = 0.4f;
    float _bounciness = 0.0f;
};

class BoxCollider : public Collider {
  public:
    Vector2 size() const { return _size; }
    void SetSize(Vector2 size);

  private:
    Vector2 _size{1.0f, 1.0f};
};

class CircleCollider : public Collider {
  public:
    float radius() const { return _radius; }
    void SetRadius(float radius);

  private:
    float _radius = 0.5f;
};

// The x-y world has no spheres: a sphere collider is a circle.
using SphereCollider = CircleCollider;

// Any simple polygon, convex or not, in local space; split into convex pieces for the world.
class PolygonCollider : public Collider {
  public:
    const std::vector<Vector2>& points() const { return _points; }
    void SetPoints(std::vector<Vector2> points);

  private:
    std::vector<Vector2> _points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.0f, 0.5f}};
};

} // namespace engine
