// Cost of one physics step of a busy battlefield: 200 bodies carrying trigger colliders.
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

constexpr int kBodies = 200;
constexpr float kStep = 0.02f;

// Walks toward the castle by MovePosition and re-enters at the far edge, like a stream of units.
struct Walker : Component {
    float speed = 1.5f;
    void FixedUpdate() override {
        Rigidbody* rb = GetComponent<Rigidbody>();
        Vector3 p = rb->position();
        if (p.x < -12.0f)
            transform()->SetPosition(Vector3(20.0f, p.y, 0.0f));
        else
            rb->MovePosition(p + Vector3(-speed * kStep, 0, 0));
    }
};

struct Battlefield {
    Engine engine;
    PhysicsSystem& physics = engine.AddSystem<PhysicsSystem>();

    // Spread: four lanes across the 32-unit field, a unit every 0.64 along each. Bunched: one lane
    // 30 units long, so each sensor overlaps about eight neighbours (the crowd at the gate).
    Battlefield(bool kinematic, bool bunched) {
        Log::SetEcho(false);
        GameObject* ground = GameObject::Create("ground");
        ground->transform()->SetPosition(Vector3(4, -0.5f, 0));
        ground->AddComponent<BoxCollider>()->SetSize(Vector2(40, 1));
        for (int z = 0; z < 4; ++z) {
            GameObject* zone = GameObject::Create("zone");
            zone->transform()->SetPosition(Vector3(-8.0f + 7.0f * static_cast<float>(z), 2, 0));
            auto* box = zone->AddComponent<BoxCollider>();
            box->SetSize(Vector2(3, 6));
            box->SetIsTrigger(true);
        }
        for (int i = 0; i < kBodies; ++i) {
            GameObject* unit = GameObject::Create("unit");
            const int lanes = bunched ? 1 : 4;
            const int lane = i % lanes;
            const float x =
                -10.0f + 32.0f * static_cast<float>(i / lanes) / static_cast<float>(kBodies / lanes);
            const float y = 0.6f + 1.5f * static_cast<float>(lane);
            unit->transform()->SetPosition(Vector3(x, y, 0));
            auto* rb = unit->AddComponent<Rigidbody>();
            rb->SetIsKinematic(kinematic);
            rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
            auto* body = unit->AddComponent<BoxCollider>();
            body->SetSize(Vector2(0.5f, 1.0f));
            auto* sense = unit->AddComponent<BoxCollider>();
            sense->SetSize(Vector2(0.6f, 1.1f));
            sense->SetIsTrigger(true);
            // Two damage points on children, parts of the same body.
            for (int p = 0; p < 2; ++p) {
                GameObject* point = GameObject::Create("point", unit->transform());
                point->transform()->SetLocalPosition(Vector3(0, 0.3f * static_cast<float>(p), 0));
                auto* c = point->AddComponent<CircleCollider>();
                c->SetRadius(0.2f);
                c->SetIsTrigger(true);
            }
            unit->AddComponent<Walker>();
        }
        engine.RunFrames(10, kStep); // settle: bodies built, first contacts made
    }
};

void Run(benchmark::State& state, bool kinematic, bool bunched) {
    Battlefield field(kinematic, bunched);
    for (auto _ : state)
        field.engine.Tick(kStep); // one frame = exactly one fixed step
    state.counters["bodies"] = field.physics.bodyCount();
    state.counters["colliders"] = field.physics.colliderCount();
    state.counters["triggerPairs"] = field.physics.triggerPairCount();
}

void BM_Step200KinematicBodiesWithSensors(benchmark::State& state) { Run(state, true, false); }
void BM_Step200DynamicBodiesWithSensors(benchmark::State& state) { Run(state, false, false); }
void BM_Step200KinematicBodiesWithSensorsBunched(benchmark::State& state) { Run(state, true, true); }
void BM_Step200DynamicBodiesWithSensorsBunched(benchmark::State& state) { Run(state, false, true); }

} // namespace

BENCHMARK(BM_Step200KinematicBodiesWithSensors)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step200DynamicBodiesWithSensors)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step200KinematicBodiesWithSensorsBunched)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step200DynamicBodiesWithSensorsBunched)->Unit(benchmark::kMicrosecond);
