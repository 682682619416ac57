// Root of a screen-space interface tree: scaled from its reference size to the screen, drawn after
// the world in sortingOrder, and hit-tested for pointer input. A canvas below another canvas is just part
// of the outer tree.
#pragma once

#include "engine/render/Geometry.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Button;
class Graphic;
class ScrollView;

struct UIRaycastHit {
    Graphic* graphic = nullptr;
    Button* button = nullptr;         // the nearest button at or above the graphic
    ScrollView* scrollView = nullptr; // the nearest scroll view above the graphic
    bool interactable = false;        // no canvas group above says otherwise
};

class Canvas : public UIBehaviour, public ScreenLayer {
  public:
    Canvas() : UIBehaviour(Kind::Canvas) {}

    int sortingOrder = 0;
    Vector2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.5f; // 0 scales by width, 1 by height, between blends
    // Scales so the canvas is at least the reference size both ways (a wide screen gains width, a
    // narrow one height); overrides matchWidthOrHeight.
    bool expand = false;

    float scaleFactor() const;
    Vector2 size() const; // in reference pixels
    Rect rect() const { return {Vector2(0.0f), size()}; }
    bool isRootCanvas() const;

    // The topmost raycast target under a screen point.
    bool Raycast(Vector2 screen, UIRaycastHit& hit) const;

    int screenSortingOrder() const override { return sortingOrder; }
    void DrawScreen(Painter& painter) override;

    void OnEnable() override;
    void OnDisable() override;

  private:
    Engine* _registeredIn = nullptr;
};

} // namespace engine
