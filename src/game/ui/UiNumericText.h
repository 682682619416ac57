// A number label that counts up or down to a new value, with a tick of vibration per step.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Label.h"

#include <cstdint>
#include <string>

class UiNumericText : public engine::Component {
  public:
    std::string prefix;
    std::string postfix;
    bool haptic = true;

    void Awake() override;
    // Counts from the value shown to `value` over `animationTime` seconds of game time (0 = at once).
    void Set(int value, float animationTime);

    std::int32_t value() const { return _value; }
    engine::Label* label() const { return _label.get(); }

  private:
    engine::Routine Animate();
    void Show();

    engine::Ref<engine::Label> _label;
    std::int32_t _value = 0;
    float _targetValue = 0.0f;
    float _animationTime = 0.0f;
};
