// Layouts of the menu's Hero and LootBox sub-panels, hooked into the menu's carousel.
#pragma once

class PanelMenu;

namespace engine {
class Transform;
}

namespace content::ui {

// Builds both sub-panels under the menu's "SubPanels" node and appends them to its carousel, each
// paired with its tab button ("TabHeroButton", "TabLootBoxButton").
void BuildHeroAndLootBoxSubPanels(PanelMenu* menu, engine::Transform* menuRoot);

} // namespace content::ui
