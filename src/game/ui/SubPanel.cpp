/*
 * Shows and hides a panel together with its extra objects, and keeps the paired tab button in
 * step.
 */
#include "game/ui/SubPanel.h"

#include "engine/core/GameObject.h"

void SubPanel::Show(int direction) {
    // Objects are activated before the animators play, since an animator may sit on one that was
    // hidden.
    gameObject()->SetActive(true);
    for (auto& extra : extraContent)
        if (extra) extra->SetActive(true);
    const char* state = direction == -1 ? "Left" : direction == 1 ? "Right" : "Neutral";
    for (auto& animator : showAnimators)
        if (animator) animator->Play(state, 0, 0.0f);
}

void SubPanel::Hide() {
    gameObject()->SetActive(false);
    for (auto& extra : extraContent)
        if (extra) extra->SetActive(false);
}

void SubPanelData::Activate(int direction) {
    if (content) content->Show(direction);
    // The open panel's own tab cannot be pressed until Deactivate.
    if (btn) btn->interactable = false;
}

void SubPanelData::Deactivate() {
    if (content) content->Hide();
    if (btn) btn->interactable = true;
}
