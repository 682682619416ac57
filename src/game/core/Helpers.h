// Interpolation, random ranges and the ballistic launch velocity.
#pragma once

#include "engine/util/Math.h"

#include <glm/vec2.hpp>

class Helpers {
public:
    // x + (y - x) * percent, not clamped.
    static float LinearProgression(engine::Vector2 progression, float percent);
    // Both ends truncated toward zero; lower end included, upper excluded.
    static int GetRandomInt(engine::Vector2 range);
    static int GetRandomInt(glm::ivec2 range);
    // Both ends included.
    static float GetRandomFloat(engine::Vector2 range);
    // Launch velocity that carries a body from origin to target in `time` seconds under gravity.
    static engine::Vector3 GetProjectileVelocity(engine::Vector3 target, engine::Vector3 origin, float time);
    // The gravity the velocity is computed for: the physics world's, or (0, -9.81, 0) without one.
    static engine::Vector3 Gravity();
    static void SetGravity(engine::Vector3 gravity);
};
