// The game's own panels under the interface's "Panels" container: battle HUD, result panels, menu.
#pragma once

namespace engine {
class Transform;
}

namespace content::ui {

// Builds the in-game, win, fail and menu panels, the tooltip and the swipe detector.
void BuildGamePanels(engine::Transform* panels);

void BuildInGamePanel(engine::Transform* panels);
void BuildResultPanels(engine::Transform* panels);
void BuildMenuPanel(engine::Transform* panels);

} // namespace content::ui
