// The Goodies (shop) and Settings sub-panels of the menu, and the popup canvas over the menu.
#pragma once

class PanelMenu;

namespace content::ui {

// Builds both sub-panels under the menu's "SubPanels" node and adds them to its carousel, each paired
// with its tab button ("TabGoodiesButton", "TabSettingsButton").
void BuildShopAndSettingsSubPanels(PanelMenu* menu);

// The popup canvas with its controller and the four popup templates; lives for the whole run.
void BuildPopups();

} // namespace content::ui
