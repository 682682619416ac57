// A viewport that clips its children and lets the pointer drag its content (lists of upgrades, heroes).
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/util/Math.h"

namespace engine {

class RectTransform;

class ScrollView : public UIBehaviour {
  public:
    ScrollView() : UIBehaviour(Kind::ScrollView) {}

    Ref<RectTransform> content; // a child whose anchored position scrolls
    bool horizontal = false;
    bool vertical = true;
    bool clip = true;
    float dragThreshold = 10.0f;     // screen pixels before a press turns into a drag
    bool inertia = true;             // a flick keeps the content gliding after release
    float decelerationRate = 0.135f; // share of the glide speed left after one second

    Vector2 velocity() const { return _velocity; }
    bool isDragging() const { return _dragging; }

    // Moves the content by a delta in canvas pixels, kept inside the viewport's bounds.
    void ScrollBy(Vector2 delta);
    // Keeps the content covering the viewport (call after resizing the content).
    void ClampContent();

    // The pointer driver (UISystem) calls these; deltas are in canvas pixels.
    void BeginDrag();
    void Drag(Vector2 delta, float dt);
    void EndDrag();

    void Update() override;
    void OnDisable() override { _velocity = Vector2(0.0f); }

  private:
    Vector2 _velocity{0.0f};
    bool _dragging = false;
};

} // namespace engine
