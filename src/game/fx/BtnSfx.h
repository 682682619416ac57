// Sounds of a button: one on pointer-down, one on click.
#pragma once

#include "engine/core/Component.h"
#include "engine/util/Event.h"
#include "game/fx/SfxType.h"

class BtnSfx : public engine::Component {
  public:
    SfxType down = SfxType::BtnDown;
    SfxType click = SfxType::BtnClick;

    // Hooks OnClick and OnDown to the button on the same object.
    void Awake() override;
    void OnDestroy() override;
    void OnDown();
    void OnClick();

  private:
    engine::Subscription _click;
    engine::Subscription _down;
};
