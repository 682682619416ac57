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

namespace {
void CollectActiveCanvases(std::vector<Canvas*>& out) {
    out.clear();
    const auto& screens = RenderLists::For(Engine::TryCurrent()).screens;
    // Later canvases draw on top of earlier ones of the same order, so they are hit first.
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        auto* c = dynamic_cast<Canvas*>(*it);
        if (c && c->isActiveAndEnabled() && !c->gameObject()->IsDestroying() && c->isRootCanvas())
            out.push_back(c);
    }
    // A stable insertion sort: a handful of canvases, and no scratch buffer to allocate.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j - 1]->sortingOrder < out[j]->sortingOrder; --j)
            std::swap(out[j - 1], out[j]);
}
} // namespace

std::vector<Canvas*> UI::ActiveCanvases() {
    std::vector<Canvas*> out;
    CollectActiveCanvases(out);
    return out;
}

bool UI::Raycast(Vector2 screen, UIRaycastHit& hit) {
    hit = {};
    // Asked several times a frame (every touch, the built-in player's aim): the list keeps its buffer.
    // A raycast never starts another, so one buffer per thread is enough.
    thread_local std::vector<Canvas*> canvases;
    CollectActiveCanvases(canvases);
    for (Canvas* c : canvases)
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

int UISystem::_currentFinger = 0;

void UISystem::BeginFrame() {
    const std::vector<Touch>& touches = Input::touches();
    // Fingers that are gone without an end (a reset, a lost window) let go of what they held.
    std::erase_if(_fingers, [&](Finger& f) {
        const bool live =
            std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == f.id; });
        if (live) return false;
        if (Button* b = f.pressed.get()) b->CancelPress();
        if (ScrollView* view = f.scroll.get(); view && f.dragging) view->EndDrag();
        return true;
    });
    for (const Touch& t : touches) {
        _currentFinger = t.fingerId;
        auto it = std::find_if(_fingers.begin(), _fingers.end(),
                               [&](const Finger& f) { return f.id == t.fingerId; });
        if (t.phase == TouchPhase::Began) {
            if (it != _fingers.end()) {
                Ended(*it, t.position);
                _fingers.erase(it);
            }
            Began(t);
        } else if (it != _fingers.end()) {
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
                Ended(*it, t.position);
                _fingers.erase(it);
            } else {
                Held(*it, t.position);
            }
        }
    }
    _currentFinger = 0;
}

void UISystem::Began(const Touch& touch) {
    Finger f;
    f.id = touch.fingerId;
    UIRaycastHit hit;
    const bool any = UI::Raycast(touch.position, hit);
    f.pressPosition = f.lastPosition = touch.position;
    f.scroll = any ? hit.scrollView : nullptr;
    // A button already held by another finger is not pressed twice.
    const bool taken = any && hit.button &&
                       std::any_of(_fingers.begin(), _fingers.end(),
                                   [&](const Finger& other) { return other.pressed.get() == hit.button; });
    if (any && !taken && hit.button && hit.interactable && hit.button->IsInteractable()) {
        f.pressed = hit.button;
        hit.button->PointerDown();
    }
    _fingers.push_back(f);
}

void UISystem::Held(Finger& f, Vector2 pos) {
    ScrollView* view = f.scroll.get();
    if (view && !f.dragging && glm::length(pos - f.pressPosition) > view->dragThreshold) {
        // The press became a drag: the button under it no longer clicks.
        f.dragging = true;
        view->BeginDrag();
        if (Button* b = f.pressed.get()) b->CancelPress();
        f.pressed.Reset();
    }
    if (f.dragging && view) {
        const Canvas* canvas = view->GetComponentInParent<Canvas>();
        const float scale = canvas ? canvas->scaleFactor() : 1.0f;
        view->Drag((pos - f.lastPosition) / scale, Time::unscaledDeltaTime());
    }
    if (Button* b = f.pressed.get()) {
        UIRaycastHit hit;
        b->PointerMoved(UI::Raycast(pos, hit) && hit.button == b);
    }
    f.lastPosition = pos;
}

void UISystem::Ended(Finger& f, Vector2 pos) {
    if (Button* b = f.pressed.get()) {
        UIRaycastHit hit;
        const bool inside = UI::Raycast(pos, hit) && hit.button == b && hit.interactable;
        f.pressed.Reset();
        b->PointerUp(inside && b->IsInteractable());
    }
    if (ScrollView* view = f.scroll.get(); view && f.dragging) view->EndDrag();
    f.scroll.Reset();
    f.dragging = false;
}

} // namespace engine
