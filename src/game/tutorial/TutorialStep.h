// What the three lesson objects share: their practice dummies, the count of broken ones and the
// controller they report to. Each lesson sets its dummies' hit points and says what a break means.
#pragma once

#include "engine/core/Component.h"
#include "engine/util/Math.h"
#include "game/tutorial/ITutorialStep.h"

#include <vector>

class TutorialTarget;

class TutorialStep : public engine::Component, public ITutorialStep {
  public:
    // The dummies of the lesson, placed inside the template. The explosion of the fire and dynamite
    // lessons plays at the first one, so list first the dummy that breaks last.
    std::vector<engine::Ref<TutorialTarget>> targets;

    void Initialize(TutorialController* tutorialController) override;
    void DestroyStep() override;

    int destroyedTargets() const { return _destroyedTargets; }
    virtual int TargetHp() const = 0;

  protected:
    virtual void OnTargetDestroyed() = 0;
    bool AllDestroyed() const { return _destroyedTargets == static_cast<int>(targets.size()); }
    // The dynamite blast at the first dummy, one unit up, at 1.5 times its size.
    void PlayBlastAtFirstTarget() const;
    TutorialController* Controller() const { return _tutorialController.get(); }

    int _destroyedTargets = 0;

  private:
    engine::Ref<TutorialController> _tutorialController;
    // Where the first dummy stood: the blast still has a place if it is gone before the last break.
    engine::Vector3 _firstTargetPosition{0.0f};
};

// The first lesson: shoot the bow at the straw dummies.
class StepLearningBow : public TutorialStep {
  public:
    int TargetHp() const override { return 30; }

  protected:
    void OnTargetDestroyed() override;
};

// Burn the wooden dummy with the fire bow.
class StepUseFire : public TutorialStep {
  public:
    int TargetHp() const override { return 30; }

  protected:
    void OnTargetDestroyed() override;
};

// Blow the dummies on the marked spot up with dynamite.
class StepUseDynamite : public TutorialStep {
  public:
    int TargetHp() const override { return 15; }

  protected:
    void OnTargetDestroyed() override;
};
