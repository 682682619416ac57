// Where a touch lands on the battlefield, the same on every screen.
#pragma once

#include "engine/render/Camera.h"

#include <cmath>

namespace FieldTouch {

// A touch's world point is the centre of its cell on a grid of 1/64 world unit (under a pixel on any
// phone). The camera's screen-to-world conversion differs by millionths of a unit between screen
// shapes; a point taken to its cell's centre is the same on all of them, so a battle played with the
// same touches plays the same whatever the screen.
inline constexpr float kCellsPerUnit = 64.0f;

inline float SnapCoordinate(float v) { return (std::floor(v * kCellsPerUnit) + 0.5f) / kCellsPerUnit; }

inline engine::Vector3 Snap(engine::Vector3 world) {
    return {SnapCoordinate(world.x), SnapCoordinate(world.y), world.z};
}

// The ray of a touch at a screen point, from its snapped world point.
inline engine::Ray RayAt(const engine::Camera& camera, engine::Vector2 screen) {
    engine::Ray ray = camera.ScreenPointToRay(screen);
    const engine::Vector3 snapped = Snap(ray.origin);
    return engine::Ray(snapped, ray.direction);
}

// The screen point a player touches to land on `world`'s cell.
inline engine::Vector2 ScreenPointOf(const engine::Camera& camera, engine::Vector3 world) {
    return engine::Vector2(camera.WorldToScreenPoint(Snap(world)));
}

} // namespace FieldTouch
