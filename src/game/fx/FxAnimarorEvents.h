// Lets animations shake the camera, pulse the vibrator and throw confetti.
#pragma once

#include "engine/core/Component.h"

class FxAnimarorEvents : public engine::Component {
  public:
    void ShakeLVibrateL();
    // A light shake: the medium one is too much for the panels that use it.
    void ShakeMVibrateM();
    void ShakeHVibrateH();
    void PlayConfetti();
    void VibrateMedium();
    void VibrateLight();
    void VibrateSelection();
};
