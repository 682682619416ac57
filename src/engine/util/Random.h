// Seeded random numbers with the game's range rules: float ranges include both ends,
// int ranges exclude the upper end.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    // The seed a process starts with until something reseeds it.
    static constexpr std::uint32_t kDefaultSeed = 12345u;

    // Reseeds the shared generator; the same seed gives the same sequence on every platform.
    static void InitState(std::uint32_t seed);
    static std::uint32_t Seed();

    // Uniform in [min, max], both ends possible. Arguments in either order.
    static float Range(float min, float max);
    // Uniform in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // Uniform in [0, 1], both ends possible.
    static float Value();

    // A generator of its own, for code that must not disturb the shared sequence.
    explicit Random(std::uint32_t seed) : _gen(seed) {}
    float NextRange(float min, float max);
    int NextRange(int min, int max);
    std::uint32_t NextUInt() { return static_cast<std::uint32_t>(_gen()); }

private:
    static Random& Shared();
    std::mt19937 _gen;
};

} // namespace engine
