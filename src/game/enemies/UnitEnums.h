// Identifiers of the enemy state machine: states, transitions, and why a flyer is falling.
#pragma once

#include <string>

enum class UnitState : int { Walk = 0, Attack = 1, Stun = 2, Fly = 3 };
enum class UnitTransition : int { ToWalk = 0, ToAttack = 1, ToStun = 2, ToShootArrow = 3 };
enum class UnitFallingReason : int { None = 0, BalloonPop = 1, Landing = 2 };

// The names are the identifiers the state machine uses.
std::string ToString(UnitState state);
std::string ToString(UnitTransition transition);
