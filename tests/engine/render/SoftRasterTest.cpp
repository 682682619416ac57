// The offscreen rasteriser: fill rule, clipping and surface bounds, blending maths, and placement
// against what SDL's own software renderer does with the same logical size.
#include "engine/render/SoftRaster.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace engine;
using namespace engine::detail;

namespace {

constexpr std::uint32_t kGuard = 0xDEADBEEFu;

// A surface with a guard border of other memory around it (and a pitch wider than its rows), so a
// write outside the surface shows up as a changed guard pixel.
class Canvas {
  public:
    Canvas(int w, int h, int logicalW = 0, int logicalH = 0) : w(w), h(h), _stride(w + 2 * kBorder) {
        _memory.assign(static_cast<std::size_t>(_stride) * static_cast<std::size_t>(h + 2 * kBorder), kGuard);
        raster.SetTarget(&_memory[static_cast<std::size_t>(kBorder) * _stride + kBorder], w, h, _stride * 4);
        raster.SetLogicalSize(logicalW > 0 ? logicalW : w, logicalH > 0 ? logicalH : h);
        raster.Clear({0, 0, 0, 255});
    }
    // Reading or writing pixels draws what is queued first.
    std::uint32_t& At(int x, int y) {
        raster.Finish();
        return _memory[static_cast<std::size_t>(y + kBorder) * _stride +
                       static_cast<std::size_t>(x + kBorder)];
    }
    bool GuardIntact() {
        raster.Finish();
        for (int y = 0; y < h + 2 * kBorder; ++y)
            for (int x = 0; x < _stride; ++x) {
                const bool inside = x >= kBorder && x < kBorder + w && y >= kBorder && y < kBorder + h;
                if (!inside && _memory[static_cast<std::size_t>(y) * _stride + x] != kGuard) return false;
            }
        return true;
    }
    void Fill(std::uint32_t v) {
        raster.Finish();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                At(x, y) = v;
    }
    void Triangle(Vector2 a, Vector2 b, Vector2 c, Color32 color) {
        const PaintVertex v[3] = {{a.x, a.y, color, 0, 0}, {b.x, b.y, color, 0, 0}, {c.x, c.y, color, 0, 0}};
        const int idx[3] = {0, 1, 2};
        raster.DrawTriangles(v, 3, idx, 3);
    }
    void Rect(float x0, float y0, float x1, float y1, Color32 color) {
        Triangle({x0, y0}, {x1, y0}, {x1, y1}, color);
        Triangle({x0, y0}, {x1, y1}, {x0, y1}, color);
    }
    // Bounding box of the pixels that differ from `background`; w = 0 when none does.
    PixelRect Touched(std::uint32_t background) {
        raster.Finish();
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (At(x, y) != background) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        if (x1 < 0) return {};
        return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }

    const int w, h;
    SoftRaster raster;

  private:
    static constexpr int kBorder = 8;
    int _stride;
    std::vector<std::uint32_t> _memory;
};

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr Color32 kHalfWhite{255, 255, 255, 128};
std::uint32_t Red(std::uint32_t p) { return p & 0xFF; }

int Rounded(double v) { return static_cast<int>(std::floor(v + 0.5)); }
// The blend every channel must follow: out = src*a + dst*(1-a), alpha's source value being 1.
int Expected(int src, int dst, int alpha) {
    const double a = alpha / 255.0;
    return Rounded(src * a + dst * (1.0 - a));
}

} // namespace

// Half-transparent white over black shows coverage: 128 once, more where a pixel was blended twice,
// black where a gap is left between two triangles that share an edge.
TEST(SoftRasterFillRule, SharedEdgesCoverEveryPixelExactlyOnce) {
    struct Case {
        const char* name;
        std::vector<Vector2> polygon; // convex, fanned from its first point
        bool fanFromCentre;
    };
    const std::vector<Case> cases = {
        {"quad split on its diagonal", {{3.3f, 2.7f}, {40.6f, 5.1f}, {37.2f, 30.9f}, {6.1f, 27.4f}}, false},
        {"edges through pixel centres",
         {{10.5f, 4.5f}, {30.5f, 4.5f}, {30.5f, 20.5f}, {10.5f, 20.5f}},
         false},
        {"edges on pixel corners", {{10, 4}, {30, 4}, {30, 20}, {10, 20}}, false},
        {"slivers from a far point", {{0.2f, 0.3f}, {47.9f, 1.1f}, {47.5f, 1.6f}, {0.4f, 0.9f}}, false},
        {"circle fan, many thin slices", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(48, 36);
        std::vector<Vector2> poly = c.polygon;
        Vector2 hub = poly.empty() ? Vector2(0.0f) : poly[0];
        if (c.fanFromCentre) {
            hub = {23.37f, 17.81f};
            for (int i = 0; i < 37; ++i) {
                const float t = static_cast<float>(i) * 6.2831853f / 37.0f + 0.1f;
                poly.push_back(hub + Vector2(std::cos(t), std::sin(t)) * 15.3f);
            }
        }
        const std::size_t n = poly.size();
        if (c.fanFromCentre) {
            for (std::size_t i = 0; i < n; ++i)
                canvas.Triangle(hub, poly[i], poly[(i + 1) % n], kHalfWhite);
        } else {
            for (std::size_t i = 1; i + 1 < n; ++i)
                canvas.Triangle(poly[0], poly[i], poly[i + 1], kHalfWhite);
        }
        // Signed distance of a pixel centre to the outline, positive inside.
        double area = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            area += static_cast<double>(poly[i].x) * poly[(i + 1) % n].y -
                    static_cast<double>(poly[(i + 1) % n].x) * poly[i].y;
        const double winding = area > 0.0 ? 1.0 : -1.0;
        auto inside = [&](double px, double py) {
            double d = std::numeric_limits<double>::max();
            for (std::size_t i = 0; i < n; ++i) {
                const Vector2 a = poly[i], b = poly[(i + 1) % n];
                const double ex = b.x - a.x, ey = b.y - a.y;
                d = std::min(d, winding * ((px - a.x) * ey - (py - a.y) * ex) / -std::hypot(ex, ey));
            }
            return d;
        };
        int once = 0, twice = 0, gaps = 0, outside = 0;
        for (int y = 0; y < canvas.h; ++y)
            for (int x = 0; x < canvas.w; ++x) {
                const std::uint32_t r = Red(canvas.At(x, y));
                const double d = inside(x + 0.5, y + 0.5);
                if (r > 128) ++twice;
                if (d > 1e-3 && r == 0) ++gaps;
                if (d < -1e-3 && r != 0) ++outside;
                if (r == 128) ++once;
            }
        EXPECT_EQ(twice, 0);
        EXPECT_EQ(gaps, 0);
        EXPECT_EQ(outside, 0);
        EXPECT_GT(once, 0);
        EXPECT_TRUE(canvas.GuardIntact());
    }
}

// Runs of one-coloured triangles around one apex are drawn as the polygon they cover: the picture
// must be the one the same triangles give drawn one call each (no fan is found across calls), for
// convex fans of every kind and for those that are not convex polygons, where the triangles are drawn.
TEST(SoftRasterFans, AFanDrawsExactlyTheTrianglesOfIt) {
    struct Case {
        const char* name;
        std::vector<Vector2> ring; // around the hub when closed, else fanned from its first point
        bool closed;
        Vector2 hub;
    };
    auto circle = [](Vector2 c, Vector2 r, int n, float turn, float start = 0.1f) {
        std::vector<Vector2> ring;
        for (int i = 0; i < n; ++i) {
            const float t = start + turn * 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
            ring.push_back(c + Vector2(std::cos(t) * r.x, std::sin(t) * r.y));
        }
        return ring;
    };
    std::vector<Vector2> star;
    for (int i = 0; i < 10; ++i) {
        const float t = 6.2831853f * static_cast<float>(i) / 10.0f, r = i % 2 ? 6.0f : 17.0f;
        star.push_back(Vector2(30.2f, 20.7f) + Vector2(std::cos(t), std::sin(t)) * r);
    }
    // From a point on its outline all the way round it: the first and last points on one ray.
    std::vector<Vector2> spike = circle({30.4f, 20.3f}, {14.0f, 14.0f}, 16, 1.0f, 0.7f);
    spike.front() = Vector2(30.4f, 20.3f) + (spike.front() - Vector2(30.4f, 20.3f)) * 0.5f;
    spike.push_back(Vector2(30.4f, 20.3f) + (spike.front() - Vector2(30.4f, 20.3f)) * 1.8f);
    spike.insert(spike.begin(), Vector2(30.4f, 20.3f));
    const std::vector<Case> cases = {
        {"circle", circle({30.3f, 20.6f}, {14.7f, 14.7f}, 22, 1.0f), true, {30.3f, 20.6f}},
        {"circle the other way round", circle({30.3f, 20.6f}, {14.7f, 14.7f}, 22, -1.0f), true, {30.3f, 20.6f}},
        {"tiny circle", circle({10.5f, 9.5f}, {1.3f, 1.3f}, 12, 1.0f), true, {10.5f, 9.5f}},
        {"flat ellipse that snaps to a sliver", circle({30.0f, 20.5f}, {25.0f, 0.004f}, 24, 1.0f), true,
         {30.0f, 20.5f}},
        {"circle on pixel centres", circle({30.5f, 20.5f}, {10.0f, 10.0f}, 4, 1.0f, 0.0f), true, {30.5f, 20.5f}},
        {"quad", {{3.3f, 2.7f}, {40.6f, 5.1f}, {37.2f, 30.9f}, {6.1f, 27.4f}}, false, {}},
        {"rect on pixel corners", {{10, 4}, {30, 4}, {30, 20}, {10, 20}}, false, {}},
        {"convex polygon fanned from a corner", circle({30.0f, 20.0f}, {20.0f, 12.0f}, 9, 1.0f), false, {}},
        {"not convex (a star round its centre)", star, true, {30.2f, 20.7f}},
        {"not convex (an arrow fanned from its tip)", {{5, 20}, {40, 5}, {30, 20}, {40, 35}}, false, {}},
        {"hub outside the ring", circle({40.0f, 20.0f}, {8.0f, 8.0f}, 14, 1.0f), true, {20.0f, 21.0f}},
        {"ring winding twice", circle({30.0f, 20.0f}, {15.0f, 12.0f}, 21, 2.0f), true, {30.0f, 20.0f}},
        {"fanned from a corner all the way round", spike, false, {}},
        {"half off the surface", circle({2.0f, 3.0f}, {18.0f, 11.0f}, 30, 1.0f), true, {2.0f, 3.0f}},
        {"a vertex that cannot be placed",
         {{5, 5}, {40, 6}, {std::numeric_limits<float>::quiet_NaN(), 30}, {30, 33}, {8, 33}},
         false,
         {}},
    };
    const Color32 colours[] = {{200, 90, 30, 255}, {40, 220, 160, 97}};
    const PixelRect clip{9, 7, 30, 19};
    for (const Case& c : cases) {
        for (const Color32 colour : colours) {
            for (const bool clipped : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.name << (colour.a == 255 ? ", opaque" : ", blended")
                                                << (clipped ? ", clipped" : ""));
                std::vector<PaintVertex> v;
                std::vector<int> idx;
                const int hub = c.closed ? 0 : -1;
                if (c.closed) v.push_back({c.hub.x, c.hub.y, colour, 0, 0});
                for (const Vector2& p : c.ring)
                    v.push_back({p.x, p.y, colour, 0, 0});
                const int n = static_cast<int>(c.ring.size()), first = c.closed ? 1 : 0;
                for (int i = c.closed ? 0 : 1; i + (c.closed ? 0 : 1) < n; ++i) {
                    idx.insert(idx.end(), {c.closed ? hub : 0, first + i, first + (i + 1) % n});
                }
                Canvas fan(64, 44), oneByOne(64, 44);
                for (Canvas* canvas : {&fan, &oneByOne}) {
                    canvas->raster.SetThreads(1);
                    canvas->raster.SetClip(clipped ? &clip : nullptr);
                }
                fan.raster.DrawTriangles(v.data(), static_cast<int>(v.size()), idx.data(),
                                         static_cast<int>(idx.size()));
                for (std::size_t t = 0; t < idx.size(); t += 3)
                    oneByOne.raster.DrawTriangles(v.data(), static_cast<int>(v.size()), &idx[t], 3);
                int differing = 0;
                for (int y = 0; y < fan.h; ++y)
                    for (int x = 0; x < fan.w; ++x)
                        if (fan.At(x, y) != oneByOne.At(x, y)) ++differing;
                EXPECT_EQ(differing, 0);
                EXPECT_TRUE(fan.GuardIntact());
                EXPECT_NE(oneByOne.Touched(kBlack), PixelRect{}) << "the case draws nothing";
            }
        }
    }
}

// A frame's clear is left out when the rect drawn first covers every pixel centre opaquely; the
// picture must be the one with the clear, which a transparent triangle drawn first keeps.
TEST(SoftRasterClear, AClearUnderAnOpaqueRectLeavesTheSamePicture) {
    const Color32 bottom{30, 60, 90, 255}, top{200, 180, 20, 255};
    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        std::vector<int> indices; // into the corners x0y0, x1y0, x1y1, x0y1
        std::uint8_t alpha;
    };
    const std::vector<Case> cases = {
        {"over everything, split on a diagonal", -0.3f, -0.2f, 40.4f, 24.1f, {0, 1, 2, 0, 2, 3}, 255},
        {"over everything, the other diagonal", -5.0f, -5.0f, 45.0f, 30.0f, {1, 2, 3, 1, 3, 0}, 255},
        {"two triangles on one side, not a diagonal", -1, -1, 41, 25, {0, 1, 2, 0, 1, 3}, 255},
        {"a pixel short on the right", -1, -1, 39.4f, 25, {0, 1, 2, 0, 2, 3}, 255},
        {"edges through the first pixel centres", 0.5f, 0.5f, 41, 25, {0, 1, 2, 0, 2, 3}, 255},
        {"translucent", -1, -1, 41, 25, {0, 1, 2, 0, 2, 3}, 200},
    };
    for (const Case& c : cases) {
        for (const bool flat : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (flat ? ", one colour" : ", a gradient"));
            const Color32 low{bottom.r, bottom.g, bottom.b, c.alpha}, high{top.r, top.g, top.b, c.alpha};
            const PaintVertex v[4] = {{c.x0, c.y0, flat ? low : high, 0, 0},
                                      {c.x1, c.y0, flat ? low : high, 0, 0},
                                      {c.x1, c.y1, low, 0, 0},
                                      {c.x0, c.y1, low, 0, 0}};
            Canvas covered(40, 24), kept(40, 24);
            kept.Triangle({1, 1}, {5, 1}, {1, 5}, {255, 255, 255, 0});
            for (Canvas* canvas : {&covered, &kept}) {
                canvas->raster.DrawTriangles(v, 4, c.indices.data(), static_cast<int>(c.indices.size()));
                canvas->Triangle({10, 10}, {20, 12}, {14, 20}, {255, 0, 0, 255});
            }
            int differing = 0;
            for (int y = 0; y < covered.h; ++y)
                for (int x = 0; x < covered.w; ++x)
                    if (covered.At(x, y) != kept.At(x, y)) ++differing;
            EXPECT_EQ(differing, 0);
        }
    }
}

// A pixel belongs to a shape when its centre is inside, or on a top or left edge: rects covering
// whole pixels take exactly those pixels, and one whose edges run through centres takes the top-left
// ones of each shared row and column.
TEST(SoftRasterFillRule, TopLeftRuleOnRects) {
    struct Case {
        float x0, y0, x1, y1;
        PixelRect covered;
    };
    const Case cases[] = {
        {10, 5, 20, 9, {10, 5, 10, 4}},             // whole pixels
        {10.5f, 5.5f, 20.5f, 9.5f, {10, 5, 10, 4}}, // centres on the edges: left/top in, right/bottom out
        {10.49f, 5.49f, 20.51f, 9.51f, {10, 5, 11, 5}},
        {10.51f, 5.51f, 20.49f, 9.49f, {11, 6, 9, 3}},
        {3.2f, 3.2f, 3.4f, 3.4f, {}}, // no centre inside: nothing
        {3.2f, 3.2f, 3.8f, 3.8f, {3, 3, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1);
        Canvas canvas(32, 16);
        canvas.Rect(c.x0, c.y0, c.x1, c.y1, kHalfWhite);
        EXPECT_EQ(canvas.Touched(kBlack), c.covered);
        for (int y = 0; y < canvas.h; ++y)
            for (int x = 0; x < canvas.w; ++x)
                ASSERT_LE(Red(canvas.At(x, y)), 128u) << x << "," << y << " drawn twice";
    }
}

TEST(SoftRasterBounds, OffscreenHugeAndBrokenTrianglesStayInsideTheSurfaceAndClip) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Vector2 a, b, c;
        bool coversClip; // else draws nothing
    };
    const Case cases[] = {
        {"covering everything from far away", {-1.0e6f, -1.0e6f}, {1.0e6f, -1.0e6f}, {0.0f, 1.0e6f}, true},
        {"beyond the fixed-point range", {-3.0e6f, -3.0e6f}, {3.0e6f, -3.0e6f}, {0.0f, 3.0e6f}, false},
        {"entirely to the left", {-500.0f, 0.0f}, {-1.0f, 10.0f}, {-200.0f, 30.0f}, false},
        {"entirely below", {0.0f, 400.0f}, {60.0f, 400.0f}, {30.0f, 1.0e5f}, false},
        {"a NaN vertex", {0.0f, 0.0f}, {nan, 5.0f}, {40.0f, 30.0f}, false},
        {"an infinite vertex", {0.0f, 0.0f}, {inf, 5.0f}, {40.0f, 30.0f}, false},
        {"degenerate: a line", {0.0f, 0.0f}, {20.0f, 20.0f}, {40.0f, 40.0f}, false},
        {"degenerate: a point", {5.5f, 5.5f}, {5.5f, 5.5f}, {5.5f, 5.5f}, false},
    };
    const PixelRect clip{7, 5, 21, 13};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool clipped : {false, true}) {
            Canvas canvas(40, 30);
            canvas.raster.SetClip(clipped ? &clip : nullptr);
            canvas.Triangle(c.a, c.b, c.c, {200, 0, 0, 255});
            canvas.Triangle(c.a, c.b, c.c, {0, 200, 0, 100}); // the blended path too
            const PixelRect expected = !c.coversClip ? PixelRect{} : clipped ? clip : PixelRect{0, 0, 40, 30};
            EXPECT_EQ(canvas.Touched(kBlack), expected) << (clipped ? "clipped" : "whole surface");
            if (c.coversClip) { // every pixel of the clip, not only its corners
                for (int y = expected.y; y < expected.y + expected.h; ++y)
                    for (int x = expected.x; x < expected.x + expected.w; ++x)
                        ASSERT_NE(canvas.At(x, y), kBlack) << x << "," << y;
            }
            EXPECT_TRUE(canvas.GuardIntact());
        }
    }
}

TEST(SoftRasterBounds, BadIndicesAndClipsOutsideTheSurfaceAreHarmless) {
    Canvas canvas(20, 10);
    const PaintVertex v[3] = {
        {0, 0, {255, 0, 0, 255}, 0, 0}, {20, 0, {255, 0, 0, 255}, 0, 0}, {0, 10, {255, 0, 0, 255}, 0, 0}};
    const int bad[] = {0, 1, 3, -1, 0, 1, 0, 1}; // out of range, negative, and a trailing partial triangle
    canvas.raster.DrawTriangles(v, 3, bad, 8);
    EXPECT_EQ(canvas.Touched(kBlack), PixelRect{});
    const PixelRect outside{-50, -50, 500, 500};
    canvas.raster.SetClip(&outside);
    EXPECT_EQ(canvas.raster.clip(), (PixelRect{0, 0, 20, 10}));
    const PixelRect empty{5, 5, 0, 3};
    canvas.raster.SetClip(&empty);
    canvas.Rect(0, 0, 20, 10, {255, 0, 0, 255});
    EXPECT_EQ(canvas.Touched(kBlack), PixelRect{});
    EXPECT_TRUE(canvas.GuardIntact());
}

TEST(SoftRasterBlend, EveryChannelFollowsTheBlendFormula) {
    // The per-pixel maths over every source value, destination value and alpha.
    for (int a = 0; a < 256; ++a)
        for (int s = 0; s < 256; ++s)
            for (int d = 0; d < 256; ++d) {
                const std::uint32_t dst = static_cast<std::uint32_t>(d) * 0x01010101u;
                const std::uint32_t src = static_cast<std::uint32_t>(s) * 0x00010101u;
                const std::uint32_t out = BlendPixel(dst, src, static_cast<std::uint32_t>(a));
                const int want = Expected(s, d, a);
                const int wantA = Expected(255, d, a);
                if (static_cast<int>(out & 0xFF) != want || static_cast<int>((out >> 8) & 0xFF) != want ||
                    static_cast<int>((out >> 16) & 0xFF) != want || static_cast<int>(out >> 24) != wantA) {
                    FAIL() << "s=" << s << " d=" << d << " a=" << a << " got " << std::hex << out;
                }
            }
}

TEST(SoftRasterBlend, SpansOfEveryLengthBlendEachPixelTheSameWay) {
    // Spans of 1 to 11 pixels over a destination whose channels (alpha too) differ pixel by pixel,
    // so the wide path and the per-pixel path must agree with the formula.
    const Color32 colours[] = {{255, 255, 255, 128}, {10, 200, 90, 1}, {250, 3, 77, 254}, {0, 0, 0, 77}};
    for (const Color32 c : colours) {
        for (int len = 1; len <= 11; ++len) {
            Canvas canvas(16, 4);
            for (int x = 0; x < 16; ++x)
                canvas.At(x, 1) =
                    PackPixel({static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(255 - x * 13),
                               static_cast<std::uint8_t>(x * 7 + 30), static_cast<std::uint8_t>(x * 15)});
            const std::vector<std::uint32_t> before = [&] {
                std::vector<std::uint32_t> row;
                for (int x = 0; x < 16; ++x)
                    row.push_back(canvas.At(x, 1));
                return row;
            }();
            canvas.Rect(2.0f, 1.0f, 2.0f + static_cast<float>(len), 2.0f, c);
            for (int x = 0; x < 16; ++x) {
                const std::uint32_t d = before[static_cast<std::size_t>(x)], got = canvas.At(x, 1);
                if (x < 2 || x >= 2 + len) {
                    EXPECT_EQ(got, d) << "outside the span at " << x;
                    continue;
                }
                const int src[4] = {c.r, c.g, c.b, 255};
                for (int ch = 0; ch < 4; ++ch)
                    EXPECT_EQ(static_cast<int>((got >> (8 * ch)) & 0xFF),
                              Expected(src[ch], static_cast<int>((d >> (8 * ch)) & 0xFF), c.a))
                        << "len " << len << " x " << x << " channel " << ch;
            }
        }
    }
}

TEST(SoftRasterBlend, OpaqueStoresTransparentSkipsAndColoursInterpolate) {
    Canvas canvas(64, 64);
    canvas.Fill(0x80402010u);
    canvas.Rect(0, 0, 8, 8, {1, 2, 3, 255});
    EXPECT_EQ(canvas.At(4, 4), 0xFF030201u);
    canvas.Rect(8, 0, 16, 8, {1, 2, 3, 0});
    EXPECT_EQ(canvas.At(12, 4), 0x80402010u);

    // A ramp from red at the left to blue at the right, over the full width, with opaque and
    // translucent ends: the middle is halfway, no channel wraps around at the extremes.
    const PaintVertex ramp[4] = {{0, 16, {255, 0, 0, 255}, 0, 0},
                                 {64, 16, {0, 0, 255, 255}, 0, 0},
                                 {64, 24, {0, 0, 255, 255}, 0, 0},
                                 {0, 24, {255, 0, 0, 255}, 0, 0}};
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    canvas.raster.DrawTriangles(ramp, 4, quad, 6);
    const std::uint32_t mid = canvas.At(32, 20);
    EXPECT_NEAR(static_cast<int>(mid & 0xFF), 126, 3);
    EXPECT_NEAR(static_cast<int>((mid >> 16) & 0xFF), 128, 3);
    EXPECT_GE(canvas.At(0, 20) & 0xFF, 250u);
    EXPECT_LE((canvas.At(0, 20) >> 16) & 0xFF, 5u);
    EXPECT_GE((canvas.At(63, 20) >> 16) & 0xFF, 250u);

    // Alpha fading from 255 to 0 across: the left end is the colour, the right end the destination.
    canvas.Fill(kBlack);
    const PaintVertex fade[4] = {{0, 0, {255, 255, 255, 255}, 0, 0},
                                 {64, 0, {255, 255, 255, 0}, 0, 0},
                                 {64, 8, {255, 255, 255, 0}, 0, 0},
                                 {0, 8, {255, 255, 255, 255}, 0, 0}};
    canvas.raster.DrawTriangles(fade, 4, quad, 6);
    EXPECT_GE(Red(canvas.At(0, 4)), 250u);
    EXPECT_NEAR(static_cast<int>(Red(canvas.At(32, 4))), 126, 4);
    EXPECT_LE(Red(canvas.At(63, 4)), 5u);
    EXPECT_EQ(canvas.At(63, 4) >> 24, 255u) << "alpha of an opaque destination stays opaque";
}

// The letterbox and the clip rect land on the pixels SDL's software renderer gives them for the same
// logical size: compared with SDL itself at sizes wider, narrower and almost as wide as 16:9.
TEST(SoftRasterPlacement, LetterboxAndClipMatchSdl) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{1000, 1000}, {1280, 720}, {1000, 300}, {333, 777},
                          {641, 360},   {500, 283},  {1000, 1001}};
    const SDL_Rect logicalClip{301, 207, 555, 333};
    for (const Size s : sizes) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, s.w, s.h, 32, SDL_PIXELFORMAT_ABGR8888);
        ASSERT_NE(surface, nullptr);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        SDL_RenderSetLogicalSize(sdl, 1920, 1080);
        auto sdlBounds = [&](const SDL_Rect* clip) {
            SDL_RenderSetClipRect(sdl, clip);
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
            SDL_RenderClear(sdl);
            SDL_SetRenderDrawColor(sdl, 255, 255, 255, 255);
            const SDL_FRect everything{-1.0e4f, -1.0e4f, 1.0e5f, 1.0e5f};
            SDL_RenderFillRectF(sdl, &everything);
            SDL_RenderFlush(sdl);
            int x0 = s.w, y0 = s.h, x1 = -1, y1 = -1;
            for (int y = 0; y < s.h; ++y) {
                const auto* row =
                    reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                           static_cast<std::ptrdiff_t>(y) * surface->pitch);
                for (int x = 0; x < s.w; ++x)
                    if (row[x] != kBlack) {
                        x0 = std::min(x0, x);
                        y0 = std::min(y0, y);
                        x1 = std::max(x1, x);
                        y1 = std::max(y1, y);
                    }
            }
            return x1 < 0 ? PixelRect{} : PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
        };
        const PixelRect sdlViewport = sdlBounds(nullptr);
        const PixelRect sdlClip = sdlBounds(&logicalClip);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);

        Canvas canvas(s.w, s.h, 1920, 1080);
        EXPECT_EQ(canvas.raster.viewport(), sdlViewport);
        // The whole logical screen fills exactly the viewport; the bars keep the clear colour.
        canvas.Rect(0, 0, 1920, 1080, {255, 255, 255, 255});
        EXPECT_EQ(canvas.Touched(kBlack), sdlViewport);
        // Anything beyond the logical screen is cut at the viewport, as SDL cuts it.
        canvas.Rect(-5000, -5000, 9000, 9000, {9, 9, 9, 255});
        EXPECT_EQ(canvas.Touched(kBlack), sdlViewport);
        const PixelRect clip{logicalClip.x, logicalClip.y, logicalClip.w, logicalClip.h};
        canvas.raster.SetClip(&clip);
        EXPECT_EQ(canvas.raster.clip(), sdlClip);
        EXPECT_TRUE(canvas.GuardIntact());
    }
}

// Text images are placed and sampled as SDL_RenderCopy does with the same rect, scaled or not, with
// nearest sampling: a screenshot's text has the pixels of SDL's own copy.
TEST(SoftRasterPlacement, ImagesLandWhereSdlCopiesThem) {
    const int tw = 13, th = 7;
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(tw * th));
    for (int i = 0; i < tw * th; ++i)
        coverage[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(i % 5 == 0 ? 0 : 40 + (i * 37) % 216);
    struct Case {
        int w, h;       // surface (logical 1920x1080)
        SDL_FRect rect; // logical
    };
    const Case cases[] = {
        {1920, 1080, {100.7f, 50.2f, 13.0f, 7.0f}},  // one to one at a fractional place
        {1920, 1080, {300.5f, 20.9f, 29.4f, 11.3f}}, // stretched
        {1920, 1080, {-4.5f, -2.2f, 13.0f, 7.0f}},   // cut by the screen's edge
        {1000, 700, {800.3f, 500.6f, 40.0f, 21.0f}}, // letterboxed and scaled down
        {1920, 1080, {60.2f, 300.4f, 1700.0f, 9.0f}}, // wider than the columns kept for a text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.rect.x << "," << c.rect.y);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ABGR8888);
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, tw, th, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(surface && image);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(image->pixels) +
                                                 y * image->pitch)[x] =
                    0x00FFFFFFu | static_cast<std::uint32_t>(coverage[static_cast<std::size_t>(y * tw + x)])
                                      << 24;
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        SDL_RenderSetLogicalSize(sdl, 1920, 1080);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl, image);
        ASSERT_NE(texture, nullptr);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        SDL_SetTextureColorMod(texture, 250, 200, 40);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderCopyF(sdl, texture, nullptr, &c.rect);
        SDL_RenderFlush(sdl);

        Canvas canvas(c.w, c.h, 1920, 1080);
        const CoverageImage view{coverage.data(), tw, th};
        canvas.raster.DrawImage(view, c.rect.x, c.rect.y, c.rect.w, c.rect.h, {250, 200, 40, 255});
        int drawn = 0, mismatched = 0;
        for (int y = 0; y < c.h; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                       static_cast<std::ptrdiff_t>(y) * surface->pitch);
            for (int x = 0; x < c.w; ++x) {
                const std::uint32_t want = row[x], got = canvas.At(x, y);
                if (got != kBlack) ++drawn;
                for (int ch = 0; ch < 3; ++ch) // SDL's blend rounds down; ours to the nearest
                    if (std::abs(static_cast<int>((want >> (8 * ch)) & 0xFF) -
                                 static_cast<int>((got >> (8 * ch)) & 0xFF)) > 2) {
                        ++mismatched;
                        break;
                    }
            }
        }
        EXPECT_GT(drawn, 10);
        EXPECT_EQ(mismatched, 0);
        EXPECT_TRUE(canvas.GuardIntact());
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(image);
        SDL_FreeSurface(surface);
    }
}

// Threads share the rows of a frame out; the picture must not depend on how many there are, with
// overlapping blended shapes, clips that change between calls, text images and a clear mid-queue.
TEST(SoftRasterThreads, PictureIsTheSameForAnyNumberOfThreads) {
    std::vector<std::uint8_t> texels(31 * 9);
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<std::uint8_t>((i * 53) % 256);
    const CoverageImage image{texels.data(), 31, 9};
    auto draw = [&](Canvas& canvas) {
        std::uint32_t seed = 12345;
        auto next = [&](float lo, float hi) {
            seed = seed * 1664525u + 1013904223u;
            return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
        };
        auto byte = [&] { return static_cast<std::uint8_t>(next(0.0f, 255.99f)); };
        canvas.raster.Clear({20, 30, 40, 255});
        std::vector<PaintVertex> v;
        std::vector<int> idx;
        for (int batch = 0; batch < 40; ++batch) {
            v.clear();
            idx.clear();
            const PixelRect clip{static_cast<int>(next(-50, 300)), static_cast<int>(next(-50, 200)),
                                 static_cast<int>(next(0, 400)), static_cast<int>(next(0, 300))};
            canvas.raster.SetClip(batch % 3 == 0 ? &clip : nullptr);
            for (int t = 0; t < 60; ++t) {
                const Vector2 c(next(-40, 360), next(-40, 280));
                const float r = next(0.5f, batch % 5 == 0 ? 200.0f : 12.0f);
                const Color32 col{byte(), byte(), byte(), t % 2 ? static_cast<std::uint8_t>(255) : byte()};
                const int base = static_cast<int>(v.size());
                for (int k = 0; k < 3; ++k) {
                    const Color32 vc = t % 7 == 0 ? Color32{byte(), byte(), byte(), byte()} : col;
                    v.push_back({c.x + next(-r, r), c.y + next(-r, r), vc, next(0, 1), next(0, 1)});
                    idx.push_back(base + k);
                }
            }
            canvas.raster.DrawTriangles(v.data(), static_cast<int>(v.size()), idx.data(),
                                        static_cast<int>(idx.size()), batch % 9 == 4 ? &image : nullptr);
            canvas.raster.DrawImage(image, next(-20, 300), next(-10, 220), next(5, 90), next(3, 40),
                                    {byte(), byte(), byte(), byte()});
            if (batch == 25) canvas.raster.Clear({90, 10, 10, 255});
        }
    };
    // 320x240 is 15 stripes of rows: more threads than stripes is covered too.
    Canvas alone(320, 240);
    alone.raster.SetThreads(1);
    draw(alone);
    for (const int threads : {2, 3, 8, 16}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        Canvas shared(320, 240);
        shared.raster.SetThreads(threads);
        draw(shared);
        int differing = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                if (shared.At(x, y) != alone.At(x, y)) ++differing;
        EXPECT_EQ(differing, 0);
        EXPECT_TRUE(shared.GuardIntact());
    }
    EXPECT_NE(alone.Touched(PackPixel({90, 10, 10, 255})), PixelRect{})
        << "the scene draws over the second clear";
}
