// Timers that survive a device clock set back: a start time in the future is taken as now, so no
// timer waits longer than its own duration once the clock is put right. Forward jumps need nothing:
// the timers simply run out sooner, as the rules ask.
#pragma once

#include "game/backend/BackendTime.h"
#include "game/backend/User.h"

#include <cstdint>
#include <string>
#include <vector>

namespace BackendCore {

// The timers already pulled back, stored as they were and as they became: a record read again before
// the corrected one could be written (a read-only or full disk) gets the same times as the first
// time, so the game's copy and the store keep agreeing.
struct PulledTimers {
    std::vector<std::pair<Timer, Timer>> pulled;
};

// Brings every running timer of the record within its own duration from now. Returns true when one
// changed; *what then names them (for one log line).
bool PullBackFutureTimers(User& user, Ticks now, std::int32_t refillSeconds, float cooldownMinutes,
                          std::string* what = nullptr, PulledTimers* memo = nullptr);

} // namespace BackendCore
