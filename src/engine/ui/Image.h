// A filled shape on the interface: rectangle, rounded rectangle (panels, buttons), circle or a custom
// polygon or mesh in the rect's unit square; fill amount for bars (horizontal, vertical) and dials (radial).
#pragma once

#include "engine/render/ShapeMesh.h"
#include "engine/ui/Graphic.h"

#include <vector>

namespace engine {

enum class ImageShape { Rect, RoundedRect, Circle, Polygon, Mesh };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
  public:
    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 24.0f;   // RoundedRect, in reference pixels
    std::vector<Vector2> polygon; // Polygon: points in the unit square of the rect (0,0 bottom-left)
    ShapeMesh mesh;               // Mesh: vector art in the unit square, its own colours times `color`

    float fillAmount = 1.0f; // 0..1; below 1 only part of the shape shows
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 top, 1 right, 2 bottom, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;

    void Render(Painter& painter, const Affine2D& toScreen, const Rect& rect, Color tint) override;
    bool HitTest(Vector2 local, const Rect& rect) const override;

    // The triangles drawn for this rect (after the fill), in the element's frame.
    void BuildGeometry(const Rect& rect, std::vector<MeshVertex>& vertices,
                       std::vector<std::uint32_t>& indices) const;
};

} // namespace engine
