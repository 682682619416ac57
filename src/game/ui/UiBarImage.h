// A fill bar that glides to a new fill amount, the bar twin of UiNumericText.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

class UiBarImage : public engine::Component {
  public:
    float hapticDistance = 0.015f;
    bool haptic = true;
    engine::Ref<engine::Image> bar;

    // Fills to `value` (0..1) over `animationTime` seconds of game time (0 = at once).
    void Set(float value, float animationTime);
    float value() const { return _value; }

  private:
    engine::Routine Animate();
    void Show();

    float _value = 0.0f;
    float _targetValue = 0.0f;
    float _animationTime = 0.0f;
};
