/*
 * Moves the camera by random offsets around a remembered rest position. Each Shake() call starts
 * its own coroutine, and all of them share that rest position.
 */
#include "game/core/CameraShake.h"

#include "engine/core/GameObject.h"
#include "engine/util/Random.h"

void CameraShake::Start() {
    _orignalPosition = transform()->localPosition();
    _started = true;
}

void CameraShake::Shake(float duration, float magnitude) {
    // A shake can arrive before Start() has run; without this it would jitter around the local
    // origin.
    if (!_started) Start();
    StartCoroutine("ShakeCorutine", ShakeCorutine(ShakeData(duration, magnitude)));
}

engine::Routine CameraShake::ShakeCorutine(ShakeData data) {
    float elapsed = 0.0f;
    while (elapsed < data.duration) {
        const float r1 = engine::Random::Range(-1.0f, 1.0f);
        const float r2 = engine::Random::Range(-1.0f, 1.0f);
        // Offsets start from the rest position, not the current one, so they never add up. A
        // magnitude of 0.15 stays within 0.15 on x and y.
        transform()->SetLocalPosition(_orignalPosition +
                                      engine::Vector3(r1 * data.magnitude, r2 * data.magnitude, 0.0f));
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    // Removes the last random offset; a duration of 0 comes straight here.
    transform()->SetLocalPosition(_orignalPosition);
}
