// The battle HUD's controls the built-in player presses, found through the components that own them.
#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "game/backend/InventoryItemType.h"
#include "game/ui/PanelInGame.h"
#include "game/ui/PowerUpBtn.h"
#include "game/ui/UiGameWeaponSwitch.h"

namespace autoplay {

// Passes null through, so callers can hand over an unchecked lookup and test only the result.
inline engine::Button* Interactable(engine::Button* b) { return b && b->IsInteractable() ? b : nullptr; }

// Gives nullptr when the panel, the switch or its button is missing, or when the button takes no
// touch just now.
inline engine::Button* WeaponSwitchButton() {
    const PanelInGame* hud = engine::FindObjectOfType<PanelInGame>();
    UiGameWeaponSwitch* sw = hud ? hud->weaponSwitch.get() : nullptr;
    return sw ? Interactable(sw->GetComponent<engine::Button>()) : nullptr;
}

inline engine::Button* PowerUpButton(BackendCore::InventoryItemType type) {
    const PanelInGame* hud = engine::FindObjectOfType<PanelInGame>();
    if (!hud) return nullptr;
    // The first button of this type decides: if it is not interactable, the answer is nullptr and
    // later ones are not tried.
    for (const auto& b : hud->powerUpButtons)
        if (b && b->type == type) return Interactable(b->GetComponent<engine::Button>());
    return nullptr;
}

} // namespace autoplay
