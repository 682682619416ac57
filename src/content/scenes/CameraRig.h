// The camera rig: its look between the menu view and the battle view, driven by the rig's animator.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/util/Math.h"

namespace content {

struct CameraView {
    engine::Vector2 center;
    float halfHeight;
};

inline constexpr CameraView kMenuView{{3.4f, 4.0f}, 4.6f};
inline constexpr CameraView kBattleView{{15.0f, 8.0f}, 9.0f};
inline constexpr CameraView kFailView{{2.5f, 3.2f}, 4.2f};
inline constexpr float kZoomInSeconds = 1.6f;

// Builds the persistent rig: controller, animator, pose, the camera with its shake, and the
// power-up throw point.
engine::GameObject* BuildCameraRig();

} // namespace content
