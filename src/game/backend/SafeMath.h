// Saturating int32 arithmetic for currencies and counters read from a save that may be hostile.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace BackendCore {

inline std::int32_t SaturateInt32(long long v) {
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

inline std::int32_t SaturatingAdd(std::int32_t a, long long b) {
    // b is at most a few int32 values, so the sum fits in 64 bits.
    return SaturateInt32(static_cast<long long>(a) + b);
}

// Truncation toward zero that never overflows (NaN gives 0).
inline std::int32_t TruncToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

} // namespace BackendCore
