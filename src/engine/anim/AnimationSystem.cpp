// Animator enrolment and the per-frame step.
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

void AnimationSystem::Enrol(Animator* animator) {
    if (animator->_system == this) return;
    animator->_system = this;
    _animators.push_back(animator);
}

void AnimationSystem::Withdraw(Animator* animator) {
    if (animator->_system != this) return;
    animator->_system = nullptr;
    auto it = std::find(_animators.begin(), _animators.end(), animator);
    if (it == _animators.end()) return;
    // While stepping, the slot is cleared rather than erased so the loop's indices hold.
    if (_stepping)
        *it = nullptr;
    else
        _animators.erase(it);
}

std::size_t AnimationSystem::animatorCount() const {
    return static_cast<std::size_t>(
        std::count_if(_animators.begin(), _animators.end(), [](Animator* a) { return a; }));
}

void AnimationSystem::AfterRoutines(float dt) {
    if (!_swept && _engine) {
        // Animators enabled before this system was added enrol now.
        _swept = true;
        for (Animator* a : _engine->FindObjectsOfType<Animator>())
            if (a->isActiveAndEnabled() && !a->IsDestroying()) Enrol(a);
    }
    const float unscaled = Time::unscaledDeltaTime();
    _stepping = true;
    // Animators enrolled by an event during this step start moving next frame.
    const std::size_t n = _animators.size();
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = _animators[i];
        // A destroyed object reads as absent: its events no longer fire.
        if (!a || a->IsDestroying() || a->gameObject()->IsDestroying()) continue;
        a->Advance(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaled : dt);
    }
    _stepping = false;
    std::erase(_animators, nullptr);
}

} // namespace engine
