// Vector shapes tessellated into coloured triangles in local space: the geometry of every ShapeRenderer,
// interface image and particle.
#pragma once

#include "engine/render/Color.h"
#include "engine/render/Geometry.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

struct MeshVertex {
    Vector2 position{0.0f};
    Color color;
};

class ShapeMesh {
  public:
    // Every Add* tessellates at once and returns the mesh, so shapes are built by chaining.
    // segments = 0 picks a count from the size.
    ShapeMesh& AddPolygon(std::span<const Vector2> points, Color color);
    // One colour per point (gradients); missing colours repeat the last one.
    ShapeMesh& AddPolygon(std::span<const Vector2> points, std::span<const Color> colors);
    ShapeMesh& AddRect(Vector2 center, Vector2 size, Color color);
    ShapeMesh& AddGradientRect(Vector2 center, Vector2 size, Color bottom, Color top);
    ShapeMesh& AddCircle(Vector2 center, float radius, Color color, int segments = 0);
    ShapeMesh& AddEllipse(Vector2 center, Vector2 radii, Color color, float rotationDegrees = 0.0f,
                          int segments = 0);
    ShapeMesh& AddRoundedRect(Vector2 center, Vector2 size, float radius, Color color,
                              int cornerSegments = 0);
    ShapeMesh& AddLine(Vector2 a, Vector2 b, float width, Color color, bool roundCaps = false);
    ShapeMesh& AddPolyline(std::span<const Vector2> points, float width, Color color, bool closed = false);
    // A band of the given width along a circle, from startDegrees (0 = +x, counter-clockwise) over
    // sweepDegrees.
    ShapeMesh& AddArc(Vector2 center, float radius, float width, float startDegrees, float sweepDegrees,
                      Color color, int segments = 0);
    ShapeMesh& AddRing(Vector2 center, float radius, float width, Color color, int segments = 0) {
        return AddArc(center, radius, width, 0.0f, 360.0f, color, segments);
    }
    // Appends another mesh mapped through m.
    ShapeMesh& Append(const ShapeMesh& other, const Affine2D& m = {});

    void Clear();
    bool empty() const { return _indices.empty(); }
    // Primitives in the order they were added; each can be recoloured without rebuilding.
    int primitiveCount() const { return static_cast<int>(_primitives.size()); }
    void SetPrimitiveColor(int index, Color color);

    const std::vector<MeshVertex>& vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& indices() const { return _indices; }
    // Local bounds of every vertex (empty rect at the origin for an empty mesh).
    Rect bounds() const { return _bounds; }

    // Triangulates a simple polygon (either winding) into index triples of its points, appended to out.
    static void Triangulate(std::span<const Vector2> points, std::vector<std::uint32_t>& out);
    // Keeps the part of the triangles on the side n.p <= d (new vertices interpolate colour).
    static void ClipHalfPlane(std::vector<MeshVertex>& verts, std::vector<std::uint32_t>& idx, Vector2 n,
                              float d);

  private:
    std::uint32_t Begin();
    void End();
    void Push(Vector2 p, Color c);
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        _indices.push_back(a);
        _indices.push_back(b);
        _indices.push_back(c);
    }
    void Fan(std::span<const Vector2> ring, Color color); // convex outline around its own centroid

    struct Primitive {
        std::uint32_t firstVertex, vertexCount;
    };
    std::vector<MeshVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<Primitive> _primitives;
    Rect _bounds;
    bool _hasBounds = false;
    std::uint32_t _open = 0;
};

} // namespace engine
