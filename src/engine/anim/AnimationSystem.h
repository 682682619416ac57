// Steps every enabled Animator once a frame, after timed calls and routines, on game time (or on
// real time for animators that ask for it), so a time scale of 0 freezes them.
#pragma once

#include "engine/core/Engine.h"

#include <cstddef>
#include <vector>

namespace engine {

class Animator;

class AnimationSystem : public EngineSystem {
  public:
    // Belongs to the engine that is current when it is made (the one AddSystem is called on).
    AnimationSystem() : _engine(Engine::TryCurrent()) {}
    void AfterRoutines(float dt) override;
    std::size_t animatorCount() const;

  private:
    friend class Animator;
    void Enrol(Animator* animator);
    void Withdraw(Animator* animator);

    Engine* _engine;
    std::vector<Animator*> _animators; // null slots are withdrawn ones, dropped after the step
    bool _stepping = false;
    bool _swept = false;
};

} // namespace engine
