// A floating world label (damage numbers, "CRITICAL!", castle damage, coins): shows its text at
// once or after a delay, then plays its animation, whose last frame removes it.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/TextRenderer.h"

#include <string>

class FxLabel : public engine::Component {
  public:
    // The object holding the visible text; hidden while a delayed label waits.
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::TextRenderer> label;
    // Enabled when the label shows; its one state ends in OnAnimationDone.
    engine::Ref<engine::Animator> animator;

    // World units of text height per unit of the callers' size (a size 5 damage number is 0.65 tall).
    static constexpr float kWorldUnitsPerSize = 0.13f;

    void Init(const std::string& msg, engine::Color color, bool randomRotation, int size, float delay);
    void ActivateDelayed();
    void OnAnimationDone();

  private:
    void Show();
};
