// A state of an enemy's state machine, driven by its family once a frame and once a physics step.
#pragma once

#include "game/core/FsmBaseState.h"

class BaseUnitFsmState : public Veltrano::FsmBaseState {
  public:
    virtual void HandleUpdate() = 0;
    virtual void HandleFixedUpdate() = 0;
};
