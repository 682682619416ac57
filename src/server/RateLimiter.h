// Token buckets by key (a player, an address): a steady rate with a burst, and memory bounded by
// forgetting buckets that have been full for a while.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
  public:
    RateLimiter(double perSecond, double burst) : _rate(perSecond), _burst(burst) {}
    // True when the key may make one more request now.
    bool Allow(const std::string& key);

  private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point last;
    };
    double _rate, _burst;
    std::mutex _mutex;
    std::unordered_map<std::string, Bucket> _buckets;
    std::chrono::steady_clock::time_point _swept{};
};

} // namespace server
