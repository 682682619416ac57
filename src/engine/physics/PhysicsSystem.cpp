// The physics engine system and the static Physics facade over the running engine's world.
#include "engine/physics/PhysicsSystem.h"

#include "engine/io/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Runs the physics world on the engine's fixed step and gives game code static calls onto it. Each
// Physics function looks up the running engine's PhysicsSystem afresh and forwards to it, falling
// back to an empty or default result when there is none. The system in turn hands stepping,
// syncing and gravity to the Box2D-backed World it owns.
PhysicsSystem::PhysicsSystem() : _world(std::make_unique<physics_detail::World>()) {}
// Defined here because unique_ptr must see the complete World type to delete it, and the header
// only declares it.
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetSystem<PhysicsSystem>() : nullptr;
}

void PhysicsSystem::FixedStep(float dt) {
    // Written as a negated test so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0.0f)) return;
    _world->Step(dt);
    _world->UpdateTriggers();
    _world->Deliver();
}

void PhysicsSystem::SyncTransforms() { _world->Sync(); }

Vector3 PhysicsSystem::gravity() const {
    const b2Vec2 g = _world->world.GetGravity();
    return Vector3(g.x, g.y, 0.0f);
}

void PhysicsSystem::SetGravity(Vector3 gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) {
        Log::Error("Physics: gravity must be finite; it stays as it was");
        return;
    }
    _world->world.SetGravity(b2Vec2(gravity.x, gravity.y));
    // Box2D does not integrate sleeping bodies, so without this a resting body would ignore the
    // new gravity until something woke it.
    for (auto& b : _world->bodies)
        b->body->SetAwake(true);
}

int PhysicsSystem::bodyCount() const { return static_cast<int>(_world->bodies.size()); }
int PhysicsSystem::colliderCount() const { return static_cast<int>(_world->colliders.size()); }
int PhysicsSystem::triggerPairCount() const { return static_cast<int>(_world->pairs.size()); }

// ---- facade ------------------------------------------------------------------------------

namespace {
PhysicsSystem* System() {
    PhysicsSystem* s = PhysicsSystem::Current();
    // Remembers the engine last complained about, so a query made every frame logs once and not
    // every time. It starts as null, so calls made before any engine exists log nothing.
    static const Engine* warned = nullptr;
    if (!s && Engine::TryCurrent() != warned) {
        warned = Engine::TryCurrent();
        Log::Error("Physics: the running engine has no PhysicsSystem (engine.AddSystem<PhysicsSystem>())");
    }
    return s;
}
} // namespace

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, bool hitTriggers) {
    // Cleared before the lookup, so a caller reusing its hit sees no old collider even when there
    // is no system.
    hit = RaycastHit{};
    PhysicsSystem* s = System();
    return s && s->Raycast(ray, hit, maxDistance, layerMask, hitTriggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              bool includeTriggers) {
    PhysicsSystem* s = System();
    return s ? s->OverlapSphere(center, radius, layerMask, includeTriggers) : std::vector<Collider*>{};
}

Collider* Physics::OverlapPoint(Vector2 point, int layerMask, bool includeTriggers) {
    PhysicsSystem* s = System();
    return s ? s->OverlapPoint(point, layerMask, includeTriggers) : nullptr;
}

Vector3 Physics::gravity() {
    // Uses Current() and not System(), so reading gravity without a system logs nothing.
    PhysicsSystem* s = PhysicsSystem::Current();
    return s ? s->gravity() : Vector3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(Vector3 gravity) {
    if (PhysicsSystem* s = System()) s->SetGravity(gravity);
}

} // namespace engine
