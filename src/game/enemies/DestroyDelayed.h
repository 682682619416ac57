// Timed self-removal of debris: armour plates, thrown weapons, shields, flags.
#pragma once

#include "engine/core/Component.h"

class DestroyDelayed : public engine::Component {
  public:
    // True: the removal starts before the first frame. False: it waits for Initialize().
    bool autoDestroy = true;

    void Start() override;
    void Initialize();

    bool scheduled() const { return _scheduled; }
    float delay() const { return _delay; }

    static constexpr float kMinSeconds = 5.0f;
    static constexpr float kMaxSeconds = 8.5f;

  private:
    void Schedule();
    bool _scheduled = false;
    float _delay = 0.0f;
};
