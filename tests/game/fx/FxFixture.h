// A headless engine with animation, the game's effect templates and an effect manager using the
// game's configuration, plus a recording vibrator.
#pragma once

#include "content/fx/FxTemplates.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/io/Log.h"
#include "engine/util/Random.h"
#include "game/core/VibrationDevice.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/FxLabel.h"
#include "game/fx/FxManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fx_test {

using namespace engine;

// Shared start for the effect tests. The constructor clears the captured log, seeds Random with 99
// and installs a recording device before FxManager is created; the destructor then clears the
// installed device and the FxManager instance, which are static and would otherwise reach the next
// test.
class FxTest : public ::testing::Test {
  protected:
    FxTest() {
        engine.AddSystem<AnimationSystem>();
        Log::ClearCaptured();
        Random::InitState(99);
        auto device = std::make_unique<Veltrano::RecordingVibrationDevice>();
        // Taken before the move, because the unique_ptr is empty afterwards and VibrationDevice
        // holds the ownership.
        vibration = device.get();
        Veltrano::VibrationDevice::Install(std::move(device));
        Veltrano::CrossPlatformVibration::ResetForTests();
        content::RegisterFxTemplates();
        fx = GameObject::Create("Services")->AddComponent<FxManager>();
        fx->fxConfig = content::FxConfig();
        engine.RunFrames(1);
    }
    ~FxTest() override {
        Veltrano::VibrationDevice::Install(nullptr);
        FxManager::ResetInstance();
    }

    // An empty text matches every label found. Callers use front() and back() on the result, so
    // they depend on the search order.
    std::vector<FxLabel*> Labels(const std::string& text = "") const {
        std::vector<FxLabel*> out;
        for (FxLabel* l : FindObjectsOfType<FxLabel>(true))
            if (text.empty() || (l->label && l->label->text == text)) out.push_back(l);
        return out;
    }
    GameObject* Named(const char* name) const { return engine.FindObjectNamed(name); }
    // Advances in steps of 1/60 s, so 0.2 s is about 12 frames.
    void Seconds(float s) { engine.RunSeconds(s, 1.0f / 60.0f); }

    Engine engine;
    FxManager* fx = nullptr;
    Veltrano::RecordingVibrationDevice* vibration = nullptr;
};

} // namespace fx_test
