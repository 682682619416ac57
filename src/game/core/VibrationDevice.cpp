/*
 * Holds the one device in use in a function-local static, created on first use.
 */
#include "game/core/VibrationDevice.h"

namespace Veltrano {

namespace {
std::unique_ptr<VibrationDevice>& Slot() {
    static std::unique_ptr<VibrationDevice> device = std::make_unique<SilentVibrationDevice>();
    return device;
}
} // namespace

VibrationDevice& VibrationDevice::Current() { return *Slot(); }

void VibrationDevice::Install(std::unique_ptr<VibrationDevice> device) {
    // Null brings back the silent device, so Current() can always dereference the slot. The
    // previous device is destroyed here, so don't keep references to it.
    Slot() = device ? std::move(device) : std::make_unique<SilentVibrationDevice>();
}

} // namespace Veltrano
