/*
 * Collects the panels under the container and switches between them by identifier, hiding the old
 * one before showing the new. RegisterPanels starts from a state with every collected panel
 * hidden, then opens the default one if asked to.
 */
#include "game/ui/BaseUiController.h"

#include "engine/io/Log.h"

namespace Veltrano {

void BaseUiController::Awake() { RegisterPanels(); }

void BaseUiController::RegisterPanels() {
    _panels.clear();
    if (engine::GameObject* container = panelContainer.get())
        for (BaseUiPanel* p : container->GetComponentsInChildren<BaseUiPanel>(true)) _panels.emplace_back(p);
    for (auto& p : _panels)
        if (p) p->Hide();
    // Without this reset, registering again could find the default panel still current, and
    // SwitchPanel would return early and leave it hidden.
    _currentPanel.Reset();
    if (showDefaultPanel) SwitchPanel(defaultPanel);
}

BaseUiPanel* BaseUiController::GetPanel(const std::string& panelId) const {
    BaseUiPanel* match = nullptr;
    int count = 0;
    for (const auto& p : _panels) {
        if (p && p->panelId() == panelId) {
            match = p.get();
            ++count;
        }
    }
    // Two panels with the same identifier count as no match, so SwitchPanel logs an error and
    // leaves the current panel open.
    return count == 1 ? match : nullptr;
}

void BaseUiController::SwitchPanel(const std::string& panelToOpen) {
    BaseUiPanel* next = GetPanel(panelToOpen);
    if (!next) {
        // Asking for a panel the interface does not have is a configuration error, not a crash.
        engine::Log::Error("Panel not found: " + panelToOpen);
        return;
    }
    BaseUiPanel* current = _currentPanel.get();
    if (current == next) return;
    if (current) current->Hide();
    // Set before Show, so CurrentPanel() already names the new panel while it opens.
    _currentPanel = next;
    next->Show();
}

} // namespace Veltrano
