// Placement of an interface element inside its parent: anchors, pivot, size and position in the canvas's
// reference pixels (origin at the bottom-left, y up like the screen). Sits beside the object's Transform,
// whose local rotation and scale turn and scale the element around its pivot and whose local x-y position
// adds to the anchored position.
#pragma once

#include "engine/render/Geometry.h"
#include "engine/ui/UIBehaviour.h"

#include <string>

namespace engine {

class Canvas;
class Transform;

class RectTransform : public UIBehaviour {
  public:
    RectTransform() : UIBehaviour(Kind::RectTransform) {}

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f}; // the size when both anchors are equal
    Vector2 anchoredPosition{0.0f};    // pivot relative to the anchors' reference point
    // A full-screen element whose children keep out of the display's unsafe borders (cut-outs,
    // rounded corners): its own graphic still covers the whole screen, its children are laid out
    // in the safe area.
    bool safeAreaForChildren = false;

    // A new interface object (GameObject with a RectTransform) under parent.
    static RectTransform* Create(std::string name, Transform* parent = nullptr);
    // The object's RectTransform, added when it has none.
    static RectTransform* Of(GameObject* go);

    // Anchored at one point of the parent (0..1 each way) with a fixed size.
    RectTransform& Place(Vector2 anchor, Vector2 position, Vector2 size);
    // Anchored to the parent's edges, inset by the given margins (left/bottom and right/top).
    RectTransform& Stretch(Vector2 insetMin = Vector2(0.0f), Vector2 insetMax = Vector2(0.0f));

    // The element's own rectangle around its pivot, for a parent rectangle in the parent's frame.
    Rect RectIn(const Rect& parentRect) const;
    // Maps this element's frame (origin at the pivot) to the parent's frame.
    Affine2D LocalMatrix(const Rect& parentRect, float extraScale = 1.0f) const;

    // The rectangle this element's children are laid out in, for its own rectangle `own`.
    Rect ChildRect(const Rect& own, float canvasScale) const;

    // Resolved through the parents up to the root canvas (or the screen when there is none).
    Rect rect() const;
    Vector2 size() const { return rect().size(); }
    Affine2D LocalToCanvas() const;
    Rect canvasRect() const; // bounds in canvas reference pixels
    Rect screenRect() const; // bounds in screen pixels
    Canvas* canvas() const;  // the root canvas above, or nullptr
    float canvasScale() const;

    // False when the element is degenerate (zero size or scale).
    bool ScreenToLocalPoint(Vector2 screen, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screen) const;
    // Moves the pivot onto a point of the canvas (keeps the anchors): world labels, dragged icons.
    void SetCanvasPosition(Vector2 canvasPoint);

  private:
    struct Resolved {
        Affine2D toCanvas;
        Rect rect;
        Rect parentRect;
        Affine2D parentToCanvas;
        Canvas* canvas = nullptr;
    };
    Resolved Resolve() const;
};

} // namespace engine
