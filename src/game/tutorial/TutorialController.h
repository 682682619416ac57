// The stage machine of the first battles' lessons: picks the lesson when a battle is prepared, creates
// the lesson objects from their templates, follows the weapon switch and the taps, and announces every
// stage on a class-wide event (the level controller, the in-game panel and the power-up buttons read it).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/util/Event.h"
#include "game/core/GameEventType.h"

#include <cstdint>

enum class TutorialStage : std::int32_t {
    None = 0,
    LearningBow = 1,
    ChangeWeapon = 2,
    UseFire = 3,
    ChangeWeaponBack = 4,
    ReadyToBattle = 5,
    BaseTutorialDone = 6,
    DynamiteDrop = 7,
    DynamiteDone = 8,
    SecondaryTutorialDone = 9,
};

const char* ToString(TutorialStage stage);

class PlayerController;
class TutorialStep;

class TutorialController : public engine::Component {
  public:
    static inline engine::Event<TutorialStage> onTutorialStageStart;
    static TutorialStage CurrentStage() { return _currentStage; }

    const engine::Prefab* learningBowPrefab = nullptr;
    const engine::Prefab* learningFirePrefab = nullptr;
    const engine::Prefab* learningDynamitePrefab = nullptr;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void CompleteUseBowStep();
    void CompleteUseFireStep();
    void CompleteDynamiteStep();

    // Sets the stage, runs its entry action, then announces it.
    void ActivateStage(TutorialStage stage);
    // Sets and announces a stage without a controller's entry action: for listeners tested alone.
    static void AnnounceStage(TutorialStage stage) {
        _currentStage = stage;
        onTutorialStageStart.Invoke(stage);
    }

    // The lesson object now in the field, or nullptr.
    TutorialStep* currentStep() const;
    bool listensToWeaponSwitch() const { return static_cast<bool>(_weaponSwitched); }
    bool listensToGameEvents() const { return static_cast<bool>(_gameEvents); }

    static void ResetStatics() {
        onTutorialStageStart.Reset();
        _currentStage = TutorialStage::None;
    }

  private:
    void OnGameEvent(GameEventType type);
    void OnWeaponSwitched();
    void CreateStep(const engine::Prefab* prefab, const char* what);
    void RemoveCurrentStep();
    void SetCurrentWeaponBullets(int count);
    bool CurrentWeaponIs(bool primary) const;

    static inline TutorialStage _currentStage = TutorialStage::None;

    engine::Ref<TutorialStep> _currentStep;
    engine::Ref<PlayerController> _playerController;
    engine::Subscription _gameEvents;
    engine::Subscription _weaponSwitched;
};
