/*
 * Turns a vibration strength into a pulse on the current device, provided the player's switch is
 * on. The switch is read from the settings store on first use and then cached in static state
 * shared by all callers; toggling it writes the new value back.
 */
#include "game/fx/CrossPlatformVibration.h"

#include "engine/io/SettingsStore.h"
#include "game/core/VibrationDevice.h"

namespace Veltrano {

void AndroidVibration::Vibrate() { VibrationDevice::Current().Vibrate(); }
void AndroidVibration::Vibrate(long ms) { VibrationDevice::Current().Vibrate(ms); }
void AndroidVibration::Vibrate(const long* pattern, int count, int repeat) {
    // Desktop vibrators have no patterns: play the pattern's pulses once (odd entries vibrate).
    (void)repeat;
    // Starting at index 1 skips the leading pause: {0, 30, 50, 40} asks for pulses of 30 and 40. A
    // null pattern does nothing.
    for (int i = 1; pattern && i < count; i += 2) VibrationDevice::Current().Vibrate(pattern[i]);
}
bool AndroidVibration::HasVibrator() { return VibrationDevice::Current().HasVibrator(); }
void AndroidVibration::Cancel() { VibrationDevice::Current().Cancel(); }

long CrossPlatformVibration::PulseLength(VibrationIntensity feedback) {
    switch (feedback) {
    case VibrationIntensity::Selection: return 20;
    case VibrationIntensity::Light: return 30;
    case VibrationIntensity::Medium: return 40;
    case VibrationIntensity::Heavy: return 55;
    }
    return 0;
}

void CrossPlatformVibration::Initialize() {
    // With nothing stored the switch is on; a stored value other than 1 reads as off.
    _isEnabled = engine::SettingsStore::Main().GetInt(KEY, 1) == 1;
    _initialized = true;
}

bool CrossPlatformVibration::IsEnabled() {
    if (!_initialized) Initialize();
    return _isEnabled;
}

void CrossPlatformVibration::SingleVibration(VibrationIntensity feedback) {
    if (!_initialized) Initialize();
    if (_isEnabled) AndroidVibration::Vibrate(PulseLength(feedback));
}

bool CrossPlatformVibration::TurnOnOffVibration() {
    if (!_initialized) Initialize();
    _isEnabled = !_isEnabled;
    engine::SettingsStore::Main().SetInt(KEY, _isEnabled ? 1 : 0);
    return _isEnabled;
}

void CrossPlatformVibration::ResetForTests() {
    // Clearing this flag makes the next query read the store again, which replaces the value set
    // below.
    _initialized = false;
    _isEnabled = true;
}

} // namespace Veltrano
