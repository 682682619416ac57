// Something an interface element shows (image, label); the canvas draws it and hit-tests it.
#pragma once

#include "engine/render/Color.h"
#include "engine/render/Geometry.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Painter;
class RectTransform;

class Graphic : public UIBehaviour {
  public:
    Graphic() : UIBehaviour(Kind::Graphic) {}

    Color color = Color::White();
    bool raycastTarget = true; // counts for IsPointerOverUI and catches pointer presses

    RectTransform* rectTransform() const;

    // rect is the element's rectangle in its own frame; tint carries button looks and group alpha.
    virtual void Render(Painter& painter, const Affine2D& toScreen, const Rect& rect, Color tint) = 0;
    virtual bool HitTest(Vector2 local, const Rect& rect) const { return rect.Contains(local); }
};

} // namespace engine
