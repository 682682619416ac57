// The one drawing interface every renderer and canvas uses: coloured triangles, text and clip rects in
// game screen pixels (origin at the bottom-left of the reference screen), batched into few draw calls.
// Over the none back end it has no target and draws nothing.
#pragma once

#include "engine/render/Fonts.h"
#include "engine/render/Geometry.h"
#include "engine/render/Material.h"
#include "engine/render/ShapeMesh.h"
#include "engine/render/SoftRaster.h"

#include <span>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {
class RenderTarget;
struct TextImage;
} // namespace detail

class Painter {
  public:
    explicit Painter(detail::RenderTarget* target);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    bool active() const { return _target != nullptr; }
    // The reference screen the coordinates refer to.
    Vector2 screenSize() const { return _screen; }

    void DrawMesh(const ShapeMesh& mesh, const Affine2D& toScreen, Color multiply = Color::White(),
                  const Material* material = nullptr);
    void DrawTriangles(std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices,
                       const Affine2D& toScreen, Color multiply = Color::White(),
                       const Material* material = nullptr);
    // The block is placed so that its alignment point sits at `anchor` (local units).
    void DrawText(std::string_view text, const TextStyle& style, const Affine2D& toScreen, Vector2 anchor);

    // Nested clips intersect; rects are in screen pixels.
    void PushClip(const Rect& screenRect);
    void PopClip();

    void Flush();
    int drawCalls() const { return _drawCalls; }

  private:
    using Vertex = detail::PaintVertex;
    void UseTexture(void* texture);
    void ApplyClip();
    void Quad(const detail::TextImage& image, const Affine2D& toScreen, Vector2 mn, Vector2 size, Color color);

    detail::RenderTarget* _target;
    detail::SoftRaster* _raster = nullptr; // the offscreen surface draws here instead of through SDL
    Vector2 _screen;
    Rect _screenRect;
    std::vector<Vertex> _vertices;
    std::vector<int> _indices;
    void* _texture = nullptr;
    std::vector<Rect> _clips;
    bool _clipEmpty = false;
    bool _opaqueBatch = false;
    bool _splitOpaque = false; // opaque triangles go in batches of their own, drawn without blending
    int _drawCalls = 0;
};

} // namespace engine
