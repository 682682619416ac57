/*
 * Set either jumps to the new fill or starts Animate, which moves _value towards the target frame
 * by frame while Show copies it to the image.
 */
#include "game/ui/UiBarImage.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "game/fx/CrossPlatformVibration.h"

#include <algorithm>
#include <cmath>

using Veltrano::CrossPlatformVibration;
using Veltrano::VibrationIntensity;

void UiBarImage::Show() {
    if (bar) bar->fillAmount = _value;
}

void UiBarImage::Set(float value, float animationTime) {
    StopCoroutine("Animate");
    _targetValue = value;
    _animationTime = animationTime;
    // An inactive object gets the final value directly instead of a coroutine.
    if (animationTime <= 0.0f || !gameObject()->activeInHierarchy()) {
        _value = value;
        Show();
        return;
    }
    StartCoroutine("Animate", Animate());
}

engine::Routine UiBarImage::Animate() {
    // Starting from the current value lets a new Set take over mid-glide without a jump. From 0.2
    // to 0.8 over 2 s, the bar stands at 0.35 after 0.5 s.
    const float start = _value;
    float elapsed = 0.0f;
    float lastVibrated = _value;
    while (elapsed < _animationTime) {
        const float t = std::clamp(elapsed / _animationTime, 0.0f, 1.0f);
        _value = start + t * (_targetValue - start);
        // Pulses are spaced by distance travelled, not by frames.
        if (haptic && std::fabs(_value - lastVibrated) > hapticDistance) {
            CrossPlatformVibration::SingleVibration(VibrationIntensity::Selection);
            lastVibrated = _value;
        }
        Show();
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
    // The loop ends without drawing t = 1, so the exact target is set here.
    _value = _targetValue;
    Show();
    if (haptic) CrossPlatformVibration::SingleVibration(VibrationIntensity::Light);
}
