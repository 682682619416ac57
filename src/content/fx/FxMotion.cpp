// Motion of the effect templates.
#include "content/fx/FxMotion.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace content {

namespace {
// Starts fast and settles slowly: halfway through, at 0.5, it already returns 0.875. Input outside
// 0 to 1 is clamped first.
float EaseOutCubic(float t) {
    t = math::Clamp01(t);
    const float f = 1.0f - t;
    return 1.0f - f * f * f;
}
} // namespace

void FxTimeline::LateUpdate() {
    if (_done) return;
    _time += Time::deltaTime();
    // A duration of zero or less counts as finished, so the effect is posed once at u = 1 and ends
    // in the same frame.
    const float u = duration > 0.0f ? math::Clamp01(_time / duration) : 1.0f;
    if (pose) pose(u);
    // The pose has already run with u = 1 by now, so the final look is applied before the object
    // goes. With destroyAtEnd off, the pose keeps being called with 1 on later frames.
    if (u < 1.0f || !destroyAtEnd) return;
    _done = true;
    Destroy(destroyRoot ? transform()->root()->gameObject() : gameObject());
}

void LabelMotion::LateUpdate() {
    if (!animator || !animator->enabled() || !content || !content->activeSelf()) return;
    // A negative _alpha means the text's own alpha has not been read yet. It must be read before
    // the fade below overwrites it.
    if (_alpha < 0.0f) {
        // First shown frame: the colour was set by Init.
        _alpha = text ? text->color.a : 1.0f;
        // Puts icons half the text width plus 0.42 of the font size to the left: a width of 2 at
        // font size 0.5 gives x = -1.21.
        if (placeIconLeft && text)
            for (const Ref<ShapeRenderer>& icon : icons)
                if (icon)
                    icon->transform()->SetLocalPosition(
                        Vector3(-0.5f * text->Measure().x - 0.42f * text->fontSize, 0.0f, 0.0f));
    }
    const float p = math::Clamp01(animator->GetCurrentAnimatorStateInfo(0).phase);
    // Grows from 0.3 to popScale over the first 12% of the animation, then eases back to 1 by 26%.
    // With popScale 1.35, phase 0.06 gives 0.825.
    float scale = 1.0f;
    if (p < 0.12f)
        scale = math::Lerp(0.3f, popScale, p / 0.12f);
    else if (p < 0.26f)
        scale = math::Lerp(popScale, 1.0f, EaseOutCubic((p - 0.12f) / 0.14f));
    // With fadeFrom at 0.6, phase 0.8 is halfway through the fade and gives 0.5.
    const float alpha = p < fadeFrom ? 1.0f : 1.0f - (p - fadeFrom) / (1.0f - fadeFrom);
    content->transform()->SetLocalPosition(Vector3(0.0f, rise * EaseOutCubic(p), 0.0f));
    content->transform()->SetLocalScale(Vector3(scale, scale, 1.0f));
    if (text) {
        text->color.a = _alpha * alpha;
        text->outlineColor.a = 0.9f * alpha;
    }
    for (const Ref<ShapeRenderer>& icon : icons)
        if (icon) icon->color.a = alpha;
}

void StarOrbit::LateUpdate() {
    if (!PresentationShown()) return StopLateUpdates();
    _time += Time::deltaTime();
    const int n = transform()->childCount();
    for (int i = 0; i < n; ++i) {
        // Spreads the children evenly round the ring, so three stars sit 120 degrees apart. With
        // no children the loop body never runs, and neither does the division by n.
        const float a = _time * speed + 2.0f * math::Pi * static_cast<float>(i) / static_cast<float>(n);
        Transform* star = transform()->GetChild(i);
        // In front of the head on the near half of the ring, behind it on the far half.
        const float nearness = engine::fmath::Sin(a);
        star->SetLocalPosition(
            Vector3(engine::fmath::Cos(a) * radii.x, height + nearness * radii.y, -0.1f * nearness));
        star->SetLocalScale(Vector3(0.8f + 0.25f * nearness));
        star->SetLocalRotation(math::RotationZ(_time * 180.0f));
    }
}

void ConfettiRig::LateUpdate() {
    if (!PresentationShown()) return StopLateUpdates();
    Camera* cam = Camera::main();
    if (!cam) return;
    const Rect view = cam->ViewRect();
    // A view 7 units high matches the default reference half height of 3.5 and gives 1; one 14
    // high gives 2. The floor of 0.2 keeps the rig from shrinking to nothing.
    const float scale = std::max(0.2f, 0.5f * (view.max.y - view.min.y) / referenceHalfHeight);
    transform()->SetPosition(Vector3(0.5f * (view.min.x + view.max.x), view.min.y, 0.0f));
    transform()->SetLocalScale(Vector3(scale));
    // Divided by the scale because the rig's own scale multiplies its children's local positions.
    // In a view 20 wide at scale 2, a local 5 lands 10 units from the centre.
    const float halfWidth = 0.5f * (view.max.x - view.min.x) / scale;
    if (left) left->transform()->SetLocalPosition(Vector3(-halfWidth, 0.0f, 0.0f));
    if (right) right->transform()->SetLocalPosition(Vector3(halfWidth, 0.0f, 0.0f));
}

} // namespace content
