// Life refill arithmetic, shared by the provider and the game's copy of the record.
#include "game/backend/LivesData.h"

#include "game/backend/GameData.h"
#include "game/backend/SafeMath.h"

#include <cmath>

namespace BackendCore {

namespace {
// Seconds of a duration as float32, rounded to the nearest whole number (halves to even).
float RoundedSeconds(Ticks duration) {
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const float seconds = static_cast<float>(ticks::ToSeconds(duration));
    return std::nearbyint(seconds);
}
} // namespace

std::int32_t LivesData::RefillSeconds() {
    const GameDataScriptable* cfg = GameData::Config();
    return cfg && cfg->liveRefillTimeInSeconds > 0 ? cfg->liveRefillTimeInSeconds : 60;
}

void LivesData::RecalculateLiveTimer(Ticks serverTime) {
    RecalculateLiveTimer(serverTime, GameData::GetClock(), RefillSeconds());
}

Ticks LivesData::GetTimeToNextEnergyRefill(Ticks serverTime) const {
    return GetTimeToNextEnergyRefill(serverTime, RefillSeconds());
}

void LivesData::RecalculateLiveTimer(Ticks serverTime, const IClock& clock, std::int32_t refillSeconds) {
    // Keeps the division below away from zero and negative intervals.
    if (refillSeconds <= 0) refillSeconds = 60;
    if (timer.IsRunning()) {
        const float elapsed = RoundedSeconds(ticks::Sub(serverTime, timer.timerStart));
        // With a 60 s interval, 130 s earn 2 lives. Elapsed time is rounded first, so 59.5 s
        // already count as 60 and earn one.
        const float gained = std::floor(elapsed / static_cast<float>(refillSeconds));
        // Below one life the timer is left alone, so the seconds waited so far still count next
        // time. The negated test also returns on NaN.
        if (!(gained >= 1.0f)) return;
        // Summed in 64 bits, so a large gain cannot overflow before it is cut to max.
        long long next = static_cast<long long>(current) + TruncToInt32(gained);
        if (next > max) next = max;
        if (next < 0) next = 0;
        current = static_cast<std::int32_t>(next);
        // Must be read before the timer is replaced: the new timer starts at serverTime but runs
        // for what the old one had left.
        const float left = RoundedSeconds(timer.TimeLeft(serverTime));
        if (current == max) {
            timer = Timer{};
        } else {
            Timer t;
            t.timerEnd = ticks::ClampTime(ticks::Add(serverTime, ticks::FromSeconds(left)));
            t.timerStart = serverTime;
            timer = t;
        }
        return;
    }
    if (current >= max) return;
    const long long missing = static_cast<long long>(max) - current;
    Timer t;
    // The end covers all missing lives, not just the next: 2 missing at 60 s gives 120 s.
    t.timerEnd = ticks::ClampTime(ticks::Add(
        clock.Now(), ticks::FromSeconds(static_cast<double>(refillSeconds) * static_cast<double>(missing))));
    t.timerStart = clock.Now();
    timer = t;
}

// 20 s into a 60 s interval this gives 40 s; a stopped timer gives 0.
Ticks LivesData::GetTimeToNextEnergyRefill(Ticks serverTime, std::int32_t refillSeconds) const {
    if (!timer.IsRunning()) return 0;
    return ticks::Sub(static_cast<Ticks>(refillSeconds) * ticks::PerSecond,
                      ticks::Sub(serverTime, timer.timerStart));
}

} // namespace BackendCore
