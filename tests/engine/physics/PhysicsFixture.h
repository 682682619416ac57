// Shared scaffolding of the physics tests: an engine with a physics system, shape helpers and a
// component that writes down every trigger callback it gets.
#pragma once

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

constexpr float kStep = 0.02f; // one engine frame of this length runs exactly one fixed step

// Writes "<object> enter|exit <other object>" to a shared log.
struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    std::function<void(Collider&)> onEnter;
    std::function<void(Collider&)> onExit;
    void OnTriggerEnter(Collider& other) override {
        if (log) log->push_back(gameObject()->name() + " enter " + other.gameObject()->name());
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override {
        if (log) log->push_back(gameObject()->name() + " exit " + other.gameObject()->name());
        if (onExit) onExit(other);
    }
};

enum class Kind { Static, Kinematic, Dynamic };

// Whether a captured log line of that level contains the text.
inline bool LogHas(std::string_view text, LogLevel level = LogLevel::Error) {
    for (const LogLine& l : Log::Lines())
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}

class PhysicsTest : public ::testing::Test {
  protected:
    PhysicsTest() : physics(engine.AddSystem<PhysicsSystem>()) { Log::ClearCaptured(); }
    ~PhysicsTest() override {
        LayerMask::ResetNames();
        Physics::ResetLayerCollisions();
    }

    // A box at `pos`; a Dynamic one has gravity off unless the test turns it on.
    GameObject* MakeBox(const std::string& name, Vector3 pos, Vector2 size, Kind kind, bool trigger,
                        Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->SetPosition(pos);
        if (kind != Kind::Static) {
            auto* rb = go->AddComponent<Rigidbody>();
            rb->SetIsKinematic(kind == Kind::Kinematic);
            rb->SetUseGravity(false);
        }
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return go;
    }

    Recorder* Record(GameObject* go) {
        auto* r = go->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }

    // Lines of the log that begin with the object's name.
    std::vector<std::string> LinesOf(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& l : log)
            if (l.rfind(name + " ", 0) == 0) out.push_back(l);
        return out;
    }

    void Steps(int n) { engine.RunFrames(n, kStep); }

    Engine engine;
    PhysicsSystem& physics;
    std::vector<std::string> log;
};

} // namespace physics_test
