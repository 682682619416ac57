// A state of a state machine: a component on the owner's object with its outgoing transitions.
#pragma once

#include "engine/core/Component.h"
#include "game/core/FsmTransition.h"

#include <optional>
#include <string>
#include <vector>

namespace Veltrano {

class FsmBaseState : public engine::Component {
public:
    virtual std::string stateID() const = 0;
    virtual void OnEnterState(const std::string& fromState) = 0;
    virtual void OnExitState(const std::string& toState) = 0;

    // Gives the state a fresh, empty transition list.
    void InitState();
    // Rejects (and logs) a second transition with the same name or the same target.
    void AddTransition(FsmTransition transition);
    // The transition with that name, or nullptr (and a log line).
    const FsmTransition* GetTransition(const std::string& transitionID) const;
    const std::vector<FsmTransition>& Transitions() const;

    bool isActive = false;

private:
    // Empty until InitState(); adding before it still works (the list is created then).
    std::optional<std::vector<FsmTransition>> _transitions;
};

} // namespace Veltrano
