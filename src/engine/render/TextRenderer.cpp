// Drawing and measurement of world text.
#include "engine/render/TextRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Painter.h"

namespace engine {

Vector2 TextRenderer::Measure() const {
    // Measured at the pixel size it shows at, so the numbers match what is drawn.
    const Camera* cam = Camera::main();
    const float ppu = cam ? cam->pixelsPerUnit() : 60.0f;
    return Fonts::Measure(text, fontSize * ppu, wrapWidth * ppu) / ppu;
}

void TextRenderer::Draw(Painter& painter, const Affine2D& worldToScreen) {
    if (text.empty() || color.a <= 0.0f) return;
    const Affine2D toScreen = worldToScreen * Affine2D::FromMatrix(transform()->localToWorldMatrix());
    TextStyle style;
    style.size = fontSize;
    style.color = color;
    style.outlineWidth = outlineWidth;
    style.outlineColor = outlineColor;
    style.alignment = alignment;
    style.wrapWidth = wrapWidth;
    painter.DrawText(text, style, toScreen, Vector2(0.0f));
}

} // namespace engine
