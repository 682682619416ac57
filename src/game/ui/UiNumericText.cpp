/*
 * Animates an integer label from its current value to a target with a per-frame coroutine. Set
 * stores the target and duration, then either shows the value at once or starts Animate, which
 * reads both.
 */
#include "game/ui/UiNumericText.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "game/fx/CrossPlatformVibration.h"

#include <algorithm>

using Veltrano::CrossPlatformVibration;
using Veltrano::VibrationIntensity;

void UiNumericText::Awake() { _label = GetComponent<engine::Label>(); }

void UiNumericText::Show() {
    if (!_label) _label = GetComponent<engine::Label>();
    if (_label) _label->text = prefix + std::to_string(_value) + postfix;
}

void UiNumericText::Set(int value, float animationTime) {
    // Stops the earlier count so that two do not write _value together; the new one starts from
    // the number reached so far.
    StopCoroutine("Animate");
    _targetValue = static_cast<float>(value);
    _animationTime = animationTime;
    // A hidden label cannot run the count; it shows the value at once and counts next time.
    if (animationTime <= 0.0f || !gameObject()->activeInHierarchy()) {
        _value = value;
        Show();
        return;
    }
    StartCoroutine("Animate", Animate());
}

engine::Routine UiNumericText::Animate() {
    const float start = static_cast<float>(_value);
    float elapsed = 0.0f;
    std::int32_t lastVibrated = _value;
    while (elapsed < _animationTime) {
        const float t = std::clamp(elapsed / _animationTime, 0.0f, 1.0f);
        // Truncates toward zero: from 0 to 10 at a quarter of the time, 2.5 shows as 2.
        _value = static_cast<std::int32_t>(start + t * (_targetValue - start));
        // At most one tick per frame, even when the number jumps by several.
        if (haptic && _value != lastVibrated) {
            CrossPlatformVibration::SingleVibration(VibrationIntensity::Selection);
            lastVibrated = _value;
        }
        Show();
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
    // The loop ends before t reaches 1, so the target is set here.
    _value = static_cast<std::int32_t>(_targetValue);
    Show();
    if (haptic) CrossPlatformVibration::SingleVibration(VibrationIntensity::Light);
}
