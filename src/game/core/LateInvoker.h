// Runs an action after a delay of scaled game time (one per run, reached through its slot).
#pragma once

#include "game/core/Singleton.h"

#include <functional>

class LateInvoker : public Veltrano::SelfSingleton<LateInvoker> {
public:
    using Component::Invoke;
    // Each call waits on its own; a pending action is dropped with the invoker's object.
    void Invoke(float delay, std::function<void()> action);

    void Awake() override { RegisterInstance(); }

private:
    engine::Routine InvokeAction(float delay, std::function<void()> action);
};
