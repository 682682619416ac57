// The full-screen fade with a caption that hides scene changes; its "FadeIn" animation calls
// OnFade when the screen is covered.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/ui/Label.h"
#include "game/core/Singleton.h"

#include <functional>
#include <string>

class ScreenFade : public Veltrano::Singleton<ScreenFade> {
public:
    engine::Ref<engine::Label> label;
    engine::Ref<engine::Animator> animator;

    // Covers the screen with `text` as the caption; `onFade` runs once covered.
    void FadeIn(std::function<void()> onFade, const std::string& text, bool autoFadeOut);
    // Called by the "FadeIn" animation's event.
    void OnFade();
    void FadeOut();

    // The caption the label shows.
    const std::string& caption() const { return _caption; }
    // 0 = clear, 1 = fully covered, read by the overlay's look.
    float Coverage() const;

private:
    std::string _caption;
    std::function<void()> _onFade;
    bool _autoFadeOut = false;
};
