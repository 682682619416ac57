// Vector and rotation types shared by the engine and the game. glm's own rotation helpers call the C
// library's trigonometry, which rounds differently from one platform to the next: the ones the game
// needs are here, written with fmath, and glm is used for the rest.
#pragma once

#include "engine/util/FloatMath.h"
#include "engine/util/FloatPolicy.h"

#define GLM_FORCE_SILENT_WARNINGS
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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

// Equal to the bit (-0 and 0 differ, a NaN equals itself): what caches of results must compare,
// so that a kept answer is exactly the one working it out again would give.
template <typename T> bool SameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
inline Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}
// Rotation by `radians` about a unit axis.
inline Quaternion AngleAxis(float radians, Vector3 axis) {
    float sn = 0.0f, cs = 0.0f;
    fmath::SinCos(radians * 0.5f, sn, cs);
    return Quaternion(cs, axis * sn);
}
// Rotation about the z axis (the battlefield's plane rotation), in degrees.
inline Quaternion RotationZ(float degrees) { return AngleAxis(degrees * Deg2Rad, Vector3(0, 0, 1)); }
// Rotation from Euler angles in degrees (x, then y, then z), as glm's quaternion from angles.
inline Quaternion Euler(Vector3 degrees) {
    const Vector3 half = degrees * Deg2Rad * 0.5f;
    Vector3 s, c;
    fmath::SinCos(half.x, s.x, c.x);
    fmath::SinCos(half.y, s.y, c.y);
    fmath::SinCos(half.z, s.z, c.z);
    return Quaternion(c.x * c.y * c.z + s.x * s.y * s.z, s.x * c.y * c.z - c.x * s.y * s.z,
                      c.x * s.y * c.z + s.x * c.y * s.z, c.x * c.y * s.z - s.x * s.y * c.z);
}
// Euler angles in degrees of a rotation (pitch, yaw, roll), as glm::eulerAngles.
inline Vector3 EulerAngles(const Quaternion& q) {
    const float py = 2.0f * (q.y * q.z + q.w * q.x);
    const float px = q.w * q.w - q.x * q.x - q.y * q.y + q.z * q.z;
    const float eps = std::numeric_limits<float>::epsilon();
    const float pitch =
        std::fabs(px) <= eps && std::fabs(py) <= eps ? 2.0f * fmath::Atan2(q.x, q.w) : fmath::Atan2(py, px);
    const float yaw = fmath::Asin(std::clamp(-2.0f * (q.x * q.z - q.w * q.y), -1.0f, 1.0f));
    const float roll =
        fmath::Atan2(2.0f * (q.x * q.y + q.w * q.z), q.w * q.w + q.x * q.x - q.y * q.y - q.z * q.z);
    return Vector3(pitch, yaw, roll) * Rad2Deg;
}
// Spherical interpolation the short way round, as glm::slerp.
inline Quaternion Slerp(const Quaternion& x, const Quaternion& y, float a) {
    Quaternion z = y;
    float cosTheta = glm::dot(x, y);
    if (cosTheta < 0.0f) {
        z = -y;
        cosTheta = -cosTheta;
    }
    if (cosTheta > 1.0f - std::numeric_limits<float>::epsilon())
        return Quaternion(glm::mix(x.w, z.w, a), glm::mix(x.x, z.x, a), glm::mix(x.y, z.y, a),
                          glm::mix(x.z, z.z, a));
    const float angle = fmath::Acos(cosTheta);
    return (fmath::Sin((1.0f - a) * angle) * x + fmath::Sin(a * angle) * z) / fmath::Sin(angle);
}
// Angle of a quaternion about z in degrees, in (-180, 180].
inline float AngleZ(const Quaternion& q) {
    Vector3 right = q * Vector3(1, 0, 0);
    return fmath::Atan2(right.y, right.x) * Rad2Deg;
}
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
} // namespace math

} // namespace engine
