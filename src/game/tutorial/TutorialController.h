// The stage machine of the first battles' lessons, announced on a class-wide event.
#pragma once

#include "engine/util/Event.h"
#include "game/core/Singleton.h"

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

class TutorialController : public engine::Component {
public:
    static inline engine::Event<TutorialStage> onTutorialStageStart;
    static TutorialStage CurrentStage() { return _currentStage; }

    void Awake() override { _currentStage = TutorialStage::None; }
    // Sets the stage and announces it.
    static void ActivateStage(TutorialStage stage) {
        _currentStage = stage;
        onTutorialStageStart.Invoke(stage);
    }
    static void ResetStatics() {
        onTutorialStageStart.Reset();
        _currentStage = TutorialStage::None;
    }

private:
    static inline TutorialStage _currentStage = TutorialStage::None;
};
