// Tessellation of the vector primitives, polygon triangulation and half-plane clipping (fill amounts).
#include "engine/render/ShapeMesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Turns shapes into coloured triangles held in one vertex list and one index list. An Add method
// opens a primitive with Begin, pushes vertices and indices, and closes it with End, which records
// the vertex range and widens the bounds; SetPrimitiveColor later recolours by that range. Begin
// keeps a single open position, so primitives must not be nested. Polygons pass through
// Triangulate, while round shapes are fans about their centre. ClipHalfPlane works on lists handed
// to it and leaves the mesh alone.
int AutoSegments(float radius) {
    // Grows with the square root of the radius, so large circles do not cost in proportion: radius
    // 4 gives 12 + 20 = 32 segments, and the limit of 64 is reached a little above radius 27. A
    // negative radius counts as 0.
    const int n = static_cast<int>(12.0f + 10.0f * std::sqrt(std::max(radius, 0.0f)));
    return std::clamp(n, 12, 64);
}

// Positive when b lies counter-clockwise of a; the winding and corner tests below rest on this
// sign.
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum, positive for counter-clockwise points: the unit square gives 1, or -1 when listed
// the other way round. j starts at the last point so that the closing edge is included.
float SignedArea(std::span<const Vector2> p) {
    float area = 0.0f;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        area += Cross(p[j], p[i]);
    return area * 0.5f;
}

// Works for either winding, since it asks only whether the three signs disagree. A point on an
// edge gives a zero, which counts as inside.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    const float d1 = Cross(b - a, p - a), d2 = Cross(c - b, p - b), d3 = Cross(a - c, p - c);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}
} // namespace

std::uint32_t ShapeMesh::Begin() {
    _open = static_cast<std::uint32_t>(_vertices.size());
    return _open;
}

// Records the vertices pushed since Begin. A primitive without vertices is recorded too, and takes
// an index like the others.
void ShapeMesh::End() {
    const auto count = static_cast<std::uint32_t>(_vertices.size()) - _open;
    _primitives.push_back({_open, count});
    for (std::uint32_t i = _open; i < _vertices.size(); ++i) {
        const Vector2 p = _vertices[i].position;
        // The first point starts the box; growing it from a zero box would pull the origin into
        // the bounds of a mesh that lies elsewhere.
        if (!_hasBounds) {
            _bounds = {p, p};
            _hasBounds = true;
        } else {
            _bounds.min = glm::min(_bounds.min, p);
            _bounds.max = glm::max(_bounds.max, p);
        }
    }
}

void ShapeMesh::Push(Vector2 p, Color c) { _vertices.push_back({p, c}); }

// Suits convex rings, as the triangles all start at the first point: four points give (0, 1, 2)
// and (0, 2, 3). It does not call Begin or End, so a caller can put several fans into one
// primitive.
void ShapeMesh::Fan(std::span<const Vector2> ring, Color color) {
    const std::uint32_t base = static_cast<std::uint32_t>(_vertices.size());
    for (const Vector2& p : ring)
        Push(p, color);
    for (std::uint32_t i = 1; i + 1 < ring.size(); ++i)
        Tri(base, base + i, base + i + 1);
}

void ShapeMesh::Clear() {
    _vertices.clear();
    _indices.clear();
    _primitives.clear();
    _bounds = {};
    _hasBounds = false;
}

// Gives the whole primitive one colour, which replaces a gradient. Indices follow the order in
// which primitives were closed, and one out of range is ignored.
void ShapeMesh::SetPrimitiveColor(int index, Color color) {
    if (index < 0 || index >= primitiveCount()) return;
    const Primitive& p = _primitives[static_cast<std::size_t>(index)];
    for (std::uint32_t i = 0; i < p.vertexCount; ++i)
        _vertices[p.firstVertex + i].color = color;
}

// Appends to out without clearing it, with indices that count from the start of points. A polygon
// of n points yields n - 2 triangles on both paths; fewer than three points add nothing.
void ShapeMesh::Triangulate(std::span<const Vector2> points, std::vector<std::uint32_t>& out) {
    const std::size_t n = points.size();
    if (n < 3) return;
    // The working list keeps its memory from call to call.
    thread_local std::vector<std::uint32_t> v;
    v.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint32_t>(i);
    if (SignedArea(points) < 0) std::reverse(v.begin(), v.end()); // counter-clockwise from here on

    bool convex = true;
    for (std::size_t i = 0; i < n && convex; ++i) {
        const Vector2 a = points[v[i]], b = points[v[(i + 1) % n]], c = points[v[(i + 2) % n]];
        // With the order made counter-clockwise, a clear right turn marks a dent. The small
        // tolerance lets points on a straight edge pass as convex.
        if (Cross(b - a, c - b) < -1e-9f) convex = false;
    }
    if (convex) {
        for (std::size_t i = 1; i + 1 < n; ++i)
            out.insert(out.end(), {v[0], v[i], v[i + 1]});
        return;
    }
    // Ear clipping; a polygon that crosses itself ends in a fan of what is left rather than a hang.
    std::size_t guard = n * n + 8;
    std::size_t i = 0;
    while (v.size() > 3 && guard-- > 0) {
        const std::size_t m = v.size();
        const std::uint32_t ia = v[(i + m - 1) % m], ib = v[i % m], ic = v[(i + 1) % m];
        const Vector2 a = points[ia], b = points[ib], c = points[ic];
        // An ear must turn strictly left, so dents and straight corners are passed over.
        bool ear = Cross(b - a, c - b) > 1e-12f;
        for (std::size_t k = 0; ear && k < m; ++k) {
            const std::uint32_t q = v[k];
            if (q == ia || q == ib || q == ic) continue;
            // A triangle that holds another remaining corner would cover ground outside the
            // polygon, so it cannot be cut off yet.
            if (InTriangle(points[q], a, b, c)) ear = false;
        }
        if (ear) {
            out.insert(out.end(), {ia, ib, ic});
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i % m));
            // After the erase the same position holds the next corner. Cutting position 4 of 5
            // leaves four corners, and i wraps to 0.
            i = i % v.size();
        } else {
            i = (i + 1) % m;
        }
    }
    // Normally three corners are left here and this adds the last triangle.
    for (std::size_t k = 1; k + 1 < v.size(); ++k)
        out.insert(out.end(), {v[0], v[k], v[k + 1]});
}

ShapeMesh& ShapeMesh::AddPolygon(std::span<const Vector2> points, Color color) {
    const Color one[] = {color};
    return AddPolygon(points, std::span<const Color>(one));
}

ShapeMesh& ShapeMesh::AddPolygon(std::span<const Vector2> points, std::span<const Color> colors) {
    if (points.size() < 3 || colors.empty()) return *this;
    const std::uint32_t base = Begin();
    // The last colour is repeated when there are fewer colours than points: four points with
    // colours A and B become A, B, B, B.
    for (std::size_t i = 0; i < points.size(); ++i)
        Push(points[i], colors[std::min(i, colors.size() - 1)]);
    // Straight into the index list (art rebuilt every frame adds polygons every frame).
    const std::size_t first = _indices.size();
    Triangulate(points, _indices);
    // Triangulate counts from 0, so just the indices added by this call are moved to where the
    // polygon's vertices start: with base 8, index 2 becomes 10.
    for (std::size_t i = first; i < _indices.size(); ++i)
        _indices[i] += base;
    End();
    return *this;
}

ShapeMesh& ShapeMesh::AddRect(Vector2 center, Vector2 size, Color color) {
    const Vector2 h = size * 0.5f;
    const Vector2 pts[] = {center + Vector2(-h.x, -h.y), center + Vector2(h.x, -h.y),
                           center + Vector2(h.x, h.y), center + Vector2(-h.x, h.y)};
    Begin();
    Fan(pts, color);
    End();
    return *this;
}

ShapeMesh& ShapeMesh::AddGradientRect(Vector2 center, Vector2 size, Color bottom, Color top) {
    const Vector2 h = size * 0.5f;
    const Vector2 pts[] = {center + Vector2(-h.x, -h.y), center + Vector2(h.x, -h.y),
                           center + Vector2(h.x, h.y), center + Vector2(-h.x, h.y)};
    // Matches the corner order above, in which the two bottom corners come first.
    const Color cols[] = {bottom, bottom, top, top};
    return AddPolygon(pts, cols);
}

ShapeMesh& ShapeMesh::AddCircle(Vector2 center, float radius, Color color, int segments) {
    return AddEllipse(center, Vector2(radius), color, 0.0f, segments);
}

ShapeMesh& ShapeMesh::AddEllipse(Vector2 center, Vector2 radii, Color color, float rotationDegrees,
                                 int segments) {
    // A segment count of 2 or less cannot enclose an area, so it asks for the automatic count,
    // taken from the larger radius.
    const int n = segments > 2 ? segments : AutoSegments(std::max(radii.x, radii.y));
    const float rot = rotationDegrees * math::Deg2Rad;
    const float cr = engine::fmath::Cos(rot), sr = engine::fmath::Sin(rot);
    const std::uint32_t base = Begin();
    Push(center, color);
    for (int i = 0; i < n; ++i) {
        const float t = 2.0f * math::Pi * static_cast<float>(i) / static_cast<float>(n);
        const Vector2 p(engine::fmath::Cos(t) * radii.x, engine::fmath::Sin(t) * radii.y);
        // Scaled by the radii first and turned afterwards, so the radii lie along the turned axes.
        Push(center + Vector2(p.x * cr - p.y * sr, p.x * sr + p.y * cr), color);
    }
    // The modulo closes the fan: with n = 12 the last triangle joins ring vertex base + 12 back to
    // base + 1.
    for (int i = 0; i < n; ++i)
        Tri(base, base + 1 + static_cast<std::uint32_t>(i),
            base + 1 + static_cast<std::uint32_t>((i + 1) % n));
    End();
    return *this;
}

ShapeMesh& ShapeMesh::AddRoundedRect(Vector2 center, Vector2 size, float radius, Color color,
                                     int cornerSegments) {
    const Vector2 h = glm::abs(size) * 0.5f;
    // Corners may meet but not overlap: a 100x40 panel asked for radius 30 gets 20, which makes
    // its short sides half circles.
    radius = std::clamp(radius, 0.0f, std::min(h.x, h.y));
    if (radius <= 1e-6f) return AddRect(center, size, color);
    const int n = cornerSegments > 0 ? cornerSegments : std::max(3, AutoSegments(radius) / 4);
    // The interface builds its panels' outlines every frame: the list keeps its memory.
    thread_local std::vector<Vector2> ring;
    ring.clear();
    ring.reserve(static_cast<std::size_t>(4 * (n + 1)));
    const Vector2 corners[4] = {{h.x - radius, h.y - radius},
                                {-h.x + radius, h.y - radius},
                                {-h.x + radius, -h.y + radius},
                                {h.x - radius, -h.y + radius}};
    // Corners run counter-clockwise from the top right, and corner k covers the quarter turn from
    // k * 90 degrees. Both ends of a quarter are included, so the step from one corner's last
    // point to the next corner's first is the straight side.
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= n; ++i) {
            const float t =
                (static_cast<float>(k) + static_cast<float>(i) / static_cast<float>(n)) * 0.5f * math::Pi;
            ring.push_back(center + corners[k] +
                           Vector2(engine::fmath::Cos(t), engine::fmath::Sin(t)) * radius);
        }
    }
    const std::uint32_t base = Begin();
    Push(center, color);
    for (const Vector2& p : ring)
        Push(p, color);
    const auto m = static_cast<std::uint32_t>(ring.size());
    for (std::uint32_t i = 0; i < m; ++i)
        Tri(base, base + 1 + i, base + 1 + (i + 1) % m);
    End();
    return *this;
}

ShapeMesh& ShapeMesh::AddLine(Vector2 a, Vector2 b, float width, Color color, bool roundCaps) {
    const Vector2 d = b - a;
    const float len = glm::length(d);
    // Also keeps the division below away from zero. A line without length draws nothing, even with
    // round caps.
    if (len < 1e-9f || width <= 0.0f) return *this;
    // Normal scaled to half the width: from (0, 0) to (10, 0) with width 2 it is (0, 1), giving
    // corners (0, -1), (10, -1), (10, 1) and (0, 1).
    const Vector2 n = Vector2(-d.y, d.x) / len * (width * 0.5f);
    const Vector2 pts[] = {a - n, b - n, b + n, a + n};
    Begin();
    Fan(pts, color);
    End();
    // Each cap is a primitive of its own, so a capped line takes three indices and recolouring it
    // means setting all three.
    if (roundCaps) {
        AddCircle(a, width * 0.5f, color);
        AddCircle(b, width * 0.5f, color);
    }
    return *this;
}

ShapeMesh& ShapeMesh::AddPolyline(std::span<const Vector2> points, float width, Color color, bool closed) {
    if (points.size() < 2 || width <= 0.0f) return *this;
    // A closed line has one more segment, from the last point back to the first: four points give
    // four segments instead of three.
    const std::size_t segs = closed ? points.size() : points.size() - 1;
    Begin();
    for (std::size_t i = 0; i < segs; ++i) {
        const Vector2 a = points[i], b = points[(i + 1) % points.size()];
        const Vector2 d = b - a;
        const float len = glm::length(d);
        // Repeated points have no direction, so their segment is left out while the rest of the
        // line goes on.
        if (len < 1e-9f) continue;
        const Vector2 n = Vector2(-d.y, d.x) / len * (width * 0.5f);
        const Vector2 q[] = {a - n, b - n, b + n, a + n};
        Fan(q, color);
    }
    // Round joins keep bends (ropes, bow strings) free of notches.
    const int joinSegments = std::clamp(AutoSegments(width * 0.5f) / 2, 6, 16);
    // The ends of an open line get no disc and stay square; a closed line has no ends, so its
    // first and last points are joined as well.
    const std::size_t first = closed ? 0 : 1, last = closed ? points.size() : points.size() - 1;
    for (std::size_t i = first; i < last; ++i) {
        // Each disc needs its own base, because the whole line is a single primitive with many
        // vertices before this one.
        const std::uint32_t base = static_cast<std::uint32_t>(_vertices.size());
        Push(points[i], color);
        for (int k = 0; k < joinSegments; ++k) {
            const float t = 2.0f * math::Pi * static_cast<float>(k) / static_cast<float>(joinSegments);
            Push(points[i] + Vector2(engine::fmath::Cos(t), engine::fmath::Sin(t)) * (width * 0.5f), color);
        }
        for (int k = 0; k < joinSegments; ++k)
            Tri(base, base + 1 + static_cast<std::uint32_t>(k),
                base + 1 + static_cast<std::uint32_t>((k + 1) % joinSegments));
    }
    End();
    return *this;
}

ShapeMesh& ShapeMesh::AddArc(Vector2 center, float radius, float width, float startDegrees,
                             float sweepDegrees, Color color, int segments) {
    if (width <= 0.0f || sweepDegrees == 0.0f) return *this;
    sweepDegrees = std::clamp(sweepDegrees, -360.0f, 360.0f);
    const float frac = std::fabs(sweepDegrees) / 360.0f;
    // The automatic count is scaled by the part of the circle covered: radius 4 over 90 degrees
    // gives 32 * 0.25 + 1 = 9.
    const int n = std::max(2, segments > 0 ? segments : static_cast<int>(AutoSegments(radius) * frac + 1.0f));
    // When the width reaches twice the radius the inner edge shrinks to the centre, and the band
    // becomes a filled sector.
    const float r0 = std::max(0.0f, radius - width * 0.5f), r1 = radius + width * 0.5f;
    const std::uint32_t base = Begin();
    for (int i = 0; i <= n; ++i) {
        const float t =
            (startDegrees + sweepDegrees * static_cast<float>(i) / static_cast<float>(n)) * math::Deg2Rad;
        const Vector2 dir(engine::fmath::Cos(t), engine::fmath::Sin(t));
        Push(center + dir * r0, color);
        Push(center + dir * r1, color);
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(n); ++i) {
        // Vertices come in pairs, inner then outer, so k and k + 1 are one spoke and k + 2 and k +
        // 3 the next; two triangles fill the gap. That is why n steps need n + 1 spokes, even for
        // a full circle.
        const std::uint32_t k = base + 2 * i;
        Tri(k, k + 1, k + 3);
        Tri(k, k + 3, k + 2);
    }
    End();
    return *this;
}

// Everything from other becomes a single primitive here, so its parts can no longer be recoloured
// apart. other must be a different mesh, since Push grows the list that the loop would be walking.
ShapeMesh& ShapeMesh::Append(const ShapeMesh& other, const Affine2D& m) {
    if (other.empty()) return *this;
    const std::uint32_t base = Begin();
    for (const MeshVertex& v : other._vertices)
        Push(m.Apply(v.position), v.color);
    for (std::uint32_t i : other._indices)
        _indices.push_back(base + i);
    End();
    return *this;
}

// Keeps the side where dot(n, p) <= d. verts only grows: corners that are cut away stay in it
// unused, and idx alone says what is still drawn.
void ShapeMesh::ClipHalfPlane(std::vector<MeshVertex>& verts, std::vector<std::uint32_t>& idx, Vector2 n,
                              float d) {
    std::vector<std::uint32_t> out;
    out.reserve(idx.size());
    auto lerp = [](const MeshVertex& a, const MeshVertex& b, float t) {
        return MeshVertex{a.position + (b.position - a.position) * t, Color::Lerp(a.color, b.color, t)};
    };
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        const std::uint32_t tri[3] = {idx[t], idx[t + 1], idx[t + 2]};
        float s[3];
        int inside = 0;
        for (int k = 0; k < 3; ++k) {
            s[k] = glm::dot(n, verts[tri[k]].position) - d;
            if (s[k] <= 0.0f) ++inside;
        }
        if (inside == 3) {
            out.insert(out.end(), tri, tri + 3);
            continue;
        }
        if (inside == 0) continue;
        // Cutting a triangle with one line leaves three or four corners, so four places are
        // enough.
        std::uint32_t poly[4];
        int count = 0;
        for (int k = 0; k < 3; ++k) {
            const int j = (k + 1) % 3;
            if (s[k] <= 0.0f) poly[count++] = tri[k];
            if ((s[k] <= 0.0f) != (s[j] <= 0.0f)) {
                // Share of the way from corner k to corner j at which the edge meets the line:
                // distances -1 and 3 give 0.25. The two lie on different sides, so the divisor
                // cannot be zero, and n need not have unit length because its scale cancels out.
                const float f = s[k] / (s[k] - s[j]);
                // Worked out into a local value before the push, which may move the vertices it
                // was read from.
                const MeshVertex v = lerp(verts[tri[k]], verts[tri[j]], f);
                verts.push_back(v);
                poly[count++] = static_cast<std::uint32_t>(verts.size() - 1);
            }
        }
        for (int k = 1; k + 1 < count; ++k)
            out.insert(out.end(), {poly[0], poly[k], poly[k + 1]});
    }
    // Swapped in at the end, because the loop reads the old indices until then.
    idx.swap(out);
}

} // namespace engine
