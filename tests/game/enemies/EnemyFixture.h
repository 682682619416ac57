// Shared scaffolding of the enemy tests: an engine with physics and animation, a sound recorder,
// a recording vibrator and a target that writes down what reaches it.
#pragma once

#include "../../TestSupport/FeedbackRecorder.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/util/Random.h"
#include "game/enemies/BaseTarget.h"
#include "game/enemies/TargetPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace enemies_test {

using namespace engine;

struct RecordedHit {
    int damage;
    float push;
    Vector3 point;
    bool critical;
    int stun;
};

// Has no hit points and never dies, so a test sees the arguments of each call unchanged and in
// order of arrival.
struct RecordingTarget : BaseTarget {
    std::vector<RecordedHit> hits;
    std::vector<float> freezes;
    int fallsOnMe = 0;
    void PerformDamage(int damage, float pushForce, Vector3 damagePoint, bool isCritical,
                       int stunTime) override {
        hits.push_back({damage, pushForce, damagePoint, isCritical, stunTime});
    }
    void Freeze(float duration) override { freezes.push_back(duration); }
    void OnUnitFallOnMe() override { ++fallsOnMe; }
};

class EnemyTest : public ::testing::Test, protected test_support::FeedbackRecorder {
  protected:
    EnemyTest() : physics(engine.AddSystem<PhysicsSystem>()) {
        engine.AddSystem<AnimationSystem>();
        Log::ClearCaptured();
        // A fixed seed makes the random draws repeat from run to run.
        Random::InitState(1234);
        InstallFeedbackRecorders();
    }
    ~EnemyTest() override { RemoveFeedbackRecorders(); }

    // A collider tagged "Target" with a damage point owned by `owner`.
    TargetPoint* MakePoint(const char* name, BaseTarget* owner, Vector3 pos, Vector2 size,
                           Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->SetTag("Target");
        go->transform()->SetPosition(pos);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        auto* tp = go->AddComponent<TargetPoint>();
        tp->target = owner;
        return tp;
    }

    void Frames(int n) { engine.RunFrames(n, 0.02f); }
    // Time moves in steps of 0.02 s, so one second is 50 frames and a margin of 0.1 s around a
    // timer is 5.
    void Seconds(float s) { engine.RunSeconds(s, 0.02f); }

    // Must stay declared above physics: members are initialised in this order, and physics refers
    // to a system that engine creates.
    Engine engine;
    PhysicsSystem& physics;
};

} // namespace enemies_test
