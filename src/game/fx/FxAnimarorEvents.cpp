// Animation-event receivers for shakes, pulses and confetti.
#include "game/fx/FxAnimarorEvents.h"

#include "game/core/CameraController.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/FxManager.h"

using Veltrano::CrossPlatformVibration;
using Veltrano::VibrationIntensity;

// The pulse obeys the player's vibration switch but the shake does not, so with vibration off the
// camera still moves.
void FxAnimarorEvents::ShakeLVibrateL() {
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Light);
    FxManager::ShakeCamera(ShakeType::Light);
}

void FxAnimarorEvents::ShakeMVibrateM() {
    // Only the pulse is stronger than in the light variant: 40 ms against 30 ms.
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Medium);
    FxManager::ShakeCamera(ShakeType::Light);
}

void FxAnimarorEvents::ShakeHVibrateH() {
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Heavy);
    FxManager::ShakeCamera(ShakeType::Heavy);
}

void FxAnimarorEvents::PlayConfetti() {
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Heavy);
    // The pulse does not depend on a manager: when none is found the confetti and its sound are
    // skipped, but the vibration has already been requested.
    if (FxManager* fx = FxManager::Find()) fx->PlayConfettiFx();
}

void FxAnimarorEvents::VibrateMedium() {
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Medium);
}
void FxAnimarorEvents::VibrateLight() { CrossPlatformVibration::SingleVibration(VibrationIntensity::Light); }
void FxAnimarorEvents::VibrateSelection() {
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Selection);
}
