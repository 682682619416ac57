// Text in the world (damage numbers, coin labels, captions over units), sized in world units.
#pragma once

#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"

#include <string>

namespace engine {

class TextRenderer : public Renderer {
  public:
    std::string text;
    float fontSize = 0.5f; // em size in world units
    Color color = Color::White();
    float outlineWidth = 0.05f; // world units; 0 = none
    Color outlineColor = Color(0.04f, 0.05f, 0.09f, 0.9f);
    TextAlignment alignment = TextAlignment::MiddleCenter; // which point of the text sits on the object
    float wrapWidth = 0.0f;                                // world units; 0 = only '\n' breaks lines

    // Size of the text block in world units (before the transform's scale).
    Vector2 Measure() const;
    void Draw(Painter& painter, const Affine2D& worldToScreen) override;
};

} // namespace engine
