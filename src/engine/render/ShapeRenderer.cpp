// Drawing of a shape renderer.
#include "engine/render/ShapeRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Painter.h"

namespace engine {

void ShapeRenderer::Draw(Painter& painter, const Affine2D& worldToScreen) {
    // Must precede the empty check, since a builder's mesh may hold nothing until it has run.
    BuildIfStale();
    const ShapeMesh& m = sharedMesh ? *sharedMesh : _mesh;
    if (m.empty() || color.a <= 0.0f) return;
    // The right-hand transform applies first: local points go to world, then to screen.
    const Affine2D toScreen = worldToScreen * Affine2D::FromMatrix(transform()->localToWorldMatrix());
    painter.DrawMesh(m, toScreen, color, material == Material{} ? nullptr : &material);
}

} // namespace engine
