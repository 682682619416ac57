// Box2D's profiling timer, reading nothing: the game never looks at the step profile, and its wall
// clock reads were a tenth of a crowded headless run.
#include <box2d/b2_timer.h>

b2Timer::b2Timer() {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.0f; }
