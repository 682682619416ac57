// Vector and rotation types shared by the engine and the game.
#pragma once

#define GLM_FORCE_SILENT_WARNINGS
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

namespace math {
inline constexpr float Pi = 3.14159265358979f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;

// A NaN in v passes through, because both comparisons with it are false. With lo above hi the
// result is hi.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// The clamped t keeps the result between a and b; LerpUnclamped extrapolates instead.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends would divide by zero, so they give 0. A descending range works too: a = 10, b = 0, v
// = 7.5 gives -2.5 / -10 = 0.25.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
inline Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float len = glm::length(d);
    // The zero test matters for a negative maxDelta, where the first test fails and d / len would
    // divide by zero.
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}
// Rotation about the z axis (the battlefield's plane rotation), in degrees.
inline Quaternion RotationZ(float degrees) { return glm::angleAxis(degrees * Deg2Rad, Vector3(0, 0, 1)); }
inline Quaternion Euler(Vector3 degrees) { return Quaternion(degrees * Deg2Rad); }
inline Vector3 EulerAngles(const Quaternion& q) { return glm::eulerAngles(q) * Rad2Deg; }
// Angle of a quaternion about z in degrees, in (-180, 180].
inline float AngleZ(const Quaternion& q) {
    // Turns the x axis by q and measures where it lands in the xy plane.
    Vector3 right = q * Vector3(1, 0, 0);
    return std::atan2(right.y, right.x) * Rad2Deg;
}
// The tolerance is relative above magnitude 1 and a fixed 1e-6 below it: near 1000 a difference
// under about 0.001 passes.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
} // namespace math

} // namespace engine
