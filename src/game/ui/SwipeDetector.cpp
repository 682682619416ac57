/*
 * Update follows a press from its start point and, once the pointer has moved far enough, sends
 * the unit direction to the subscribers. Releasing earlier discards the press.
 */
#include "game/ui/SwipeDetector.h"

#include "engine/input/Input.h"

#include <glm/geometric.hpp>

engine::Subscription SwipeDetector::RegiesterSwipeListener(std::function<void(engine::Vector2)> listener,
                                                           bool resetCurrentSwipe) {
    engine::Subscription sub;
    if (listener) sub = _onSwipe.Subscribe(std::move(listener));
    if (resetCurrentSwipe) ResetSwipe();
    return sub;
}

void SwipeDetector::ResetSwipe() {
    // Making both points equal leaves no distance behind; _firstClickPos itself is kept until the
    // next press.
    _secondClickPos = _firstClickPos;
    _isSwiping = false;
    _currentSwipe = engine::Vector2(0.0f);
}

void SwipeDetector::Update() {
    if (Pause) return;
    using engine::Input;
    if (Input::GetMouseButtonDown(0)) {
        ResetSwipe();
        _firstClickPos = Input::mousePosition();
        _secondClickPos = _firstClickPos;
        _isSwiping = true;
        _currentSwipe = engine::Vector2(0.0f);
    }
    if (Input::GetMouseButtonUp(0)) {
        ResetSwipe();
        return;
    }
    if (!Input::GetMouseButton(0) || !_isSwiping) return;
    _secondClickPos = Input::mousePosition();
    _currentSwipe = _secondClickPos - _firstClickPos;
    const float length = glm::length(_currentSwipe);
    // A drag of (40, 50) is about 64 pixels long and is ignored; (60, 25) is 65 long and yields
    // about (0.92, 0.38).
    if (length < MIN_SWIPE_DISTANCE) return;
    _currentSwipe = length > 0.0f ? _currentSwipe / length : engine::Vector2(0.0f);
    // Copied because ResetSwipe zeroes _currentSwipe. Listeners run after the reset, so
    // isSwiping() is already false for them.
    const engine::Vector2 direction = _currentSwipe;
    // One swipe per press: the press is forgotten until the pointer goes down again.
    ResetSwipe();
    _onSwipe.Invoke(direction);
}
