// Base of the menu's sub-panels, and the carousel entry that pairs one with its tab button.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"

#include <string>
#include <vector>

class SubPanel : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> extraContent;
    std::vector<engine::Ref<engine::Animator>> showAnimators;

    virtual std::string SubPanelId() const = 0;
    // direction -1 plays "Left", 1 "Right", anything else "Neutral".
    virtual void Show(int direction);
    virtual void Hide();
};

struct SubPanelData {
    engine::Ref<SubPanel> content;
    engine::Ref<engine::Button> btn;
    std::string title;

    void Activate(int direction);
    void Deactivate();
};
