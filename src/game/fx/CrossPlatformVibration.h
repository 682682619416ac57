// Vibration pulses by strength, behind the player's switch kept in the settings store.
#pragma once

#include "engine/core/Component.h"

namespace Veltrano {

enum class VibrationIntensity : int { Selection = 0, Light = 1, Medium = 2, Heavy = 3 };

// The device's vibrator (the phone's service; the desktop's is whatever VibrationDevice holds).
class AndroidVibration {
public:
    static void Vibrate();
    static void Vibrate(long milliseconds);
    static void Vibrate(const long* pattern, int count, int repeat);
    static bool HasVibrator();
    static void Cancel();
};

class CrossPlatformVibration {
public:
    static constexpr const char* KEY = "ZUN_VibrationEnabled";

    static bool IsEnabled();
    static void SingleVibration(VibrationIntensity feedback);
    // Toggles the switch, stores it and returns the new state.
    static bool TurnOnOffVibration();
    // Pulse length in milliseconds for a strength (0 for an unknown one).
    static long PulseLength(VibrationIntensity feedback);

    // Forgets the switch so it is read again (tests, "reset all data").
    static void ResetForTests();

private:
    static void Initialize();
    static inline bool _isEnabled = true;
    static inline bool _initialized = false;
};

// The iOS haptic engine: inert outside iOS, and nothing in the game calls it.
class HapticManager {
public:
    enum class NotificationFeedback { Success = 0, Warning = 1, Error = 2 };
    enum class ImpactFeedback { Light = 0, Medium = 1, Heavy = 2 };
    static void Notification(NotificationFeedback) {}
    static void Impact(ImpactFeedback) {}
    static void Selection() {}
    static bool IsSupported() { return false; }
};

// Lets animations pulse; a muted receiver ignores its events.
class AnimatorHapticEvents : public engine::Component {
public:
    bool mute = false;
    void HapticSelection() { Pulse(VibrationIntensity::Selection); }
    void HapticLight() { Pulse(VibrationIntensity::Light); }
    void HapticMedium() { Pulse(VibrationIntensity::Medium); }
    void HapticHeavy() { Pulse(VibrationIntensity::Heavy); }

private:
    void Pulse(VibrationIntensity v) {
        if (!mute) CrossPlatformVibration::SingleVibration(v);
    }
};

} // namespace Veltrano
