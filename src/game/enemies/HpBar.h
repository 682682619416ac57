// The hit-point bar floating over a target: fill, bright tint for a while after a hit, stun icon.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Color.h"
#include "engine/render/ShapeRenderer.h"

class HpBar : public engine::Component {
  public:
    engine::Transform* bar = nullptr; // a child of the bar object; its local x scale is the fill
    engine::Ref<engine::ShapeRenderer> barSprite;
    engine::Color colorOn = engine::Color::White();
    engine::Color colorOff = engine::Color::White();
    engine::Ref<engine::GameObject> stunFx;

    void Start() override;
    void LateUpdate() override;

    // percent is the remaining fraction 0..1; at 0 or below the bar is removed.
    void UpdateHpBar(float percent);
    void DimOut();
    void UpdateStunFx(bool visible);

    static constexpr float kBrightSeconds = 5.0f;
};
