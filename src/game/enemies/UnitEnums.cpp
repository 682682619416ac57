/*
 * Both overloads turn an enumerator into its identifier through a switch without a default, which
 * lets compilers warn when a new enumerator is left out.
 */
#include "game/enemies/UnitEnums.h"

std::string ToString(UnitState state) {
    switch (state) {
    case UnitState::Walk:
        return "Walk";
    case UnitState::Attack:
        return "Attack";
    case UnitState::Stun:
        return "Stun";
    case UnitState::Fly:
        return "Fly";
    }
    // Reached by a value outside the enum, such as a cast 7, which gives "7".
    return std::to_string(static_cast<int>(state));
}

std::string ToString(UnitTransition transition) {
    switch (transition) {
    case UnitTransition::ToWalk:
        return "ToWalk";
    case UnitTransition::ToAttack:
        return "ToAttack";
    case UnitTransition::ToStun:
        return "ToStun";
    case UnitTransition::ToShootArrow:
        return "ToShootArrow";
    }
    return std::to_string(static_cast<int>(transition));
}
