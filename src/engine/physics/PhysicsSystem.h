// The physics layer hooked into the engine: owns the 2D world, keeps bodies and transforms in step,
// runs the simulation each fixed step and then delivers the trigger enter/exit callbacks.
#pragma once

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

#include <memory>
#include <vector>

namespace engine {

namespace physics_detail {
struct World;
}

class PhysicsSystem : public EngineSystem {
  public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    // The system of the running engine, or nullptr.
    static PhysicsSystem* Current();

    // Moves bodies whose transform moved, steps the world, writes poses back, then delivers triggers.
    void FixedStep(float dt) override;
    // Brings the world up to date with the transforms now (queries do this themselves).
    void SyncTransforms();

    Vector3 gravity() const;
    void SetGravity(Vector3 gravity);

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, bool hitTriggers);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask, bool includeTriggers);
    Collider* OverlapPoint(Vector2 point, int layerMask, bool includeTriggers);

    // Counts for tests and benchmarks.
    int bodyCount() const;     // rigidbodies in the world
    int colliderCount() const; // enabled colliders
    int triggerPairCount() const;

    physics_detail::World& world() { return *_world; }

  private:
    std::unique_ptr<physics_detail::World> _world;
};

} // namespace engine
