// Button presses, clicks and the interactable rule.
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // The walk starts at the button's own object, and a group that ignores its parents is still
    // asked itself before the walk ends.
    for (const Transform* t = transform(); t; t = t->parent()) {
        const CanvasGroup* g = t->gameObject()->GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) break;
    }
    return true;
}

void Button::PointerDown() {
    _pressed = true;
    _pointerInside = true;
    onPointerDown.Invoke();
}

void Button::PointerUp(bool inside) {
    // A release after CancelPress, or without a press, raises nothing.
    if (!_pressed) return;
    // Cleared before the events, so handlers already see isPressed() as false.
    _pressed = false;
    _pointerInside = false;
    onPointerUp.Invoke();
    if (inside) onClick.Invoke();
}

void Button::CancelPress() {
    _pressed = false;
    _pointerInside = false;
}

} // namespace engine
