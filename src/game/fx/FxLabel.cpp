// Floating label: text, colour, size, an optional tilt and a delayed start.
#include "game/fx/FxLabel.h"

#include "engine/core/Engine.h"
#include "engine/util/Random.h"

void FxLabel::Init(const std::string& msg, engine::Color color, bool randomRotation, int size, float delay) {
    if (label) {
        label->color = color;
        label->text = msg;
        label->fontSize = static_cast<float>(size) * kWorldUnitsPerSize;
        if (randomRotation) {
            // The integer range leaves out its upper end, so the tilt runs from -10 to 9.
            const int z = engine::Random::Range(-10, 10);
            label->transform()->SetRotation(engine::math::RotationZ(static_cast<float>(z)));
        }
    }
    // Only the content is hidden, because this component still has to run the timer that calls
    // Show. A zero or negative delay shows the label within this call.
    if (delay > 0.0f) {
        if (content) content->SetActive(false);
        Invoke("ActivateDelayed", delay, [this] { ActivateDelayed(); });
    } else {
        Show();
    }
}

void FxLabel::ActivateDelayed() { Show(); }

void FxLabel::Show() {
    if (content) content->SetActive(true);
    // Enabled only now, so a delayed label does not use up its animation while hidden.
    if (animator) animator->SetEnabled(true);
}

void FxLabel::OnAnimationDone() { engine::Destroy(gameObject()); }
