// The small null-safe calls the panels share: the one-line toast, the waiting screen, showing and
// hiding objects and setting label text.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "game/ui/TooltipController.h"
#include "game/ui/WaitingScreen.h"

#include <string>

namespace uicalls {

inline void Toast(const std::string& text) {
    if (TooltipController* tooltip = TooltipController::Instance()) tooltip->Show(text);
}
inline void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
inline void SetText(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (label) label->text = text;
}
inline void ShowWaiting(bool shown = true) {
    if (WaitingScreen* waiting = WaitingScreen::instance()) shown ? waiting->Show() : waiting->Hide();
}
inline void HideWaiting() { ShowWaiting(false); }

} // namespace uicalls
