// Queries and settings of the running engine's physics world: ray casts, sphere overlaps, gravity
// and the layer collision matrix.
#pragma once

#include "engine/physics/Layers.h"
#include "engine/physics/Ray.h"
#include "engine/util/Math.h"

#include <limits>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

class Physics {
  public:
    static constexpr int AllLayers = -1;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // A ray along z (a camera's ray through a screen point) hits what lies under the point where it
    // meets the z = 0 plane, the collider nearest the ray's origin in depth first; any other ray is
    // cast in the x-y plane and hits the first collider along it. maxDistance is measured along the ray.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = AllLayers, bool hitTriggers = true);
    static bool Raycast(const Ray& ray, float maxDistance = Infinity, int layerMask = AllLayers);
    // Colliders overlapping the circle of `radius` around center (x-y), in the order they were enabled.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = AllLayers,
                                                bool includeTriggers = true);
    // The collider under a point (x-y), nearest in depth to the viewer (smallest z) first.
    static Collider* OverlapPoint(Vector2 point, int layerMask = AllLayers, bool includeTriggers = true);

    // Gravity of the running engine's world; (0, -9.81, 0) unless changed.
    static Vector3 gravity();
    static void SetGravity(Vector3 gravity);

    // Project-wide: whether colliders on these layers collide and raise triggers (all pairs do by default).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Bits of the layers that `layer` collides with.
    static int GetLayerCollisionMask(int layer);
    // Every layer collides with every layer again (tests).
    static void ResetLayerCollisions();
};

} // namespace engine
