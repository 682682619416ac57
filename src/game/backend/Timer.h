// A start/end pair of tick times used for loot-box unlocks, life refills and the video cooldown.
#pragma once

#include "game/backend/BackendTime.h"

namespace BackendCore {

struct Timer {
    Ticks timerEnd = 0;
    Ticks timerStart = 0;

    // True when the timer exists and both fields are set.
    static bool IsRunning(const Timer* timer) {
        return timer && timer->timerEnd != 0 && timer->timerStart != 0;
    }
    bool IsRunning() const { return IsRunning(this); }
    // From now to timerEnd, never negative.
    Ticks TimeLeft(Ticks now) const;
    // From timerStart to now; negative when the clock went back.
    Ticks TimeSinceCreation(Ticks now) const { return ticks::Sub(now, timerStart); }

    bool operator==(const Timer&) const = default;
};

} // namespace BackendCore
