// Whether a hero's arrow sticks in the damage point it has just hit.
#pragma once

enum class TargetArrowAttraction : int {
    Normal = 0,            // sticks unless the hit killed and left damage over
    ForceAttraction = 1,   // sticks even after a kill with damage to spare
    PreventAttraction = 2, // never sticks
};
