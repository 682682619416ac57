// Button sounds.
#include "game/fx/BtnSfx.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/fx/SoundManager.h"

// Without a Button on this object nothing is subscribed.
void BtnSfx::Awake() {
    auto* button = GetComponent<engine::Button>();
    if (!button) return;
    _click = button->onClick.Subscribe([this] { OnClick(); });
    _down = button->onPointerDown.Subscribe([this] { OnDown(); });
}

// Both handlers capture this, so the subscriptions must be dropped before the component goes away.
void BtnSfx::OnDestroy() {
    _click.Reset();
    _down.Reset();
}

void BtnSfx::OnDown() { SoundManager::Play(down, 0.0f); }
void BtnSfx::OnClick() { SoundManager::Play(click, 0.0f); }
