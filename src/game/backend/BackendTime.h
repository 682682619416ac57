// Backend time: local wall-clock time as 100-ns ticks since 0001-01-01, read through an injectable clock.
#pragma once

#include <cstdint>
#include <memory>

namespace BackendCore {

// A point in time (ticks since 0001-01-01 00:00 local time) or a duration in ticks; 0 means "not set".
using Ticks = std::int64_t;

namespace ticks {
inline constexpr Ticks PerMillisecond = 10'000;
inline constexpr Ticks PerSecond = 10'000'000;
inline constexpr Ticks PerMinute = 60 * PerSecond;
inline constexpr Ticks PerHour = 60 * PerMinute;
inline constexpr Ticks PerDay = 24 * PerHour;
// 9999-12-31 23:59:59.9999999, the last representable instant; stored times are kept in [0, Max].
inline constexpr Ticks Max = 3'155'378'975'999'999'999;
// 1970-01-01 00:00.
inline constexpr Ticks UnixEpoch = 621'355'968'000'000'000;

// Saturating arithmetic, so hostile stored times can never overflow.
Ticks Add(Ticks a, Ticks b);
Ticks Sub(Ticks a, Ticks b);
// Whole ticks nearest to the seconds (saturating; NaN gives 0).
Ticks FromSeconds(double seconds);
// A duration of minutes rounded to the millisecond, as the timers of the game are set.
Ticks FromMinutesToMillisecond(double minutes);
double ToSeconds(Ticks duration);
// A point in time clamped into the stored range [0, Max].
Ticks ClampTime(Ticks t);
// Ticks of a calendar date and time (proleptic Gregorian), for tests and tools.
Ticks FromDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
} // namespace ticks

class IClock {
  public:
    virtual ~IClock() = default;
    // The device's current local wall-clock time.
    virtual Ticks Now() const = 0;
};

// Reads the system clock and adds the local time-zone offset in force at that instant.
class SystemClock final : public IClock {
  public:
    Ticks Now() const override;
    static std::shared_ptr<SystemClock> Shared();
};

// Another clock shifted by a fixed amount: a device clock set wrong.
class OffsetClock final : public IClock {
  public:
    OffsetClock(std::shared_ptr<const IClock> base, Ticks offset) : _base(std::move(base)), _offset(offset) {}
    Ticks Now() const override { return ticks::ClampTime(ticks::Add(_base->Now(), _offset)); }

  private:
    std::shared_ptr<const IClock> _base;
    Ticks _offset;
};

// A clock that only moves when told to (tests, tools).
class ManualClock final : public IClock {
  public:
    explicit ManualClock(Ticks start = ticks::FromDate(2024, 6, 1, 12)) : _now(start) {}
    Ticks Now() const override { return _now; }
    void Set(Ticks now) { _now = now; }
    void Advance(Ticks duration) { _now = ticks::Add(_now, duration); }
    void AdvanceSeconds(double seconds) { Advance(ticks::FromSeconds(seconds)); }

  private:
    Ticks _now;
};

} // namespace BackendCore
