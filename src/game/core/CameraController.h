// Plays the camera rig's animations on the game's flow, reports the end of the zoom into the
// battle, offers the four shakes and carries the power-up throw point.
#pragma once

#include "engine/anim/Animator.h"
#include "game/core/CameraShake.h"
#include "game/core/GameEventType.h"
#include "game/core/Singleton.h"

#include <cstdint>

enum class ShakeType : std::int32_t { Light = 0, Medium = 1, Heavy = 2, VeryHeavy = 3 };

class CameraController : public Veltrano::Singleton<CameraController> {
public:
    engine::Ref<CameraShake> cameraShake;
    engine::Ref<engine::GameObject> powerUpSpawnPoint;

    void Awake() override;
    void Update() override;
    void Shake(ShakeType type);
    // Called by the "ZoomIn" animation's event at the battle view.
    void OnInGamePosition();
    engine::Animator* mainAnimator() const { return _mainAnimator.get(); }

private:
    void OnGameEvent(GameEventType type);
    void PlayState(const char* state);

    engine::Ref<engine::Animator> _mainAnimator;
    engine::Subscription _gameEvents;
};

// Puts its object at the left edge of the visible battlefield.
class ScreenEdgeAdjust : public Veltrano::Singleton<ScreenEdgeAdjust> {
public:
    void UpdateScreenEdgePosition();
};
