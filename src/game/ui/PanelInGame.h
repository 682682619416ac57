// The battle HUD: level, castle hit points, wave progress with its pointer, the battle's coins and gems,
// the weapon switch and power-up buttons, the pause screen and the tutorial overlays.
#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/backend/InventoryItemType.h"
#include "game/core/GameEventType.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/BaseUiPanel.h"
#include "game/ui/PowerUpBtn.h"
#include "game/ui/UiGameWeaponSwitch.h"
#include "game/ui/UiNumericText.h"

#include <cstdint>
#include <vector>

// Declared only, because the header just keeps a Ref and hands out the pointer. Code that calls
// its methods includes the full header, as PanelInGame.cpp does.
class LevelController;

// Ties a tutorial stage to the overlay shown while that stage runs. An entry with an empty overlay
// is allowed: it is selected, but nothing is switched on.
struct UiInGameTutorialContent {
    TutorialStage stage = TutorialStage::None;
    engine::Ref<engine::GameObject> tutorial;
};

class PanelInGame : public Veltrano::BaseUiPanel {
  public:
    engine::Ref<engine::Label> levelLabel;
    engine::Ref<UiGameWeaponSwitch> weaponSwitch;
    engine::Ref<engine::Image> hpBar;
    engine::Ref<engine::Image> waveBar;
    // Maps the defeated share, 0 to 1, to the pointer's anchored x position, so the curve's end
    // values must match the ends of the bar.
    engine::AnimationCurve wavePointerCurve;
    engine::Ref<engine::Image> wavePointer;
    engine::Ref<engine::Label> hpLabel;
    engine::Ref<UiNumericText> coinLabel;
    engine::Ref<engine::Label> gemLabel;
    engine::Ref<engine::GameObject> pauseScreen;
    std::vector<engine::Ref<PowerUpBtn>> powerUpButtons;
    std::vector<engine::Ref<engine::GameObject>> tutorialShootingObjects;
    engine::Ref<engine::CanvasGroup> tutorialSwapWeaponBtn;
    // _currentUiTutorial points into this vector, so adding or removing entries while a stage is
    // selected would leave it dangling.
    std::vector<UiInGameTutorialContent> uiTutorial;
    engine::Ref<engine::Label> labelAudio;
    engine::Ref<engine::Label> labelVibration;

    std::string panelId() const override { return "InGame"; }
    void Show() override;
    void Hide() override;

    void OnBtnPause();
    void OnBtnResume();
    void OnBtnCancel();
    void OnBtnChangeAudio();
    void OnBtnChangeVibration();

    // These handlers take their numbers from the controller and not from the event, so calling one
    // an extra time only redraws the same state.
    void OnCastleDamage();
    void OnSessionCurrencyUpdated();
    void OnWaveUpdated();
    void OnGameEvent(GameEventType e);
    void OnInventoryUpdated(BackendCore::InventoryItemType type, std::int32_t amount);
    void OnTutorialStageStart(TutorialStage stage);

    void OnDestroy() override;
    void Update() override;

    // Null before the first Show and whenever LevelManager had no controller at that time; Hide
    // does not clear it.
    LevelController* levelController() const { return _levelController.get(); }
    const UiInGameTutorialContent* currentUiTutorial() const { return _currentUiTutorial; }

  private:
    void SetToggleLabels();
    void SetShootingObjects(bool active);
    // Takes a pointer so that null can mean "keep the current alpha"; the value is read during the
    // call and not kept.
    void SetSwapButton(const float* alpha, bool interactable);

    engine::Ref<LevelController> _levelController;
    int _shownKills = -1; // the defeats the wave bar shows
    const UiInGameTutorialContent* _currentUiTutorial = nullptr;
    // Assigned in Show and reset in both Hide and OnDestroy. A new subscription needs its Reset in
    // both places.
    engine::Subscription _tutorialStages;
    engine::Subscription _inventoryUpdates;
    engine::Subscription _hpUpdates;
    engine::Subscription _currencyUpdates;
    engine::Subscription _progressUpdates;
    engine::Subscription _gameEvents;
    engine::Subscription _background;
};
