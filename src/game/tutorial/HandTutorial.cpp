/*
 * Places the hint hand at the pointer on each update once the pointer has moved or been pressed
 * since enabling, and mirrors the held button in the animator's "click" flag.
 */
#include "game/tutorial/HandTutorial.h"

#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

void HandTutorial::OnEnable() {
    _following = false;
    _pointerAtEnable = engine::Input::mousePosition();
}

void HandTutorial::Update() {
    if (engine::Input::GetMouseButtonDown(0)) {
        if (animator) animator->SetBool("click", true);
        _following = true;
    } else if (engine::Input::GetMouseButtonUp(0)) {
        if (animator) animator->SetBool("click", false);
    }
    const engine::Vector2 pointer = engine::Input::mousePosition();
    // This latches: the hand keeps following until the next OnEnable, even if the pointer returns
    // to its starting point.
    if (!_following && pointer != _pointerAtEnable) _following = true;
    if (!_following) return;
    auto* rt = GetComponent<engine::RectTransform>();
    if (!rt) return;
    rt->SetCanvasPosition(engine::UI::ScreenToCanvasPoint(parentCanvas.get(), pointer));
}
