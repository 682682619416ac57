// Internal: the offscreen target's own rasteriser. Fills the painter's triangles span by span into a
// 32-bit surface, blending as SDL_BLENDMODE_BLEND does, inside the logical-size viewport SDL would use.
#pragma once

#include "engine/render/Color.h"

#include <cstdint>

namespace engine::detail {

// Laid out as SDL_Vertex, so the window target hands the same buffer to SDL.
struct PaintVertex {
    float x, y; // reference screen pixels, y down
    Color32 color;
    float u, v;
};

// Coverage per texel of a text image (text is rendered white and tinted when drawn).
struct CoverageImage {
    const std::uint8_t* texels = nullptr;
    int width = 0, height = 0;
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

class SoftRaster {
  public:
    // 32-bit pixels whose value holds A in the top byte (SDL_PIXELFORMAT_ABGR8888); pitch in bytes.
    void SetTarget(void* pixels, int width, int height, int pitch);
    // Scales the logical screen to fit and centres it between bars, as SDL_RenderSetLogicalSize does.
    void SetLogicalSize(int logicalW, int logicalH);
    PixelRect viewport() const { return _viewport; }
    float scale() const { return _scale; }

    // In logical pixels, as SDL_RenderSetClipRect takes it; nullptr clips to the viewport only.
    void SetClip(const PixelRect* logical);
    PixelRect clip() const { return {_clipX0, _clipY0, _clipX1 - _clipX0, _clipY1 - _clipY0}; }

    // The whole surface, bars included, opaque.
    void Clear(Color32 c);
    // Indexed triangles in logical pixels. Indices outside the vertices are skipped. With an image,
    // u and v (0..1) sample its coverage, which scales the vertex colour's alpha.
    void DrawTriangles(const PaintVertex* vertices, int vertexCount, const int* indices, int indexCount,
                       const CoverageImage* image = nullptr);

    // An upright image stretched over a rect in logical pixels, placed and sampled as SDL_RenderCopy
    // does: the rect is cut to whole pixels, each pixel takes the texel under its centre.
    void DrawImage(const CoverageImage& image, float x, float y, float w, float h, Color32 color);

  private:
    void Triangle(const PaintVertex& a, const PaintVertex& b, const PaintVertex& c, const CoverageImage* image);
    std::uint32_t* Row(int y) const {
        return reinterpret_cast<std::uint32_t*>(_pixels + static_cast<std::ptrdiff_t>(y) * _pitch);
    }

    std::uint8_t* _pixels = nullptr;
    int _width = 0, _height = 0, _pitch = 0;
    PixelRect _viewport;
    float _scale = 1.0f;
    int _clipX0 = 0, _clipY0 = 0, _clipX1 = 0, _clipY1 = 0; // output pixels, exclusive max
};

// out = src*a + dst*(1-a) per channel, alpha included (its source value counting as 1), rounded to
// the nearest 8-bit value. src's alpha byte is ignored.
std::uint32_t BlendPixel(std::uint32_t dst, std::uint32_t src, std::uint32_t alpha);
inline std::uint32_t PackPixel(Color32 c) {
    return static_cast<std::uint32_t>(c.r) | static_cast<std::uint32_t>(c.g) << 8 |
           static_cast<std::uint32_t>(c.b) << 16 | static_cast<std::uint32_t>(c.a) << 24;
}

} // namespace engine::detail
