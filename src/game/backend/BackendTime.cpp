// Tick arithmetic and the device clock of the backend.
#include "game/backend/BackendTime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace BackendCore {
namespace ticks {

// Saturates instead of wrapping. An overflow needs both operands to have the same sign, so the
// sign of b tells which end was passed.
Ticks Add(Ticks a, Ticks b) {
    Ticks r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<Ticks>::max() : std::numeric_limits<Ticks>::min();
    return r;
}

// Here a negative b is what pushes the result past the top.
Ticks Sub(Ticks a, Ticks b) {
    Ticks r;
    if (__builtin_sub_overflow(a, b, &r))
        return b < 0 ? std::numeric_limits<Ticks>::max() : std::numeric_limits<Ticks>::min();
    return r;
}

Ticks FromSeconds(double seconds) {
    if (std::isnan(seconds)) return 0;
    const double t = std::round(seconds * static_cast<double>(PerSecond));
    // The bounds lie just inside the 64-bit range, about 9.22e18, since casting a larger double
    // would be undefined.
    if (t >= 9.2e18) return std::numeric_limits<Ticks>::max();
    if (t <= -9.2e18) return std::numeric_limits<Ticks>::min();
    return static_cast<Ticks>(t);
}

// Rounds to whole milliseconds but returns ticks: half a minute is 30,000 ms, or 300,000,000
// ticks. The 9.2e14 bound keeps the multiplication by PerMillisecond from overflowing.
Ticks FromMinutesToMillisecond(double minutes) {
    if (std::isnan(minutes)) return 0;
    const double ms = std::round(minutes * 60'000.0);
    if (ms >= 9.2e14) return std::numeric_limits<Ticks>::max();
    if (ms <= -9.2e14) return std::numeric_limits<Ticks>::min();
    return static_cast<Ticks>(ms) * PerMillisecond;
}

double ToSeconds(Ticks duration) { return static_cast<double>(duration) / static_cast<double>(PerSecond); }

Ticks ClampTime(Ticks t) { return t < 0 ? 0 : (t > Max ? Max : t); }

// Expects a valid date and checks nothing. Years are counted from March, which puts the leap day
// last. For 0001-01-01 y is 0, mp 10 and doy 306, so days comes out as 0.
Ticks FromDate(int year, int month, int day, int hour, int minute, int second) {
    // Days from 0001-01-01 by the civil-from-days inverse (Howard Hinnant's algorithm).
    const int y = year - (month <= 2 ? 1 : 0);
    // Division truncates towards zero, so the -399 makes a y of -1 fall in era -1.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long daysFrom0000_03_01 = static_cast<long long>(era) * 146097 + doe;
    // 0001-01-01 is day 306 after 0000-03-01.
    const long long days = daysFrom0000_03_01 - 306;
    return days * PerDay + hour * PerHour + minute * PerMinute + second * PerSecond;
}

} // namespace ticks

Ticks SystemClock::Now() const {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const long long hundredNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
    const std::time_t secs = static_cast<std::time_t>(hundredNs / ticks::PerSecond);
    std::tm local{};
    long offsetSeconds = 0;
    // If the conversion fails the offset stays 0 and the time is UTC.
    if (localtime_r(&secs, &local)) offsetSeconds = local.tm_gmtoff;
    return ticks::ClampTime(ticks::UnixEpoch + hundredNs + offsetSeconds * ticks::PerSecond);
}

std::shared_ptr<SystemClock> SystemClock::Shared() {
    static const std::shared_ptr<SystemClock> clock = std::make_shared<SystemClock>();
    return clock;
}

} // namespace BackendCore
