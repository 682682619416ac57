// The player-feedback half of the game test fixtures: a vibration device and a sound manager that
// write down what the game asks of them. Needs an engine alive between Install and Remove.
#pragma once

#include "engine/core/GameObject.h"
#include "game/core/VibrationDevice.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/SoundManager.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace test_support {

class FeedbackRecorder {
  protected:
    void InstallFeedbackRecorders() {
        auto device = std::make_unique<Veltrano::RecordingVibrationDevice>();
        vibration = device.get();
        Veltrano::VibrationDevice::Install(std::move(device));
        Veltrano::CrossPlatformVibration::ResetForTests();
        sound = engine::GameObject::Create("SoundManager")->AddComponent<SoundManager>();
    }
    void RemoveFeedbackRecorders() {
        Veltrano::VibrationDevice::Install(nullptr);
        SoundManager::ResetInstance();
    }

    int Played(SfxType type) const {
        return static_cast<int>(std::count(sound->played().begin(), sound->played().end(), type));
    }
    std::size_t Pulses() const { return vibration->pulses.size(); }

    Veltrano::RecordingVibrationDevice* vibration = nullptr;
    SoundManager* sound = nullptr;
};

} // namespace test_support
