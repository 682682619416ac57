#include "server/RateLimiter.h"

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

} // namespace server
