// The hint hand: follows the pointer over the interface and presses ("click") while it is held.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"

class HandTutorial : public engine::Component {
  public:
    engine::Ref<engine::Canvas> parentCanvas;
    engine::Ref<engine::Animator> animator;

    void OnEnable() override;
    void Update() override;

    bool following() const { return _following; }

  private:
    // Until the pointer moves or presses the hand keeps its place in the layout (pointing at the
    // first target), instead of jumping to wherever a pointer that never moved is said to be.
    bool _following = false;
    engine::Vector2 _pointerAtEnable{0.0f};
};
