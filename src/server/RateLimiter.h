// Token buckets by key (a player, an address): a steady rate with a burst, and memory bounded by
// forgetting buckets that have been full for a while.
#pragma once

#include <chrono>
#include <cstdint>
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

class Storage;

// A token bucket kept in the database, so every server process over it counts against one limit:
// what must not grow with the number of processes (guessing transfer codes, making players).
// Costs one statement per request.
class SharedRateLimiter {
  public:
    SharedRateLimiter(Storage& storage, std::string name, double perSecond, double burst);
    // Takes one request; false when none is left.
    bool Allow(const std::string& key);
    // Whether one is left, taking nothing (a limit on failures: asked before, taken after one).
    bool HasRoom(const std::string& key);

  private:
    static std::int64_t NowMs();
    Storage& _storage;
    std::string _prefix;
    std::int64_t _burst, _perMs; // millionths of a request
    std::int64_t _forgetAfterMs;
    std::mutex _mutex;
    std::chrono::steady_clock::time_point _swept{};
};

} // namespace server
