/*
 * Stores a state's outgoing transitions and looks them up by name for the machine. The list is
 * created by InitState() or by the first AddTransition(), and readers cope with its absence.
 */
#include "game/core/FsmBaseState.h"

#include "engine/io/Log.h"

namespace Veltrano {

FsmTransition::FsmTransition(std::string id, FsmBaseState* tatgetState) : _id(std::move(id)), _tatgetState(tatgetState) {}

void FsmTransition::SetTatgetState(FsmBaseState* state) { _tatgetState = state; }

// Replaces an existing list, so transitions added earlier are lost.
void FsmBaseState::InitState() { _transitions.emplace(); }

void FsmBaseState::AddTransition(FsmTransition transition) {
    if (!_transitions) _transitions.emplace();
    for (const FsmTransition& t : *_transitions) {
        // Either match is enough: with "run" leading to a state, a "jump" to that same state is
        // refused.
        if (t.ID() == transition.ID() || t.TatgetState() == transition.TatgetState()) {
            engine::Log::Error(engine::Log::Format("Transition {0}, exists", transition.ID()));
            return;
        }
    }
    _transitions->push_back(std::move(transition));
}

const FsmTransition* FsmBaseState::GetTransition(const std::string& transitionID) const {
    if (_transitions)
        for (const FsmTransition& t : *_transitions)
            if (t.ID() == transitionID) return &t;
    engine::Log::Error(engine::Log::Format("{0}   --- {1} -->   (doesnt exist) ", stateID(), transitionID));
    return nullptr;
}

const std::vector<FsmTransition>& FsmBaseState::Transitions() const {
    // Shared empty list, so that a reference can be returned before the state has its own.
    static const std::vector<FsmTransition> none;
    return _transitions ? *_transitions : none;
}

} // namespace Veltrano
