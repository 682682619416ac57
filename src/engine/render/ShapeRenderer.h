// Vector art on an object: primitives in local space drawn through the object's world transform.
#pragma once

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeMesh.h"

#include <memory>

namespace engine {

class ShapeRenderer : public Renderer {
  public:
    Color color = Color::White(); // multiplies every primitive's colour
    Material material;

    // Build with mesh().AddCircle(...).AddPolygon(...); changes show on the next frame.
    ShapeMesh& mesh() { return _mesh; }
    const ShapeMesh& mesh() const { return _mesh; }
    // Many objects can draw one built mesh (templates); when set it is drawn instead of mesh().
    std::shared_ptr<const ShapeMesh> sharedMesh;

    void Draw(Painter& painter, const Affine2D& worldToScreen) override;

  private:
    ShapeMesh _mesh;
};

} // namespace engine
