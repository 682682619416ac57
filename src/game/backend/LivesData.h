// Lives and their refill timer, with the refill arithmetic shared by the provider and the game.
#pragma once

#include "game/backend/Timer.h"

#include <cstdint>

namespace BackendCore {

class IClock;

class LivesData {
  public:
    static constexpr std::int32_t DefaultMax = 6;

    std::int32_t max = DefaultMax;
    std::int32_t current = DefaultMax;
    Timer timer;

    // Credits the lives earned since timer.timerStart and restarts the count at serverTime; starts the
    // timer (from the device clock) when lives are missing and it is not running.
    // These two read the refill interval from GameData::Config and the clock from GameData::GetClock.
    void RecalculateLiveTimer(Ticks serverTime);
    Ticks GetTimeToNextEnergyRefill(Ticks serverTime) const;

    // The same with the interval and clock given (the provider uses these).
    void RecalculateLiveTimer(Ticks serverTime, const IClock& clock, std::int32_t refillSeconds);
    Ticks GetTimeToNextEnergyRefill(Ticks serverTime, std::int32_t refillSeconds) const;

    // The configured interval, or 60 s when there is no configuration or it is not positive.
    static std::int32_t RefillSeconds();

    bool operator==(const LivesData&) const = default;
};

} // namespace BackendCore
