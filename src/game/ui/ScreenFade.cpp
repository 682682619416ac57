/*
 * FadeIn stores an action and starts the covering animation, OnFade runs that action, and FadeOut
 * uncovers the screen, either by itself after half a second or when called.
 */
#include "game/ui/ScreenFade.h"

void ScreenFade::FadeIn(std::function<void()> onFade, const std::string& text, bool autoFadeOut) {
    _autoFadeOut = autoFadeOut;
    _onFade = std::move(onFade);
    _caption = text;
    if (label) label->text = text;
    if (animator) animator->Play("FadeIn", 0, 0.0f);
}

void ScreenFade::OnFade() {
    // The action is kept until the next FadeIn replaces it.
    if (_onFade) _onFade();
    if (_autoFadeOut) Invoke("FadeOut", 0.5f, [this] { FadeOut(); });
}

void ScreenFade::FadeOut() {
    if (animator) animator->Play("FadeOut", 0, 0.0f);
}

float ScreenFade::Coverage() const {
    if (!animator) return 0.0f;
    const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    // A phase of 0.25 gives 0.25 while fading in and 0.75 while fading out.
    if (info.IsName("FadeIn")) return info.phase;
    if (info.IsName("FadeOut")) return 1.0f - info.phase;
    if (info.IsName("Covered")) return 1.0f;
    return 0.0f;
}
