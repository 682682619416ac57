/*
 * Shows the remaining hit points of a target: UpdateHpBar rescales the fill and brightens it until
 * the delayed DimOut, while LateUpdate holds the bar level.
 */
#include "game/enemies/HpBar.h"

#include "engine/core/Engine.h"

void HpBar::Start() {
    if (barSprite) barSprite->color = colorOff;
}

void HpBar::LateUpdate() {
    if (!PresentationShown()) return StopLateUpdates();
    // Level however the unit tilts or tumbles.
    transform()->SetRotation(engine::Quaternion(1, 0, 0, 0));
}

void HpBar::UpdateHpBar(float percent) {
    if (gameObject()->IsDestroying()) return;
    if (percent <= 0.0f) {
        // Hidden now, gone at the end of the frame.
        gameObject()->SetActive(false);
        engine::Destroy(gameObject());
        return;
    }
    if (barSprite) barSprite->color = colorOn;
    if (bar) bar->SetLocalScale(engine::Vector3(percent, 1.0f, 1.0f));
    // A new hit restarts the countdown: hits at 0 s and 3 s dim the bar at 8 s, not at 5 s.
    CancelInvoke("DimOut");
    Invoke("DimOut", kBrightSeconds, [this] { DimOut(); });
}

void HpBar::DimOut() {
    if (barSprite) barSprite->color = colorOff;
}

void HpBar::UpdateStunFx(bool visible) {
    if (stunFx) stunFx->SetActive(visible);
}
