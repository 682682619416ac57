// The fail panel: kills, coins and the coin bonus, and the continue button that saves the battle and
// returns to the menu.
#pragma once

#include "engine/ui/Label.h"
#include "game/backend/SessionResult.h"
#include "game/ui/BaseUiPanel.h"
#include "game/ui/UiNumericText.h"

class PanelLevelFail : public Veltrano::BaseUiPanel {
  public:
    engine::Ref<engine::GameObject> killsContainer;
    engine::Ref<UiNumericText> killsLabel;
    engine::Ref<engine::GameObject> coinsContainer;
    engine::Ref<UiNumericText> coinsLabel;
    engine::Ref<engine::GameObject> gemsContainer;
    engine::Ref<UiNumericText> gemsLabel;
    engine::Ref<engine::Label> coinBonusText;
    engine::Ref<engine::GameObject> btnContinue;

    std::string panelId() const override { return "LevelFail"; }
    void Show() override;

    void OnTitleAnimationDone();
    void OnButtonMenu();
    void LoadMenuDelayed();

    const BackendCore::SessionResult& sessionResult() const { return _sessionResult; }
    bool saving() const { return _saving; }

  private:
    engine::Routine AnimateFailScreen();

    BackendCore::SessionResult _sessionResult;
    bool _saving = false;
};
