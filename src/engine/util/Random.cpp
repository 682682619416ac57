/*
 * Draws floats and ints from a Mersenne Twister; the static range calls share one generator, so
 * every draw shifts what later callers get, and a replay needs the same calls in the same order.
 */
#include "engine/util/Random.h"

namespace engine {

namespace {
std::uint32_t g_seed = Random::kDefaultSeed;
}

Random& Random::Shared() {
    static Random shared(g_seed);
    return shared;
}

void Random::InitState(std::uint32_t seed) {
    g_seed = seed;
    Shared()._gen.seed(seed);
}

// The seed last set, not the generator's current position.
std::uint32_t Random::Seed() { return g_seed; }

float Random::Range(float min, float max) { return Shared().NextRange(min, max); }
int Random::Range(int min, int max) { return Shared().NextRange(min, max); }
float Random::Value() { return Shared().NextRange(0.0f, 1.0f); }

float Random::NextRange(float min, float max) {
    // 24 bits of randomness mapped onto [0, 1] inclusive, so both ends can occur.
    constexpr std::uint32_t steps = 1u << 24;
    const std::uint32_t k = static_cast<std::uint32_t>(_gen()) % (steps + 1);
    const float t = static_cast<float>(k) / static_cast<float>(steps);
    return min + (max - min) * t;
}

int Random::NextRange(int min, int max) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (max <= min) return min;
    // Widened first, since max - min can overflow an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps the distribution uniform for any span.
    const std::uint64_t limit = (std::uint64_t(1) << 32) - ((std::uint64_t(1) << 32) % span);
    std::uint64_t r;
    // For span 6 the limit is 4294967292, so the four highest values are drawn again.
    do {
        r = static_cast<std::uint32_t>(_gen());
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

} // namespace engine
