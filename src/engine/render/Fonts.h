// The game's one typeface (DejaVu Sans Bold) at any pixel size: text measurement that works with every
// back end (including none), and the text style the painter draws with.
#pragma once

#include "engine/render/Color.h"

#include <string>
#include <string_view>

namespace engine {

// Which point of the text block sits at the anchor (or which side of a label's rect it hugs).
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// 0 = left, 0.5 = centre, 1 = right; and 0 = bottom, 0.5 = middle, 1 = top.
inline float AlignX(TextAlignment a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
inline float AlignY(TextAlignment a) { return 1.0f - static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

struct TextStyle {
    float size = 32.0f; // em size in local units
    Color color = Color::White();
    float outlineWidth = 0.0f; // local units; 0 = none
    Color outlineColor = Color(0.04f, 0.05f, 0.09f, 0.9f);
    TextAlignment alignment = TextAlignment::MiddleCenter;
    float wrapWidth = 0.0f; // local units; 0 = break only at '\n'
};

class Fonts {
  public:
    // Uses this font file instead of searching the usual places (call before drawing any text).
    static void SetFontPath(const std::string& path);
    // A font file could be opened; without one, text is measured approximately and not drawn.
    static bool Available();
    static std::string FontPath();

    // Size in pixels of a text block at this em size in pixels ('\n' breaks lines, wrapWidth > 0 wraps
    // words).
    static Vector2 Measure(std::string_view text, float pixelSize, float wrapWidth = 0.0f);
    static float LineHeight(float pixelSize);
    // The text with a line break wherever word wrap within wrapWidth puts one (as drawn and measured):
    // as few lines as fit, evened out, and a paragraph never ends on a lone word while the line above
    // can spare one.
    static std::string Wrap(std::string_view text, float pixelSize, float wrapWidth);
    // Pixel sizes are snapped so animated text reuses a few cached sizes.
    static int QuantizeSize(float pixelSize);
};

} // namespace engine
