// Images and labels: their geometry, fill clipping, text placement and hit shapes.
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/render/Painter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

namespace {
// One mesh is shared by all calls and cleared on each, so a caller must copy the result out before
// the next call.
ShapeMesh& Scratch() {
    static ShapeMesh mesh;
    mesh.Clear();
    return mesh;
}

// Cuts finished triangles down to the filled part. The clip calls use the rule that points with
// dot(normal, p) <= limit stay. For x from 10 to 110 and a fill of 0.25, origin 0 has limit 35 and
// keeps 10 to 35; origin 1 uses the negated normal with limit -85 and keeps 85 to 110.
void Fill(const Image& img, const Rect& rect, std::vector<MeshVertex>& v, std::vector<std::uint32_t>& idx) {
    const float f = math::Clamp01(img.fillAmount);
    if (f >= 1.0f) return;
    if (f <= 0.0f) {
        // Without indices nothing is drawn; the vertices may stay.
        idx.clear();
        return;
    }
    switch (img.fillMethod) {
    case FillMethod::Horizontal:
        if (img.fillOrigin == 1)
            ShapeMesh::ClipHalfPlane(v, idx, {-1, 0}, -(rect.max.x - f * rect.width()));
        else
            ShapeMesh::ClipHalfPlane(v, idx, {1, 0}, rect.min.x + f * rect.width());
        return;
    case FillMethod::Vertical:
        if (img.fillOrigin == 1)
            ShapeMesh::ClipHalfPlane(v, idx, {0, -1}, -(rect.max.y - f * rect.height()));
        else
            ShapeMesh::ClipHalfPlane(v, idx, {0, 1}, rect.min.y + f * rect.height());
        return;
    case FillMethod::Radial360: {
        static const Vector2 starts[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        // An origin outside 0 to 3 is clamped, so it cannot read past the table.
        const Vector2 u = starts[std::clamp(img.fillOrigin, 0, 3)];
        // r: the direction the sweep turns toward first; e: where it ends.
        const Vector2 r = img.fillClockwise ? Vector2(u.y, -u.x) : Vector2(-u.y, u.x);
        const float a = f * 2.0f * math::Pi;
        const Vector2 e = u * engine::fmath::Cos(a) + r * engine::fmath::Sin(a);
        const Vector2 re = img.fillClockwise ? Vector2(e.y, -e.x) : Vector2(-e.y, e.x);
        const Vector2 c = rect.center();
        // Up to half a turn the sector is where two half planes overlap. Clockwise from origin 0
        // with a fill of 0.25, r is (1, 0) and re is (0, -1), which leaves the quarter with x and
        // y above the centre.
        if (a <= math::Pi) {
            ShapeMesh::ClipHalfPlane(v, idx, -r, -glm::dot(r, c));
            ShapeMesh::ClipHalfPlane(v, idx, re, glm::dot(re, c));
            return;
        }
        // Past half way: the whole first half plus the part of the second half before the end.
        std::vector<std::uint32_t> second = idx;
        // Both index lists share v, so this relies on a clip leaving the vertices already in v
        // where they are. At 0.75 clockwise from origin 0, the first list keeps the half right of
        // the centre and the second adds the quarter where x and y are below it.
        ShapeMesh::ClipHalfPlane(v, idx, -r, -glm::dot(r, c));
        ShapeMesh::ClipHalfPlane(v, second, r, glm::dot(r, c));
        ShapeMesh::ClipHalfPlane(v, second, re, glm::dot(re, c));
        idx.insert(idx.end(), second.begin(), second.end());
        return;
    }
    }
}
} // namespace

// Builds white geometry in the node's own frame; the colour is applied when drawing. The outputs
// are cleared first, so an empty rect gives empty lists.
void Image::BuildGeometry(const Rect& rect, std::vector<MeshVertex>& v,
                          std::vector<std::uint32_t>& idx) const {
    v.clear();
    idx.clear();
    const Vector2 size = rect.size();
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    ShapeMesh& m = Scratch();
    switch (shape) {
    case ImageShape::Rect:
        m.AddRect(rect.center(), size, Color::White());
        break;
    case ImageShape::RoundedRect:
        m.AddRoundedRect(rect.center(), size, cornerRadius, Color::White());
        break;
    case ImageShape::Circle:
        m.AddEllipse(rect.center(), size * 0.5f, Color::White());
        break;
    case ImageShape::Polygon: {
        // Points are fractions of the rect: (0.5, 1) in a rect at (10, 20) sized 100x40 lands on
        // (60, 60). The Mesh shape is scaled and moved in the same way.
        std::vector<Vector2> pts;
        pts.reserve(polygon.size());
        for (const Vector2& p : polygon)
            pts.push_back(rect.min + p * size);
        m.AddPolygon(pts, Color::White());
        break;
    }
    case ImageShape::Mesh:
        m.Append(mesh, Affine2D::TRS(rect.min, 0.0f, size));
        break;
    }
    v = m.vertices();
    idx = m.indices();
    Fill(*this, rect, v, idx);
}

void Image::Render(Painter& painter, const Affine2D& toScreen, const Rect& rect, Color tint) {
    const Color c = color * tint;
    if (c.a <= 0.0f) return;
    // Kept between calls to reuse their memory; the next Render of an image overwrites them.
    static std::vector<MeshVertex> verts;
    static std::vector<std::uint32_t> idx;
    BuildGeometry(rect, verts, idx);
    painter.DrawTriangles(verts, idx, toScreen, c);
}

bool Image::HitTest(Vector2 local, const Rect& rect) const {
    if (!rect.Contains(local)) return false;
    // Other shapes accept their whole rect, cut corners and unfilled parts included.
    if (shape != ImageShape::Circle) return true;
    const Vector2 half = rect.size() * 0.5f;
    if (half.x <= 0.0f || half.y <= 0.0f) return false;
    // Scales the ellipse to a unit circle. In a 200x100 rect centred on (100, 50), the point (190,
    // 90) gives (0.9, 0.8) with squared length 1.45 and misses.
    const Vector2 d = (local - rect.center()) / half;
    return glm::dot(d, d) <= 1.0f;
}

Vector2 Label::preferredSize() const {
    const Vector2 s = Fonts::Measure(text, fontSize);
    // The outline adds its width on both sides; empty text gets no such margin.
    return text.empty() ? s : s + Vector2(2.0f * outlineWidth);
}

Vector2 Label::TextAnchor(const Rect& rect) const {
    // The outline is part of the text: a label hugging an edge keeps its outline inside the rect too.
    const float o = std::max(0.0f, outlineWidth);
    const float ax = AlignX(alignment), ay = AlignY(alignment);
    // With x from 0 to 200 and an outline of 4, a fraction of 0 gives 4, 0.5 gives 100 and 1 gives
    // 196.
    return {math::LerpUnclamped(rect.min.x + o, rect.max.x - o, ax),
            math::LerpUnclamped(rect.min.y + o, rect.max.y - o, ay)};
}

void Label::Render(Painter& painter, const Affine2D& toScreen, const Rect& rect, Color tint) {
    if (text.empty()) return;
    TextStyle style;
    style.size = fontSize;
    style.color = color * tint;
    style.outlineWidth = outlineWidth;
    style.outlineColor = outlineColor;
    style.alignment = alignment;
    style.wrapWidth = wordWrap ? rect.width() : 0.0f;
    painter.DrawText(text, style, toScreen, TextAnchor(rect));
}

} // namespace engine
