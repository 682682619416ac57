// The one-line toast for short messages to the player ("Not enough coins", "Try again later").
#pragma once

#include "engine/anim/Animator.h"
#include "engine/ui/Label.h"
#include "game/core/Singleton.h"

#include <string>

class TooltipController : public Veltrano::Singleton<TooltipController> {
  public:
    engine::Ref<engine::Label> label;
    engine::Ref<engine::Animator> animator;

    // A new message replaces the text and restarts the animation.
    void Show(const std::string& msg);
    const std::string& message() const { return _message; }

  private:
    std::string _message;
};
