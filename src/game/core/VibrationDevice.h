// The device's vibrator behind an interface: the desktop has none by default, a phone build
// plugs its own in, and tests record the pulses.
#pragma once

#include <memory>
#include <vector>

namespace Veltrano {

class VibrationDevice {
public:
    virtual ~VibrationDevice() = default;
    // The platform's default short pulse.
    virtual void Vibrate() = 0;
    virtual void Vibrate(long milliseconds) = 0;
    virtual bool HasVibrator() const = 0;
    virtual void Cancel() = 0;

    // The device in use; a silent one until another is installed.
    static VibrationDevice& Current();
    static void Install(std::unique_ptr<VibrationDevice> device);
};

// Does nothing; stands in where there is no vibrator.
class SilentVibrationDevice : public VibrationDevice {
public:
    void Vibrate() override {}
    void Vibrate(long) override {}
    bool HasVibrator() const override { return false; }
    void Cancel() override {}
};

// Keeps every pulse it is asked for (tests; -1 stands for the default pulse).
class RecordingVibrationDevice : public VibrationDevice {
public:
    void Vibrate() override { pulses.push_back(-1); }
    void Vibrate(long ms) override { pulses.push_back(ms); }
    bool HasVibrator() const override { return true; }
    void Cancel() override { ++cancels; }
    std::vector<long> pulses;
    int cancels = 0;
};

} // namespace Veltrano
