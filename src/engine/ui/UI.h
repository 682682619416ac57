// Interface queries (pointer over the interface, raycasts, world/screen/canvas conversions) and the
// system that feeds pointer input to buttons and scroll views each frame.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

#include <vector>

namespace engine {

class Camera;

class UI {
  public:
    // True when a raycast target of an active canvas is under the point (screen pixels).
    static bool IsPointerOverUI(Vector2 screenPosition);
    // The same for the primary pointer (touch 0 or the mouse).
    static bool IsPointerOverUI();
    // Topmost hit across the root canvases, highest sorting order first.
    static bool Raycast(Vector2 screenPosition, UIRaycastHit& hit);
    // Root canvases that are active, highest sorting order first.
    static std::vector<Canvas*> ActiveCanvases();

    // Canvas points are reference pixels from the canvas's bottom-left corner.
    static Vector2 ScreenToCanvasPoint(const Canvas* canvas, Vector2 screen);
    static Vector2 CanvasToScreenPoint(const Canvas* canvas, Vector2 canvasPoint);
    // Through the camera (Camera::main() when none is given); false without a camera.
    static bool WorldToCanvasPoint(const Canvas* canvas, Vector3 world, Vector2& canvasPoint,
                                   const Camera* camera = nullptr);
    // The world point on the plane z = worldZ that shows at a canvas point.
    static bool CanvasToWorldPoint(const Canvas* canvas, Vector2 canvasPoint, Vector3& world,
                                   float worldZ = 0.0f, const Camera* camera = nullptr);
};

class Button;
class ScrollView;

// Add after the InputSystem so it reads this frame's touches. Each finger presses, drags and releases
// on its own: one thumb can hold the field while the other presses a button.
class UISystem : public EngineSystem {
  public:
    void BeginFrame() override;
    // The finger whose press, move or release is being delivered (buttons that follow a drag keep it).
    static int currentFingerId() { return _currentFinger; }

  private:
    struct Finger {
        int id = 0;
        Ref<Button> pressed;
        Ref<ScrollView> scroll;
        Vector2 pressPosition{0.0f};
        Vector2 lastPosition{0.0f};
        bool dragging = false;
    };
    void Began(const Touch& touch);
    void Held(Finger& finger, Vector2 position);
    void Ended(Finger& finger, Vector2 position);
    std::vector<Finger> _fingers;
    static int _currentFinger;
};

} // namespace engine
