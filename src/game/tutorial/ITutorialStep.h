// A lesson object: created from its template by the tutorial controller and removed by it.
#pragma once

class TutorialController;

class ITutorialStep {
  public:
    virtual ~ITutorialStep() = default;
    virtual void Initialize(TutorialController* tutorialController) = 0;
    virtual void DestroyStep() = 0;
};
