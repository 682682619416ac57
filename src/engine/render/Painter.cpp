// Batching of triangles into SDL_RenderGeometry calls, text quads and clip rects.
#include "engine/render/Painter.h"

#include "engine/render/RenderTarget.h"

#include <cmath>
#include <cstddef>
#include <iterator>

namespace engine {

namespace {
// Screen positions in pixels must stay below this in magnitude; DrawTriangles and DrawText skip
// what does not.
constexpr float kMaxCoordinate = 1.0e5f;
}

// Flush hands the vertex array to SDL through a reinterpret_cast, so a difference in layout has to
// fail here at compile time.
static_assert(sizeof(SDL_Vertex) == sizeof(detail::PaintVertex) &&
                  offsetof(SDL_Vertex, color) == offsetof(detail::PaintVertex, color) &&
                  offsetof(SDL_Vertex, tex_coord) == offsetof(detail::PaintVertex, u) &&
                  sizeof(SDL_Color) == sizeof(Color32),
              "the painter's vertex must match SDL_Vertex");

Painter::Painter(detail::RenderTarget* target) : _target(target) {
    // Without a target the size is still a usable reference screen, so callers can lay things out
    // while the drawing methods return early.
    _screen = target ? target->logicalSize() : Vector2(1920.0f, 1080.0f);
    _raster = target ? target->raster() : nullptr;
    // Batches are split by opacity only when SDL's own software renderer does the drawing.
    _splitOpaque = target && !_raster && target->softwareRenderer();
    _screenRect = {Vector2(0.0f), _screen};
    if (_target) {
        detail::PaintBuffers& kept = _target->paintBuffers();
        // The buffers are borrowed from the target and returned by the destructor, so their
        // capacity is reused by the next painter instead of being allocated again. The target must
        // therefore outlive the painter.
        _vertices.swap(kept.vertices);
        _indices.swap(kept.indices);
        _vertices.clear();
        _indices.clear();
        _vertices.reserve(8192);
        _indices.reserve(16384);
    }
}

Painter::~Painter() {
    // Draws the last batch. It has to come before the swap, which gives the queued vertices and
    // indices away.
    Flush();
    if (_target) {
        detail::PaintBuffers& kept = _target->paintBuffers();
        _vertices.swap(kept.vertices);
        _indices.swap(kept.indices);
    }
}

// A batch shares one texture, one blend mode and one clip, so whatever changes any of these
// flushes first. An empty queue costs no draw call.
void Painter::Flush() {
    if (!_target || _indices.empty()) return;
    if (_raster) {
        _raster->DrawTriangles(_vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                               static_cast<int>(_indices.size()));
        ++_drawCalls;
        _vertices.clear();
        _indices.clear();
        return;
    }
    // Blending is switched off only for an untextured batch that DrawTriangles found fully opaque,
    // where it would change nothing. Text always needs it for its soft edges.
    SDL_SetRenderDrawBlendMode(_target->renderer(),
                               _splitOpaque && _opaqueBatch && !_texture ? SDL_BLENDMODE_NONE
                                                                         : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(_target->renderer(), static_cast<SDL_Texture*>(_texture),
                       reinterpret_cast<const SDL_Vertex*>(_vertices.data()),
                       static_cast<int>(_vertices.size()), _indices.data(),
                       static_cast<int>(_indices.size()));
    ++_drawCalls;
    _vertices.clear();
    _indices.clear();
}

void Painter::UseTexture(void* texture) {
    if (texture == _texture) return;
    // The queued triangles belong to the old texture, so they must go out before _texture changes.
    // A null texture means plain coloured triangles.
    Flush();
    _texture = texture;
}

void Painter::DrawMesh(const ShapeMesh& mesh, const Affine2D& toScreen, Color multiply,
                       const Material* material) {
    if (!_target || mesh.empty()) return;
    // Skips a mesh whose mapped bounds miss the clip in force, or the screen when there is none.
    // Both rectangles are in y-up screen pixels here; the flip to y-down comes later, per vertex.
    if (!mesh.bounds().Transformed(toScreen).Overlaps(_clips.empty() ? _screenRect : _clips.back())) return;
    DrawTriangles(mesh.vertices(), mesh.indices(), toScreen, multiply, material);
}

void Painter::DrawTriangles(std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices,
                            const Affine2D& toScreen, Color multiply, const Material* material) {
    if (!_target || indices.empty() || _clipEmpty) return;
    // This may flush and empty the buffers, so it has to happen before base is taken below.
    UseTexture(nullptr);
    // Neighbouring vertices mostly share a colour (a shape is one or two): convert each run once.
    Color lastIn(-1.0f, -1.0f, -1.0f, -1.0f);
    Color32 lastOut;
    auto convert = [&](const Color& in) {
        if (!(in == lastIn)) {
            lastIn = in;
            // The multiply colour goes in before the material, so a full flash hides it and only
            // the alpha still carries it.
            Color c = in * multiply;
            if (material) c = material->Apply(c);
            lastOut = Color32::From(c);
        }
        return lastOut;
    };
    if (_splitOpaque) {
        // Whether the batch must change is known before anything is added to it.
        bool opaque = true;
        // Opacity is judged on the converted 8-bit alpha, and one translucent vertex makes the
        // whole call translucent. The test stops converting at the first one.
        for (const MeshVertex& v : vertices)
            opaque = opaque && convert(v.color).a == 255;
        // Flush reads _opaqueBatch for the triangles already queued, so the flag may change only
        // afterwards.
        if (opaque != _opaqueBatch) Flush();
        _opaqueBatch = opaque;
    }
    // Keeps a batch to about 60000 vertices: with 59990 queued, a mesh of 20 starts a new one. A
    // single larger call is not divided.
    if (_vertices.size() + vertices.size() > 60000) Flush();
    const std::size_t base = _vertices.size();
    _vertices.resize(base + vertices.size());
    Vertex* out = _vertices.data() + base;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vector2 p = toScreen.Apply(vertices[i].position);
        // A runaway transform (NaN, astronomic values) must not reach the rasteriser.
        if (!(std::fabs(p.x) < kMaxCoordinate && std::fabs(p.y) < kMaxCoordinate)) {
            // No index has been added yet, so cutting the vertices back to base leaves the queue
            // as it was and drops the whole call. The negated comparison also catches NaN, which
            // compares false with everything.
            _vertices.resize(base);
            return;
        }
        // Game coordinates have y pointing up and the back ends have it pointing down: on a 1080
        // high screen, y = 100 becomes 980.
        out[i] = {p.x, _screen.y - p.y, convert(vertices[i].color), 0.0f, 0.0f};
    }
    const std::size_t first = _indices.size();
    _indices.resize(first + indices.size());
    int* idx = _indices.data() + first;
    // Indices count from the call's own first vertex and are shifted to its place in the batch:
    // index 2 with base 100 becomes 102.
    for (std::size_t i = 0; i < indices.size(); ++i)
        idx[i] = static_cast<int>(base) + static_cast<int>(indices[i]);
}

void Painter::DrawText(std::string_view text, const TextStyle& style, const Affine2D& toScreen,
                       Vector2 anchor) {
    if (!_target || text.empty() || !(style.size > 0.0f) || style.color.a <= 0.0f || _clipEmpty) return;
    // The vertical scale alone picks the glyph size; an uneven transform stretches the finished
    // image sideways.
    const float pxPerUnit = toScreen.ScaleY();
    if (!(pxPerUnit > 0.0f)) return;
    const float wantedPx = style.size * pxPerUnit;
    if (wantedPx < 2.0f) return; // unreadable anyway
    const int q = Fonts::QuantizeSize(wantedPx);
    // Text is rendered at the snapped size and scaled back to the exact one. If 33 pixels snapped
    // to 32, a size of 33 units would give 33 / 32 = 1.03 units per texel.
    const float unitsPerTexel = style.size / static_cast<float>(q);
    // Any requested outline gets at least one texel, so a thin one does not round away on small
    // text.
    const int outlinePx = style.outlineWidth > 0.0f
                              ? std::max(1, static_cast<int>(std::lround(style.outlineWidth / unitsPerTexel)))
                              : 0;
    // 0, 1 or 2 for left, centre or right. The image needs it because the lines of a block are
    // aligned against each other inside it.
    const int hAlign = static_cast<int>(static_cast<int>(style.alignment) % 3);
    const int wrapPx = style.wrapWidth > 0.0f ? static_cast<int>(style.wrapWidth / unitsPerTexel) : 0;
    const detail::TextTexture* tex = _target->Text(text, q, outlinePx, hAlign, wrapPx);
    if (!tex) return;

    const Vector2 block(static_cast<float>(tex->fill.width) * unitsPerTexel,
                        static_cast<float>(tex->fill.height) * unitsPerTexel);
    // Lower-left corner of the block in local units. A 100 by 40 block aligned UpperCenter at (0,
    // 0) starts at (-50, -40).
    const Vector2 origin(anchor.x - AlignX(style.alignment) * block.x,
                         anchor.y - AlignY(style.alignment) * block.y);
    const Vector2 at = toScreen.Apply(anchor);
    if (!(std::fabs(at.x) < kMaxCoordinate && std::fabs(at.y) < kMaxCoordinate)) return;
    // The outline goes first so the fill covers its inner part. It starts outlinePx texels further
    // left and down, which lines its border up with the fill.
    if (!tex->outline.empty() && style.outlineColor.a > 0.0f) {
        const float o = static_cast<float>(tex->outlinePx) * unitsPerTexel;
        Color oc = style.outlineColor;
        // The outline fades with the text: its 0.9 alpha under text at 0.5 gives 0.45.
        oc.a *= style.color.a;
        Quad(tex->outline, toScreen, origin - Vector2(o, o),
             Vector2(static_cast<float>(tex->outline.width), static_cast<float>(tex->outline.height)) *
                 unitsPerTexel,
             oc);
    }
    Quad(tex->fill, toScreen, origin, block, style.color);
}

void Painter::Quad(const detail::TextImage& image, const Affine2D& toScreen, Vector2 mn, Vector2 size,
                   Color color) {
    const Color32 c = Color32::From(color);
    auto at = [&](Vector2 p, float u, float v) {
        const Vector2 s = toScreen.Apply(p);
        return Vertex{s.x, _screen.y - s.y, c, u, v};
    };
    // Corners run top-left, top-right, bottom-right, bottom-left, with v = 0 at the top of the
    // image. The code below relies on this order for the size and for both triangles.
    const Vertex corners[4] = {at({mn.x, mn.y + size.y}, 0.0f, 0.0f),
                               at({mn.x + size.x, mn.y + size.y}, 1.0f, 0.0f),
                               at({mn.x + size.x, mn.y}, 1.0f, 1.0f), at({mn.x, mn.y}, 0.0f, 1.0f)};
    if (_raster) {
        // Drawn at once, after what is queued, so the order of the frame is kept.
        Flush();
        const detail::CoverageImage coverage = image.view();
        // An upright, unmirrored image can be drawn as a plain rectangle; a rotated, skewed or
        // flipped one goes through two textured triangles.
        if (toScreen.b == 0.0f && toScreen.c == 0.0f && toScreen.a > 0.0f && toScreen.d > 0.0f) {
            _raster->DrawImage(coverage, corners[0].x, corners[0].y, corners[1].x - corners[0].x,
                               corners[3].y - corners[0].y, c);
        } else {
            static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
            _raster->DrawTriangles(corners, 4, kQuad, 6, &coverage);
        }
        ++_drawCalls;
        return;
    }
    // May flush and empty the buffers, so base is read only after it.
    UseTexture(image.texture);
    const int base = static_cast<int>(_vertices.size());
    _vertices.insert(_vertices.end(), std::begin(corners), std::end(corners));
    _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Painter::ApplyClip() {
    if (!_target) return;
    // What is queued was drawn under the previous clip and must go out before the back end's clip
    // changes.
    Flush();
    _clipEmpty = false;
    if (_clips.empty()) {
        if (_raster)
            _raster->SetClip(nullptr);
        else
            SDL_RenderSetClipRect(_target->renderer(), nullptr);
        return;
    }
    const Rect& r = _clips.back();
    // The top edge in y-down pixels comes from max.y: on a 1080 high screen, a clip from y = 100
    // to 300 starts at 780 and is 200 high.
    SDL_Rect sr{static_cast<int>(std::floor(r.min.x)), static_cast<int>(std::floor(_screen.y - r.max.y)),
                static_cast<int>(std::ceil(r.width())), static_cast<int>(std::ceil(r.height()))};
    // SDL reads an empty clip rect as "no clipping", so an empty clip draws nothing instead.
    _clipEmpty = sr.w <= 0 || sr.h <= 0;
    // The back end keeps its former clip here; _clipEmpty is what makes DrawTriangles and DrawText
    // draw nothing until the next ApplyClip.
    if (_clipEmpty) return;
    if (_raster) {
        const detail::PixelRect pr{sr.x, sr.y, sr.w, sr.h};
        _raster->SetClip(&pr);
    } else {
        SDL_RenderSetClipRect(_target->renderer(), &sr);
    }
}

void Painter::PushClip(const Rect& screenRect) {
    // Each entry is stored already cut by the one below it, or by the screen for the first, so the
    // top of the stack alone is the whole clip.
    const Rect clip =
        _clips.empty() ? screenRect.Intersect(_screenRect) : screenRect.Intersect(_clips.back());
    _clips.push_back(clip);
    ApplyClip();
}

void Painter::PopClip() {
    // A pop without a matching push is ignored. Otherwise the entry beneath, or no clip at all,
    // comes back into force.
    if (_clips.empty()) return;
    _clips.pop_back();
    ApplyClip();
}

} // namespace engine
