// Refuses a build that may change floating-point results behind the code's back: battles replay
// from a seed only while every build rounds every operation the same way.
#pragma once

#if defined(__FAST_MATH__)
#error                                                                                                       \
    "Bowkeep must not be built with -ffast-math (or -Ofast): it changes results between builds, and a seed would play different battles."
#endif
