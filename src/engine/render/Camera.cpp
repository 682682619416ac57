// Orthographic projection and the screen/world conversions.
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

namespace engine {

Camera* Camera::main() {
    Engine* e = Engine::TryCurrent();
    if (!e) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : RenderLists::For(e).cameras) {
        if (!c->isActiveAndEnabled() || c->IsDestroying() || c->gameObject()->IsDestroying()) continue;
        if (c->CompareTag("MainCamera")) return c;
        // The strict comparison keeps the camera listed first when depths are equal.
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

void Camera::OnEnable() {
    // Remembered so that OnDisable takes the camera out of the same engine's list, even if another
    // engine is current by then.
    _registeredIn = Engine::TryCurrent();
    RenderLists::Add(RenderLists::For(_registeredIn).cameras, this);
}

void Camera::OnDisable() {
    RenderLists::Remove(RenderLists::For(_registeredIn).cameras, this);
    _registeredIn = nullptr;
}

Vector2 Camera::pixelSize() const { return Input::screenSize(); }
float Camera::aspect() const {
    const Vector2 s = pixelSize();
    return s.x / s.y;
}
float Camera::pixelsPerUnit() const {
    // The lower limit keeps a zero or negative size from dividing by zero or turning the view
    // upside down.
    const float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    return pixelSize().y / (2.0f * size);
}

Affine2D Camera::WorldToScreenMatrix() const {
    const Vector3 pos = transform()->position();
    const float roll = math::AngleZ(transform()->rotation()) * math::Deg2Rad;
    const float ppu = pixelsPerUnit();
    const Vector2 half = pixelSize() * 0.5f;
    // Read from right to left: move the camera to the origin, undo its roll, scale to pixels, then
    // shift the origin to the middle of the screen. With size 5 and a height of 1080, a point one
    // unit to the right of an unrolled camera lands 108 pixels right of the middle.
    return Affine2D::Translate(half) * Affine2D::Scale(Vector2(ppu)) * Affine2D::Rotate(-roll) *
           Affine2D::Translate(-Vector2(pos));
}

Rect Camera::ViewRect() const {
    return Rect{Vector2(0.0f), pixelSize()}.Transformed(WorldToScreenMatrix().Inverse());
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector2 p = WorldToScreenMatrix().Apply(Vector2(world));
    return Vector3(p, world.z - transform()->position().z);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector2 p = WorldToScreenMatrix().Inverse().Apply(Vector2(screen));
    return Vector3(p, transform()->position().z + screen.z);
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    return Ray(ScreenToWorldPoint(Vector3(screen, 0.0f)), Vector3(0.0f, 0.0f, 1.0f));
}

} // namespace engine
