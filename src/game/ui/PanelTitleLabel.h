// The animated title of the menu: shows a title at once or swaps it out behind a "Change" animation.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/ui/Label.h"

#include <string>

class PanelTitleLabel : public engine::Component {
  public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Label> label;

    void Show(const std::string& title);
    void Change(const std::string& title);
    // Called by the "Change" animation once the old title is out of sight.
    void OnChangeEvent();

    const std::string& currentTitle() const { return _currentTitle; }

  private:
    std::string _currentTitle;
};
