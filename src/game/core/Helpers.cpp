/*
 * Small stateless calculations, apart from one fallback gravity that SetGravity changes and
 * Gravity() uses only while no physics system exists.
 */
#include "game/core/Helpers.h"

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/util/Random.h"

#include <cmath>

using engine::Vector3;

namespace {
Vector3 g_gravity(0.0f, -9.81f, 0.0f);
}

float Helpers::LinearProgression(engine::Vector2 progression, float percent) {
    return progression.x + (progression.y - progression.x) * percent;
}

int Helpers::GetRandomInt(engine::Vector2 range) {
    return engine::Random::Range(static_cast<int>(range.x), static_cast<int>(range.y));
}

int Helpers::GetRandomInt(glm::ivec2 range) { return engine::Random::Range(range.x, range.y); }

float Helpers::GetRandomFloat(engine::Vector2 range) { return engine::Random::Range(range.x, range.y); }

// The running physics world's gravity, so launch velocities match what the bodies will feel.
Vector3 Helpers::Gravity() { return engine::PhysicsSystem::Current() ? engine::Physics::gravity() : g_gravity; }
void Helpers::SetGravity(Vector3 gravity) { g_gravity = gravity; }

Vector3 Helpers::GetProjectileVelocity(Vector3 target, Vector3 origin, float time) {
    const Vector3 d = target - origin;
    const float s = std::sqrt(d.x * d.x + d.z * d.z);
    // Target straight above or below: the zero direction avoids dividing by a length near zero,
    // leaving a purely vertical launch.
    const Vector3 dir = s > 0.00001f ? Vector3(d.x, 0.0f, d.z) / s : Vector3(0.0f);
    const float v = s / time;
    // The second term makes up for the fall during the flight, so time must not be zero. For d =
    // (10, 0, 0), 2 seconds and gravity 9.81 the result is (5, 9.81, 0).
    const float vy = d.y / time + std::fabs(Gravity().y) * 0.5f * time;
    return Vector3(v * dir.x, vy, v * dir.z);
}
