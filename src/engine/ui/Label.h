// Interface text (DejaVu Sans Bold) placed in its rect by alignment, white with a dark outline by default.
#pragma once

#include "engine/render/Fonts.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

class Label : public Graphic {
  public:
    Label() { raycastTarget = false; }

    std::string text;
    float fontSize = 36.0f; // em size in reference pixels
    TextAlignment alignment = TextAlignment::MiddleCenter;
    float outlineWidth = 3.0f; // reference pixels; 0 = none
    Color outlineColor = Color(0.04f, 0.05f, 0.09f, 0.9f);
    bool wordWrap = false; // wrap at the rect's width

    // Size the text needs, in reference pixels.
    Vector2 preferredSize() const;
    // The point of the rect the text block is aligned to (inset by the outline).
    Vector2 TextAnchor(const Rect& rect) const;

    void Render(Painter& painter, const Affine2D& toScreen, const Rect& rect, Color tint) override;
};

} // namespace engine
