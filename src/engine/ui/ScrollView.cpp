// Dragging and clamping of scroll content.
#include "engine/ui/ScrollView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ScrollView::ScrollBy(Vector2 delta) {
    RectTransform* c = content.get();
    if (!c) return;
    if (!horizontal) delta.x = 0.0f;
    if (!vertical) delta.y = 0.0f;
    c->anchoredPosition += delta;
    ClampContent();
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
