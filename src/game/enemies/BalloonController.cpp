/*
 * Lets a balloon go once, either through a hit, which pops it first, or through a direct call to
 * ReleaseBalloon. From then on Update lifts it each frame until its delayed destruction.
 */
#include "game/enemies/BalloonController.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/enemies/Battlefield.h"
#include "game/fx/SoundManager.h"

void BalloonController::Awake() { SetCurrentHp(kHp); }

void BalloonController::Update() {
    if (_flyUp) {
        const engine::Vector3 p = transform()->position();
        const engine::Vector3 goal = p + engine::Vector3(0, 1, 0);
        const float step = kRiseSpeed * engine::Time::deltaTime();
        const engine::Vector3 d = goal - p;
        const float len = glm::length(d);
        // The goal is always 1 unit above, so the balloon rises steadily at kRiseSpeed: a 0.02 s
        // frame moves it 0.08. A frame longer than 0.25 s is held to 1 unit.
        transform()->SetPosition(len <= step || len == 0.0f ? goal : p + d / len * step);
    }
    // An orthographic camera along +z: facing it means sharing its rotation.
    if (balloonPivot)
        if (engine::Camera* cam = engine::Camera::main())
            balloonPivot->transform()->SetRotation(cam->transform()->rotation());
}

void BalloonController::PerformDamage(int, float, engine::Vector3, bool, int) {
    if (!isAttached) return;
    // Cleared before onPop, so a handler that causes another hit is stopped by the check above.
    isAttached = false;
    SoundManager::Play(SfxType::BaloonPop, 0.0f);
    onPop.Invoke();
    ReleaseBalloon();
}

void BalloonController::ReleaseBalloon() {
    if (_flyUp) return; // already let go: the flyer's death after a touchdown finds it gone
    SoundManager::Play(SfxType::RelaeaseBaloon, kReleaseSoundDelay);
    isAttached = false;
    if (balloonCollider) balloonCollider->SetEnabled(false);
    if (ropeCollider) ropeCollider->SetEnabled(false);
    transform()->SetParent(Battlefield::LevelContainer(), true);
    _flyUp = true;
    // At 4 units per second for 3 seconds it climbs about 12 units first.
    engine::Destroy(gameObject(), kLifeAfterRelease);
}
