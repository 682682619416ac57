// Reload notice lifetime.
#include "game/fx/FxReloadLabel.h"

#include "engine/core/Engine.h"

void FxReloadLabel::OnAnimationDone() { engine::Destroy(gameObject()); }

// A notice hidden with its container must not reappear stale when the container shows again.
void FxReloadLabel::OnDisable() {
    if (!gameObject()->IsDestroying()) engine::Destroy(gameObject());
}
