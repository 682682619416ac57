// The browser build's float to_chars must write what the native C++ library writes: reports and
// logs are compared byte for byte between the two builds.
#include "engine/platform/ShortestChars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

// Checks that engine::platform::ShortestChars writes the same text as std::to_chars for float and
// double. Two helpers send a value through one routine each and return a string, with "error"
// standing for a failed call, so one string comparison covers both status and text. Hand-picked
// edge values come first, then random bit patterns; the last test calls the routine directly with
// a buffer that is too short.
template <typename T> std::string Native(T v) {
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : "error";
}

template <typename T> std::string Shim(T v) {
    char buf[64];
    auto [ptr, ec] = engine::platform::ShortestChars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : "error";
}

} // namespace

TEST(ShortestCharsTest, EdgeValuesMatchTheCppLibrary) {
    // -0.0f equals 0.0f as a number, so only comparing the text shows whether the sign is kept.
    // The list also holds the largest finite float (3.4028235e38f), the smallest normal one
    // (1.17549435e-38f) and the smallest subnormal (1.4e-45f).
    const float floats[] = {0.0f,
                            -0.0f,
                            1.0f,
                            -1.0f,
                            0.1f,
                            1.5f,
                            100.0f,
                            1e7f,
                            1e10f,
                            123456789.0f,
                            1e-5f,
                            1.25e-4f,
                            3.4028235e38f,
                            1.17549435e-38f,
                            1.4e-45f,
                            0.3f,
                            2.0f / 3.0f,
                            16777216.0f,
                            12345.678f,
                            0.001f,
                            1e-3f * 7.0f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (float v : floats)
        EXPECT_EQ(Shim(v), Native(v)) << v;
    const double doubles[] = {0.0,      -0.0,
                              0.1,      1.0 / 3.0,
                              1e21,     1e22,
                              123456.0, 1e-7,
                              5e-324,   1.7976931348623157e308,
                              3600.0,   0.016666666666666666,
                              2.5e15};
    for (double v : doubles)
        EXPECT_EQ(Shim(v), Native(v)) << v;
    // NaN is compared with fixed text because the spelling of a NaN may differ between standard
    // libraries.
    EXPECT_EQ(Shim(std::nanf("")), "nan");
}

TEST(ShortestCharsTest, RandomBitPatternsMatchTheCppLibrary) {
    std::mt19937 gen(2024u);
    int mismatches = 0;
    // Stops once five mismatches are counted, so a broken formatter does not flood the log; one
    // pass can add two, which makes six the most.
    for (int i = 0; i < 200000 && mismatches < 5; ++i) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(gen()));
        if (!std::isnan(f) && Shim(f) != Native(f)) {
            ++mismatches;
            ADD_FAILURE() << Shim(f) << " vs " << Native(f);
        }
        // The generator yields 32 bits a call, so a double takes two draws.
        const std::uint64_t bits = (static_cast<std::uint64_t>(gen()) << 32) | gen();
        const double d = std::bit_cast<double>(bits);
        if (!std::isnan(d) && Shim(d) != Native(d)) {
            ++mismatches;
            ADD_FAILURE() << Shim(d) << " vs " << Native(d);
        }
    }
}

TEST(ShortestCharsTest, TooSmallABufferIsAnErrorAndWritesNothingPast) {
    char buf[4] = {'x', 'x', 'x', 'x'};
    // The range ends at buf + 3, which leaves buf[3] as a guard; "1234.5" needs six characters and
    // cannot fit.
    auto [ptr, ec] = engine::platform::ShortestChars(buf, buf + 3, 1234.5f);
    EXPECT_EQ(ec, std::errc::value_too_large);
    EXPECT_EQ(ptr, buf + 3);
    EXPECT_EQ(buf[3], 'x');
}
