// Interface queries and the pointer driver for buttons and scroll views.
#include "engine/ui/UI.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>

namespace engine {

// Walks the list backwards and then sorts stably, so canvases of equal order stay latest first.
// Registered as A (order 0), B (5), C (0), they come out as B, C, A.
std::vector<Canvas*> UI::ActiveCanvases() {
    std::vector<Canvas*> out;
    const auto& screens = RenderLists::For(Engine::TryCurrent()).screens;
    // Later canvases draw on top of earlier ones of the same order, so they are hit first.
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        auto* c = dynamic_cast<Canvas*>(*it);
        if (c && c->isActiveAndEnabled() && !c->gameObject()->IsDestroying() && c->isRootCanvas())
            out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    return out;
}

// Stops at the first canvas that reports a hit, so lower ones are not asked.
bool UI::Raycast(Vector2 screen, UIRaycastHit& hit) {
    hit = {};
    for (Canvas* c : ActiveCanvases())
        if (c->Raycast(screen, hit)) return true;
    return false;
}

bool UI::IsPointerOverUI(Vector2 screen) {
    UIRaycastHit hit;
    return Raycast(screen, hit);
}

bool UI::IsPointerOverUI() {
    const Vector2 p = Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
    return IsPointerOverUI(p);
}

Vector2 UI::ScreenToCanvasPoint(const Canvas* canvas, Vector2 screen) {
    return canvas ? screen / canvas->scaleFactor() : screen;
}

Vector2 UI::CanvasToScreenPoint(const Canvas* canvas, Vector2 canvasPoint) {
    return canvas ? canvasPoint * canvas->scaleFactor() : canvasPoint;
}

// Goes through screen pixels: the camera projects the point, then the scale factor divides it, so
// pixel 300 at scale 2 becomes 150. canvasPoint is untouched when there is no camera.
bool UI::WorldToCanvasPoint(const Canvas* canvas, Vector3 world, Vector2& canvasPoint, const Camera* camera) {
    if (!camera) camera = Camera::main();
    if (!camera) return false;
    canvasPoint = ScreenToCanvasPoint(canvas, Vector2(camera->WorldToScreenPoint(world)));
    return true;
}

bool UI::CanvasToWorldPoint(const Canvas* canvas, Vector2 canvasPoint, Vector3& world, float worldZ,
                            const Camera* camera) {
    if (!camera) camera = Camera::main();
    if (!camera) return false;
    // Depth is measured along world z from the camera: a camera at z -10 and worldZ 0 give 10.
    const float distance = worldZ - camera->transform()->position().z;
    world = camera->ScreenToWorldPoint(Vector3(CanvasToScreenPoint(canvas, canvasPoint), distance));
    return true;
}

// Runs one pointer gesture from press to release. The press records the button and scroll view
// under the pointer, and later frames act on those two, whatever the pointer is over by then.
void UISystem::BeginFrame() {
    const Vector2 pos = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        // A press still held from before is cancelled, so two buttons are never held at once.
        if (Button* old = _pressed.get()) old->CancelPress();
        _pressed.Reset();
        UIRaycastHit hit;
        const bool any = UI::Raycast(pos, hit);
        _pressPosition = _lastPosition = pos;
        _dragging = false;
        // Remembered even when a button was hit, as the same press may still turn into a drag.
        _scroll = any ? hit.scrollView : nullptr;
        if (any && hit.button && hit.interactable && hit.button->IsInteractable()) {
            _pressed = hit.button;
            hit.button->PointerDown();
        }
        return;
    }
    if (Input::GetMouseButton(0)) {
        ScrollView* view = _scroll.get();
        // Distance counts from the press point, not the last frame, so slow movement adds up. With
        // a threshold of 10, two moves of 6 start the drag on the second.
        if (view && !_dragging && glm::length(pos - _pressPosition) > view->dragThreshold) {
            // The press became a drag: the button under it no longer clicks.
            _dragging = true;
            view->BeginDrag();
            if (Button* b = _pressed.get()) b->CancelPress();
            _pressed.Reset();
        }
        if (_dragging && view) {
            const Canvas* canvas = view->GetComponentInParent<Canvas>();
            const float scale = canvas ? canvas->scaleFactor() : 1.0f;
            // Movement is in screen pixels but content scrolls in canvas pixels: 20 pixels at
            // scale 2 scroll by 10.
            view->Drag((pos - _lastPosition) / scale, Time::unscaledDeltaTime());
        }
        if (Button* b = _pressed.get()) {
            UIRaycastHit hit;
            // The button counts as hovered only while it is the topmost hit, not when something
            // covers it.
            b->PointerMoved(UI::Raycast(pos, hit) && hit.button == b);
        }
        _lastPosition = pos;
    }
    if (Input::GetMouseButtonUp(0)) {
        if (Button* b = _pressed.get()) {
            UIRaycastHit hit;
            const bool inside = UI::Raycast(pos, hit) && hit.button == b && hit.interactable;
            // Cleared before PointerUp, so code run by the release finds no press held. PointerUp
            // is called even when the pointer has left, with false.
            _pressed.Reset();
            b->PointerUp(inside && b->IsInteractable());
        }
        // A press that never passed the threshold had no BeginDrag, so it gets no EndDrag.
        if (ScrollView* view = _scroll.get(); view && _dragging) view->EndDrag();
        _scroll.Reset();
        _dragging = false;
    }
}

} // namespace engine
