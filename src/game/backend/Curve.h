// A keyframed curve of the progression configuration: cubic Hermite between keys, clamped outside.
#pragma once

#include <vector>

namespace BackendCore {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;  // slope arriving at the key
    float outTangent = 0.0f; // slope leaving the key
};

class Curve {
  public:
    // Keys sorted by time (the loader sorts them).
    std::vector<Keyframe> keys;

    Curve() = default;
    explicit Curve(std::vector<Keyframe> k) : keys(std::move(k)) {}
    // A curve through the points whose tangents follow the neighbouring keys: the form used when
    // the configuration gives no tangents.
    static Curve Smooth(const std::vector<std::pair<float, float>>& points);
    static Curve Constant(float value) { return Curve({{0.0f, value, 0.0f, 0.0f}}); }

    // 0 with no keys; the first or last value outside the keys.
    float Evaluate(float time) const;
};

} // namespace BackendCore
