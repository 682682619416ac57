/*
 * Two token buckets with the same idea: tokens refill with time up to a burst, and a request takes
 * one or is refused. One keeps its buckets in process memory under a mutex; the other counts in
 * whole millionths and leaves the arithmetic to the storage. Both sweep forgotten buckets at most
 * once a minute, from within Allow.
 */
#include "server/RateLimiter.h"
#include "server/Storage.h"

#include <algorithm>
#include <cmath>

namespace server {

bool RateLimiter::Allow(const std::string& key) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(_mutex);
    if (now - _swept > std::chrono::seconds(60)) {
        // A bucket that would be full again is the same as none.
        for (auto it = _buckets.begin(); it != _buckets.end();) {
            const double refill = std::chrono::duration<double>(now - it->second.last).count() * _rate;
            it = it->second.tokens + refill >= _burst ? _buckets.erase(it) : std::next(it);
        }
        _swept = now;
    }
    // A new key starts with a full bucket. At a rate of 20 with a burst of 60, an emptied one
    // regains a token in 50 ms.
    auto [it, fresh] = _buckets.try_emplace(key, Bucket{_burst, now});
    Bucket& b = it->second;
    if (!fresh) {
        b.tokens = std::min(_burst, b.tokens + std::chrono::duration<double>(now - b.last).count() * _rate);
        b.last = now;
    }
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

SharedRateLimiter::SharedRateLimiter(Storage& storage, std::string name, double perSecond, double burst)
    : _storage(storage), _prefix(std::move(name) + ":"),
      _burst(static_cast<std::int64_t>(std::llround(std::clamp(burst, 1.0, 1e9) * 1e6))),
      _perMs(std::max<std::int64_t>(1, static_cast<std::int64_t>(std::llround(std::clamp(perSecond, 0.0, 1e6) * 1e3)))) {
    // A bucket untouched for twice its refill time is full again: forgetting it changes nothing.
    _forgetAfterMs = std::max<std::int64_t>(60000, 2 * _burst / _perMs);
}

std::int64_t SharedRateLimiter::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool SharedRateLimiter::HasRoom(const std::string& key) { return _storage.HasToken(_prefix + key, _burst, _perMs, NowMs()); }

bool SharedRateLimiter::Allow(const std::string& key) {
    const std::int64_t now = NowMs();
    bool sweep = false;
    {
        // The lock only decides which caller sweeps; the database work runs outside it.
        std::lock_guard lock(_mutex);
        const auto steady = std::chrono::steady_clock::now();
        if (steady - _swept > std::chrono::seconds(60)) {
            _swept = steady;
            sweep = true;
        }
    }
    if (sweep) _storage.SweepTokens(_prefix, now - _forgetAfterMs);
    return _storage.TakeToken(_prefix + key, _burst, _perMs, now);
}

} // namespace server
