// Dragging and clamping of scroll content.
#include "engine/ui/ScrollView.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

void ScrollView::ScrollBy(Vector2 delta) {
    RectTransform* c = content.get();
    if (!c) return;
    if (!horizontal) delta.x = 0.0f;
    if (!vertical) delta.y = 0.0f;
    const Vector2 before = c->anchoredPosition;
    c->anchoredPosition += delta;
    ClampContent();
    // Gliding into an edge stops that way.
    const Vector2 moved = c->anchoredPosition - before;
    if (std::fabs(moved.x - delta.x) > 1e-3f) _velocity.x = 0.0f;
    if (std::fabs(moved.y - delta.y) > 1e-3f) _velocity.y = 0.0f;
}

void ScrollView::BeginDrag() {
    _dragging = true;
    _velocity = Vector2(0.0f);
}

void ScrollView::Drag(Vector2 delta, float dt) {
    if (dt > 0.0f) _velocity = Vector2(glm::mix(_velocity, delta / dt, 0.5f)); // smoothed, as fingers jitter
    ScrollBy(delta);
}

void ScrollView::EndDrag() {
    _dragging = false;
    if (!inertia) _velocity = Vector2(0.0f);
}

void ScrollView::Update() {
    // Menus scroll while the game is paused, so this runs on real time.
    const float dt = Time::unscaledDeltaTime();
    if (_dragging || !(dt > 0.0f) || glm::length(_velocity) < 1.0f) return;
    _velocity *= std::pow(math::Clamp01(decelerationRate), dt);
    ScrollBy(_velocity * dt);
}

void ScrollView::ClampContent() {
    RectTransform* c = content.get();
    const RectTransform* viewport = GetComponent<RectTransform>();
    if (!c || !viewport) return;
    const Rect view = viewport->canvasRect();
    const Rect r = c->canvasRect();
    Vector2 shift(0.0f);
    // Content smaller than the view sticks to its top-left; larger content may not leave a gap.
    if (r.width() <= view.width())
        shift.x = view.min.x - r.min.x;
    else if (r.min.x > view.min.x)
        shift.x = view.min.x - r.min.x;
    else if (r.max.x < view.max.x)
        shift.x = view.max.x - r.max.x;
    if (r.height() <= view.height())
        shift.y = view.max.y - r.max.y;
    else if (r.max.y < view.max.y)
        shift.y = view.max.y - r.max.y;
    else if (r.min.y > view.min.y)
        shift.y = view.min.y - r.min.y;
    if (!horizontal) shift.x = 0.0f;
    if (!vertical) shift.y = 0.0f;
    c->anchoredPosition += shift;
}

} // namespace engine
