// Shows exactly one registered panel at a time, switching by identifier.
#pragma once

#include "engine/core/Engine.h"
#include "game/core/Singleton.h"
#include "game/ui/BaseUiPanel.h"

#include <string>
#include <vector>

namespace Veltrano {

class BaseUiController : public Singleton<BaseUiController> {
public:
    engine::Ref<engine::GameObject> panelContainer;
    bool showDefaultPanel = false;
    std::string defaultPanel;

    void Awake() override;
    virtual void SwitchPanel(const std::string& panelToOpen);
    // The one panel with that identifier; nullptr when none or several match.
    BaseUiPanel* GetPanel(const std::string& panelId) const;
    BaseUiPanel* CurrentPanel() const { return _currentPanel.get(); }
    const std::vector<engine::Ref<BaseUiPanel>>& Panels() const { return _panels; }

protected:
    // Collects and hides the panels, then shows the default one.
    void RegisterPanels();

private:
    std::vector<engine::Ref<BaseUiPanel>> _panels;
    engine::Ref<BaseUiPanel> _currentPanel;
};

} // namespace Veltrano
