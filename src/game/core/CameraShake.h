// Shakes the camera by jittering its local position; overlapping shakes run side by side.
#pragma once

#include "game/core/Singleton.h"

class CameraShake : public Veltrano::Singleton<CameraShake> {
public:
    struct ShakeData {
        float duration;
        float magnitude;
        ShakeData(float d, float m) : duration(d), magnitude(m) {}
    };

    void Start() override;
    void Shake(float duration, float magnitude);
    void ShakeBig() { Shake(0.25f, 0.175f); }
    void ShakeSmall() { Shake(0.1f, 0.06f); }

private:
    engine::Routine ShakeCorutine(ShakeData data);
    engine::Vector3 _orignalPosition{0.0f};
    bool _started = false;
};
