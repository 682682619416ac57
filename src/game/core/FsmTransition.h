// A named edge of a state machine, leading to its target state.
#pragma once

#include "engine/core/Object.h"

#include <string>

namespace Veltrano {

class FsmBaseState;

class FsmTransition {
public:
    FsmTransition(std::string id, FsmBaseState* tatgetState);

    const std::string& ID() const { return _id; }
    void SetID(std::string id) { _id = std::move(id); }
    FsmBaseState* TatgetState() const { return _tatgetState.get(); }
    void SetTatgetState(FsmBaseState* state);

private:
    std::string _id;
    engine::Ref<FsmBaseState> _tatgetState;
};

} // namespace Veltrano
