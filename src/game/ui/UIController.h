// The game's panel switcher: shows the panel that belongs to each moment of the game's flow.
#pragma once

#include "game/core/GameEventType.h"
#include "game/ui/BaseUiController.h"
#include "game/ui/UiPanelType.h"

struct SwitchPanelDelayedData {
    float delay;
    UiPanelType panel;
    SwitchPanelDelayedData(float d, UiPanelType p) : delay(d), panel(p) {}
};

class UIController : public Veltrano::BaseUiController {
public:
    void Awake() override;
    void OnGameEvent(GameEventType eventType);

private:
    void Switch(UiPanelType panel) { SwitchPanel(ToString(panel)); }
    void StartDelayedSwitch(UiPanelType panel);
    engine::Routine SwitchPanelDelayed(SwitchPanelDelayedData data);

    engine::Subscription _gameEvents;
};
