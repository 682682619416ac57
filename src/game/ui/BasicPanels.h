// The two trivial panels: the empty one shown between moments, and the start-up one.
#pragma once

#include "game/ui/BaseUiPanel.h"

class PanelEmpty : public Veltrano::BaseUiPanel {
public:
    std::string panelId() const override { return "Empty"; }
};

class PanelInitializing : public Veltrano::BaseUiPanel {
public:
    std::string panelId() const override { return "Initializing"; }
};
