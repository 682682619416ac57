/*
 * Checks that vibration requests reach the device as pulses of the expected lengths, and that the
 * stored setting and an animator component's mute flag hold them back. The fixture empties the
 * settings store and installs a recording device before a test, then undoes both afterwards. Tests
 * send requests through the static vibration class or the component and read the recorded pulses.
 */
#include "engine/core/Engine.h"
#include "engine/io/SettingsStore.h"
#include "game/core/VibrationDevice.h"
#include "game/fx/CrossPlatformVibration.h"

#include <gtest/gtest.h>

using namespace Veltrano;

class VibrationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::SettingsStore::Main().DeleteAll();
        CrossPlatformVibration::ResetForTests();
        auto d = std::make_unique<RecordingVibrationDevice>();
        // The raw pointer must be taken before the move, since Install takes over ownership. It is
        // usable only until TearDown replaces the device.
        device = d.get();
        VibrationDevice::Install(std::move(d));
    }
    void TearDown() override {
        VibrationDevice::Install(nullptr);
        CrossPlatformVibration::ResetForTests();
        engine::SettingsStore::Main().DeleteAll();
    }
    RecordingVibrationDevice* device = nullptr;
};

TEST_F(VibrationTest, PulsesByStrengthWhenNothingIsStored) {
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Heavy);
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Selection);
    // A strength cast from the number 7 still reaches the device, as a pulse of 0.
    CrossPlatformVibration::SingleVibration(static_cast<VibrationIntensity>(7));
    EXPECT_EQ(device->pulses, (std::vector<long>{55, 20, 0}));
}

TEST_F(VibrationTest, StoredOffSilencesAndToggleStoresOn) {
    engine::SettingsStore::Main().SetInt(CrossPlatformVibration::KEY, 0);
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Medium);
    EXPECT_TRUE(device->pulses.empty());
    // The toggle returns the new state, so going from the stored 0 to on gives true and writes 1.
    EXPECT_TRUE(CrossPlatformVibration::TurnOnOffVibration());
    EXPECT_EQ(engine::SettingsStore::Main().GetInt(CrossPlatformVibration::KEY), 1);
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Light);
    EXPECT_EQ(device->pulses, (std::vector<long>{30}));
}

TEST_F(VibrationTest, AnyStoredValueOtherThanOneMeansOff) {
    engine::SettingsStore::Main().SetInt(CrossPlatformVibration::KEY, 2);
    EXPECT_FALSE(CrossPlatformVibration::IsEnabled());
}

TEST_F(VibrationTest, MutedAnimatorEventsIgnoreTheirPulses) {
    engine::Engine e;
    auto* events = engine::GameObject::Create("rig")->AddComponent<AnimatorHapticEvents>();
    events->mute = true;
    events->HapticHeavy();
    EXPECT_TRUE(device->pulses.empty());
    // The muted heavy pulse is dropped, not queued: after unmuting, only the medium pulse of 40 is
    // recorded.
    events->mute = false;
    events->HapticMedium();
    EXPECT_EQ(device->pulses, (std::vector<long>{40}));
}
