// A pressable element: raises onPointerDown when pressed and onClick when released over it, shows a
// pressed look (scale and/or tint) while held and a dimmed look while not interactable.
#pragma once

#include "engine/render/Color.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/util/Event.h"

#include <functional>

namespace engine {

class Graphic;

enum class ButtonTransition { None, Scale, Tint, ScaleAndTint };

class Button : public UIBehaviour {
  public:
    Button() : UIBehaviour(Kind::Button) {}

    Event<> onClick;
    Event<> onPointerDown;
    Event<> onPointerUp;

    bool interactable = true;
    ButtonTransition transition = ButtonTransition::Scale;
    float pressedScale = 0.92f;
    Color pressedTint = Color(0.8f, 0.8f, 0.8f, 1.0f);
    Color disabledTint = Color(0.62f, 0.62f, 0.62f, 0.85f);

    // Handlers that live as long as the button (the usual wiring of a panel's buttons).
    void AddOnClick(std::function<void()> handler) { _owned += onClick.Subscribe(std::move(handler)); }
    void AddOnPointerDown(std::function<void()> handler) {
        _owned += onPointerDown.Subscribe(std::move(handler));
    }

    // The button's own flag and every canvas group above it.
    bool IsInteractable() const;
    bool isPressed() const { return _pressed && _pointerInside; }

    // The pointer driver (UISystem) calls these.
    void PointerDown();
    void PointerMoved(bool inside) { _pointerInside = inside; }
    void PointerUp(bool inside);
    void CancelPress();

    void OnDisable() override { CancelPress(); }

  private:
    bool _pressed = false;
    bool _pointerInside = false;
    SubscriptionSet _owned;
};

} // namespace engine
