// Timer arithmetic.
#include "game/backend/Timer.h"

namespace BackendCore {

Ticks Timer::TimeLeft(Ticks now) const {
    const Ticks left = ticks::Sub(timerEnd, now);
    // A timer that ended 30 ticks ago gives 0, not -30.
    return left < 0 ? 0 : left;
}

} // namespace BackendCore
