// 2D affine maps and rectangles used by the painter, the camera and the interface layout.
#pragma once

#include "engine/util/Math.h"

namespace engine {

// x' = a*x + c*y + tx, y' = b*x + d*y + ty (columns (a,b) and (c,d) are the mapped axes).
struct Affine2D {
    // The defaults make the identity map. Braced initialisers list the mapped x axis first, then
    // the mapped y axis, then the translation.
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // (*this) after o.
    Affine2D operator*(const Affine2D& o) const {
        // The right-hand map is applied first, so order matters: Translate({10, 0}) * Scale({2,
        // 2}) takes (1, 0) to (12, 0), while the swapped product takes it to (22, 0).
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float Determinant() const { return a * d - b * c; }
    Affine2D Inverse() const {
        const float det = Determinant();
        // A map that flattens the plane has no inverse. The result is then the all-zero map, which
        // sends every point to the origin, rather than a division by nearly zero.
        if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
        const float inv = 1.0f / det;
        Affine2D r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
        // The translation is undone through the already inverted axes, so r.a to r.d must be set
        // before these two lines.
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    // Length of the mapped x axis, so rotation does not change it and a mirrored map still gives a
    // positive scale.
    float ScaleX() const { return std::sqrt(a * a + b * b); }
    float ScaleY() const { return std::sqrt(c * c + d * d); }

    static Affine2D Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2D Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine2D Rotate(float radians) {
        const float cs = engine::fmath::Cos(radians), sn = engine::fmath::Sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Scales first, then rotates, then translates: the same as Translate * Rotate * Scale with a
    // single sine and cosine.
    static Affine2D TRS(Vector2 t, float radians, Vector2 s) {
        const float cs = engine::fmath::Cos(radians), sn = engine::fmath::Sin(radians);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
    // The x-y part of a 3D transform (the battlefield is drawn orthographically along z).
    static Affine2D FromMatrix(const Matrix4& m) {
        // The first index of m picks the column: 0 and 1 are the mapped axes and 3 is the
        // translation.
        return {m[0][0], m[0][1], m[1][0], m[1][1], m[3][0], m[3][1]};
    }
};

struct Rect {
    Vector2 min{0.0f};
    Vector2 max{0.0f};

    static Rect FromCenter(Vector2 center, Vector2 size) {
        return {center - size * 0.5f, center + size * 0.5f};
    }
    static Rect FromMinSize(Vector2 mn, Vector2 size) { return {mn, mn + size}; }
    Vector2 size() const { return max - min; }
    Vector2 center() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    // All four edges count as inside, and Overlaps likewise accepts rectangles that merely touch.
    bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool Overlaps(const Rect& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y;
    }
    Rect Intersect(const Rect& o) const {
        Rect r{glm::max(min, o.min), glm::min(max, o.max)};
        // Rectangles that do not meet collapse to zero size instead of a negative one: x ranges
        // 0..10 and 20..30 give min 20 and max 10, and max is then raised to 20.
        if (r.max.x < r.min.x) r.max.x = r.min.x;
        if (r.max.y < r.min.y) r.max.y = r.min.y;
        return r;
    }
    // Bounds of this rectangle mapped through m.
    Rect Transformed(const Affine2D& m) const {
        // Under rotation any corner can become an extreme, so all four are mapped. The result is
        // axis-aligned and can be larger than the shape: a unit square turned by 45 degrees gets a
        // box about 1.41 wide.
        const Vector2 p[4] = {m.Apply(min), m.Apply({max.x, min.y}), m.Apply(max), m.Apply({min.x, max.y})};
        Rect r{p[0], p[0]};
        for (const Vector2& q : p) {
            r.min = glm::min(r.min, q);
            r.max = glm::max(r.max, q);
        }
        return r;
    }
};

} // namespace engine
