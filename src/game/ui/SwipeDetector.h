// Turns a horizontal drag of the primary pointer into one swipe per press (the menu's carousel).
#pragma once

#include "engine/util/Event.h"
#include "engine/util/Math.h"
#include "game/core/Singleton.h"

#include <functional>

class SwipeDetector : public Veltrano::Singleton<SwipeDetector> {
  public:
    // Drags shorter than this (screen pixels) are taps.
    static constexpr float MIN_SWIPE_DISTANCE = 65.0f;

    bool Pause = false;

    // Listeners get the unit direction of the swipe. The subscription removes the listener when dropped.
    [[nodiscard]] engine::Subscription RegiesterSwipeListener(std::function<void(engine::Vector2)> listener,
                                                              bool resetCurrentSwipe);
    void RemoveSwipeListener(engine::Subscription& listener) { listener.Reset(); }

    void Update() override;
    void ResetSwipe();
    bool isSwiping() const { return _isSwiping; }

  private:
    engine::Event<engine::Vector2> _onSwipe;
    bool _isSwiping = false;
    engine::Vector2 _currentSwipe{0.0f};
    engine::Vector2 _firstClickPos{0.0f};
    engine::Vector2 _secondClickPos{0.0f};
};
