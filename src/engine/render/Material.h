// How a renderer's colours are finished: a tint (for example the frozen look) and a flash toward a colour
// (hit flashes). Swapped per renderer at run time.
#pragma once

#include "engine/render/Color.h"

namespace engine {

struct Material {
    Color tint = Color::White();
    float flash = 0.0f; // 0 = own colours, 1 = flashColor (alpha kept)
    Color flashColor = Color::White();

    static Material Normal() { return {}; }
    static Material Tinted(Color tint) { return {tint, 0.0f, Color::White()}; }

    Color Apply(Color c) const {
        Color t = c * tint;
        if (flash > 0.0f) {
            const float f = math::Clamp01(flash);
            t = {t.r + (flashColor.r - t.r) * f, t.g + (flashColor.g - t.g) * f,
                 t.b + (flashColor.b - t.b) * f, t.a};
        }
        return t;
    }
    bool operator==(const Material&) const = default;
};

} // namespace engine
