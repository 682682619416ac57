// Tessellation: triangulated areas, fill clipping and primitive recolouring.
#include "engine/render/ShapeMesh.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {
// Checks tessellated shapes mainly by comparing the summed area of their triangles with the exact
// figure. Each triangle counts as positive whatever its winding, so one that overlaps another or
// lies outside the outline raises the sum, and a gap lowers it. Other tests cover a self-crossing
// outline, clipping by a half plane and recolouring one primitive.
float Area(const ShapeMesh& m) {
    const auto& v = m.vertices();
    const auto& idx = m.indices();
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}
} // namespace

TEST(ShapeMeshTest, ConcavePolygonsCoverExactlyTheirArea) {
    // An L and an arrow head, each in both windings.
    const std::vector<std::vector<Vector2>> shapes = {
        {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}},
        {{0, 0}, {2, 1}, {4, 0}, {2, 4}},
    };
    // The L is 3 x 1 plus 1 x 2, which is 5. The arrow head is a triangle of area 8 less a notch
    // of area 2, which is 6.
    const float areas[] = {5.0f, 6.0f};
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        ShapeMesh m;
        m.AddPolygon(shapes[i], Color::White());
        EXPECT_NEAR(Area(m), areas[i], 1e-4f);
        std::vector<Vector2> reversed(shapes[i].rbegin(), shapes[i].rend());
        ShapeMesh r;
        r.AddPolygon(reversed, Color::White());
        EXPECT_NEAR(Area(r), areas[i], 1e-4f);
    }
}

TEST(ShapeMeshTest, SelfCrossingPolygonEndsWithoutHanging) {
    ShapeMesh m;
    // The first and third edges cross at (1, 1), so no area is expected, only that the call
    // returns with some triangles.
    const Vector2 bowtie[] = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    m.AddPolygon(bowtie, Color::White());
    EXPECT_FALSE(m.empty());
}

TEST(ShapeMeshTest, PrimitiveAreas) {
    ShapeMesh circle, rounded, line, ring;
    circle.AddCircle({0, 0}, 1.0f, Color::White(), 256);
    rounded.AddRoundedRect({5, 5}, {4, 2}, 0.5f, Color::White(), 64);
    line.AddLine({0, 0}, {3, 4}, 0.2f, Color::White());
    ring.AddRing({0, 0}, 1.0f, 0.5f, Color::White(), 256);
    // A 256-sided polygon inside the unit circle falls short of pi by about 0.0003, within the
    // tolerance.
    EXPECT_NEAR(Area(circle), math::Pi, 1e-3f);
    // Each corner loses a square of side 0.5 and keeps a quarter disc, so the four together take
    // off (4 - pi) * 0.25.
    EXPECT_NEAR(Area(rounded), 8.0f - (4.0f - math::Pi) * 0.25f, 2e-3f);
    EXPECT_NEAR(Area(line), 1.0f, 1e-4f);
    // The 0.5 width is centred on radius 1, so the ring runs from 0.75 to 1.25.
    EXPECT_NEAR(Area(ring), math::Pi * (1.25f * 1.25f - 0.75f * 0.75f), 2e-3f);
    EXPECT_NEAR(rounded.bounds().min.x, 3.0f, 1e-4f);
    EXPECT_NEAR(rounded.bounds().max.y, 6.0f, 1e-4f);
}

TEST(ShapeMeshTest, HalfPlaneClipKeepsTheFilledPart) {
    ShapeMesh m;
    m.AddRect({0.5f, 0.5f}, {1, 1}, Color::White()).AddCircle({3, 0}, 0.5f, Color::White(), 128);
    std::vector<MeshVertex> v = m.vertices();
    std::vector<std::uint32_t> idx = m.indices();
    // Clipping changes the copied arrays in place. The unit square keeps a strip 0.3 wide, and the
    // circle starts at x = 2.5.
    ShapeMesh::ClipHalfPlane(v, idx, {1, 0}, 0.3f); // keep x <= 0.3
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    EXPECT_NEAR(area, 0.3f, 1e-4f) << "the circle lies wholly beyond the cut";
}

TEST(ShapeMeshTest, RecolouringOnePrimitiveLeavesTheOthers) {
    ShapeMesh m;
    m.AddCircle({0, 0}, 1, Color::White()).AddRect({2, 0}, {1, 1}, Color::White());
    ASSERT_EQ(m.primitiveCount(), 2);
    // Primitives are numbered from 0 in the order they were added, so 1 is the rect, which owns
    // the last vertices.
    m.SetPrimitiveColor(1, Color::Black());
    EXPECT_EQ(m.vertices().front().color, Color::White());
    EXPECT_EQ(m.vertices().back().color, Color::Black());
}
