// Vector art on an object: primitives in local space drawn through the object's world transform.
#pragma once

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeMesh.h"

#include <functional>
#include <memory>

namespace engine {

class ShapeRenderer : public Renderer {
  public:
    Color color = Color::White(); // multiplies every primitive's colour
    Material material;

    // Build with mesh().AddCircle(...).AddPolygon(...); changes show on the next frame.
    ShapeMesh& mesh() {
        BuildIfStale();
        return _mesh;
    }
    const ShapeMesh& mesh() const {
        const_cast<ShapeRenderer*>(this)->BuildIfStale();
        return _mesh;
    }
    // Art that changes every frame is built here, only when it is about to be drawn or read: a
    // frame that draws nothing (headless) builds nothing. MarkStale asks for a rebuild; the builder
    // starts from an empty mesh and must read only what its owner stored for it.
    void SetBuilder(std::function<void(ShapeMesh&)> build) {
        _build = std::move(build);
        _stale = _build != nullptr;
    }
    void MarkStale() { _stale = _build != nullptr; }
    bool stale() const { return _stale; }
    bool hasBuilder() const { return _build != nullptr; }
    // Many objects can draw one built mesh (templates); when set it is drawn instead of mesh().
    std::shared_ptr<const ShapeMesh> sharedMesh;

    void Draw(Painter& painter, const Affine2D& worldToScreen) override;

  private:
    void BuildIfStale() {
        if (!_stale) return;
        _stale = false;
        _mesh.Clear();
        _build(_mesh);
    }
    ShapeMesh _mesh;
    std::function<void(ShapeMesh&)> _build;
    bool _stale = false;
};

} // namespace engine
