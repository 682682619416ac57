// A finite state machine over state components, driven by transition names.
#pragma once

#include "engine/core/Object.h"
#include "engine/io/Log.h"
#include "game/core/FsmBaseState.h"

#include <algorithm>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace Veltrano {

// Expected order of use: Initialize() with the states, then add their transitions, then RunFsm(),
// then DoTransition() by name. Errors are logged and leave the current state as it was.
template <typename T> class FsmBaseMachine {
    static_assert(std::is_base_of_v<FsmBaseState, T>, "states derive from FsmBaseState");

public:
    FsmBaseMachine() = default;

    // Registers the states (first of a duplicate id wins) and remembers the initial one.
    // Transitions are added afterwards: registering gives each state a fresh transition list.
    void Initialize(const std::vector<T*>& states, T* initialState) {
        for (T* state : states) {
            if (!state) continue;
            const std::string id = state->stateID();
            // Checked before InitState(), so a refused duplicate keeps the transitions it had.
            if (_states.count(id)) {
                engine::Log::Error(engine::Log::Format("State {0} exists", id));
                continue;
            }
            state->InitState();
            _states.emplace(id, engine::Ref<T>(state));
        }
        // The initial state must be in the list just passed. Otherwise an error is logged and
        // _initialState keeps its value, which after a first call is empty and makes RunFsm()
        // stop.
        if (initialState && std::find(states.begin(), states.end(), initialState) != states.end()) {
            _initialState = initialState;
        } else {
            engine::Log::Error(
                engine::Log::Format("Initial State {0} doesn't exist", initialState ? initialState->stateID() : ""));
        }
    }

    void RunFsm() {
        if (!_initialState) {
            engine::Log::Error("Initial state is not specified");
            return;
        }
        ChangeState(_initialState.get());
    }

    // Follows the current state's transition of that name; an unknown name changes nothing.
    void DoTransition(const std::string& transitionID) {
        T* current = _currentState.get();
        if (!current) {
            engine::Log::Error(engine::Log::Format("No current state for transition {0}", transitionID));
            return;
        }
        const FsmTransition* transition = current->GetTransition(transitionID);
        // No log is needed here, because GetTransition() already reported the unknown name.
        if (!transition) return;
        // Transition targets must be T objects, as this cast is not checked at run time. A null
        // target stays null and is refused by ChangeState().
        ChangeState(static_cast<T*>(transition->TatgetState()));
    }

    // The old state is exited before the new one is entered, and each is told the other's id. On
    // the first run there is no old state and OnEnterState() gets an empty string. Passing the
    // current state again exits and re-enters it.
    void ChangeState(T* state) {
        if (!state || !IsRegistered(state)) {
            engine::Log::Error(engine::Log::Format("State {0} doesn't exist", state ? state->stateID() : ""));
            return;
        }
        std::string fromState;
        if (T* current = _currentState.get()) {
            fromState = current->stateID();
            current->isActive = false;
            // During this call CurrentState() still returns the old state, though its isActive is
            // already false. Do not start another change from OnExitState(): the old state would
            // be exited again, and this outer change would then replace the nested one.
            current->OnExitState(state->stateID());
        }
        _currentState = state;
        state->isActive = true;
        // Called last, when the new state is already current and active, so it may itself request
        // the next transition.
        state->OnEnterState(fromState);
    }

    T* CurrentState() const { return _currentState.get(); }

private:
    // Compares objects, not ids, so another state object with a registered id is still refused.
    bool IsRegistered(const T* state) const {
        for (const auto& [id, s] : _states)
            if (s.get() == state) return true;
        return false;
    }

    engine::Ref<T> _initialState;
    engine::Ref<T> _currentState;
    std::map<std::string, engine::Ref<T>> _states;
};

} // namespace Veltrano
