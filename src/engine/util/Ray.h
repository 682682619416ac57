// A half-line in world space: what a camera casts through a screen point and what the physics ray cast takes.
#pragma once

#include "engine/util/Math.h"

namespace engine {

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d) {}
    Vector3 GetPoint(float distance) const {
        const float len = glm::length(direction);
        return len > 0.0f ? origin + direction / len * distance : origin;
    }
};

} // namespace engine
