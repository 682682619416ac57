// The menu's equipment shop: one card per item type.
#pragma once

#include "game/ui/SubPanel.h"
#include "game/ui/UiGoodiesItem.h"

#include <vector>

class PanelMenu;

class MenuSubPanel_Goodies : public SubPanel {
  public:
    engine::Ref<PanelMenu> menuPanel;
    std::vector<engine::Ref<UiGoodiesItem>> items;

    std::string SubPanelId() const override { return "Goodies"; }
    void Show(int direction) override;
    void Hide() override;
};
