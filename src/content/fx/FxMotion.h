// Small drivers that give the effect templates their motion: a timeline that poses an effect over
// its life, the rise-pop-fade of floating labels, orbiting stun stars and the confetti cannons
// that stay at the bottom corners of whatever the camera shows.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TextRenderer.h"

#include <functional>
#include <vector>

namespace content {

// Calls `pose` each frame with the progress u (0..1) through `duration` seconds of game time; at
// the end the whole effect goes when `destroyRoot` is set, else only this object.
class FxTimeline : public engine::Component {
  public:
    float duration = 0.5f;
    bool destroyRoot = false;
    bool destroyAtEnd = true;
    std::function<void(float u)> pose;

    void LateUpdate() override;

  private:
    float _time = 0.0f;
    bool _done = false;
};

// Poses a floating label from its animator: pops in, rises while it eases out, fades at the end.
class LabelMotion : public engine::Component {
  public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::TextRenderer> text;
    // Other renderers that fade with the text (the coin icon), with their full alpha.
    std::vector<engine::Ref<engine::ShapeRenderer>> icons;
    float rise = 1.1f;         // world units over the whole animation
    float popScale = 1.35f;    // largest scale of the pop
    float fadeFrom = 0.6f;     // phase where the fade begins
    bool placeIconLeft = true; // icons sit left of the text, however wide it is

    void LateUpdate() override;

  private:
    float _alpha = -1.0f;
};

// Stars circling in a flat ellipse, nearer ones larger.
class StarOrbit : public engine::Component {
  public:
    engine::Vector2 radii{0.36f, 0.12f};
    float height = 0.42f;
    float speed = 4.0f; // radians per second

    void LateUpdate() override;

  private:
    float _time = 0.0f;
};

// Keeps the confetti cannons at the bottom corners of the main camera's view, scaled to it.
class ConfettiRig : public engine::Component {
  public:
    engine::Ref<engine::GameObject> left, right;
    float referenceHalfHeight = 3.5f; // the view height the cannons are tuned for

    void LateUpdate() override;
};

} // namespace content
