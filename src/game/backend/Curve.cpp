// Evaluation of keyframed curves.
#include "game/backend/Curve.h"

#include <algorithm>
#include <cmath>

namespace BackendCore {

// Builds and evaluates curves that pass through sorted keys. Smooth turns bare points into keys
// whose slopes come from their neighbours, and Evaluate finds the two keys around a time and
// blends their values and slopes. Evaluate searches by halves, so keys must stay sorted by time.
Curve Curve::Smooth(const std::vector<std::pair<float, float>>& points) {
    Curve c;
    for (auto [t, v] : points)
        c.keys.push_back({t, v, 0.0f, 0.0f});
    std::sort(c.keys.begin(), c.keys.end(),
              [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    const std::size_t n = c.keys.size();
    for (std::size_t i = 0; i < n; ++i) {
        float slope = 0.0f;
        if (n >= 2) {
            const Keyframe& a = c.keys[i == 0 ? 0 : i - 1];
            const Keyframe& b = c.keys[i + 1 == n ? n - 1 : i + 1];
            // Points (0,0), (1,2), (4,4) give the middle key slope (4-0)/(4-0) = 1 and the first
            // 2/1 = 2. Neighbours at equal times keep slope 0 instead of dividing by zero.
            if (b.time > a.time) slope = (b.value - a.value) / (b.time - a.time);
        }
        c.keys[i].inTangent = c.keys[i].outTangent = slope;
    }
    return c;
}

float Curve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (std::isnan(time) || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The clamps above leave time strictly inside the keys, so both it and it - 1 are valid.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are slopes per unit of time; dt rescales them to s, which runs from 0 to 1.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

} // namespace BackendCore
