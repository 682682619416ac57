// Short-lived visual effects on request: floating labels, sparks, slashes, puffs, explosions.
#pragma once

#include "engine/util/Math.h"
#include "game/core/Singleton.h"

#include <string>

namespace engine {
class Transform;
}

enum class FxLabelColorType : int { Yellow = 0, Blue = 1, White = 2, Red = 3, Green = 4 };

class FxManager : public Veltrano::Singleton<FxManager> {
public:
    void CreateTextFx(const std::string& msg, engine::Vector3 pos, FxLabelColorType color, bool randomRotation,
                      int size, float delay = 0.0f);
    void CreateCriticalLabel(engine::Vector3 pos, FxLabelColorType color, bool randomRotation, int size,
                             float delay = 0.0f);
    void CreateCoinFx(const std::string& msg, engine::Vector3 pos, int size, float delay = 0.0f);
    void CreateAttackSlashFx(engine::Vector3 pos);
    void CreateAttackSparksFx(engine::Vector3 pos);
    void CreateHitGroundFx(engine::Vector3 pos);
    void PlayDynamiteFx(engine::Vector3 pos, float scale);
    void PlayFreeze(engine::Vector3 pos, float scale);
    void PlayConfettiFx();
    // The "reload first" notice when the fire bow is touched without an arrow.
    void CreateReloadFx();
    // Stars circling over the fallen hero's head (the "Fx_PlayerStun" template, when registered).
    void CreatePlayerStunFx(engine::Transform* head);

    // The manager in the loaded scenes, or nullptr without an error line (effects are optional).
    static FxManager* Find() {
        return InstanceIfAlive() ? InstanceIfAlive() : engine::FindObjectOfType<FxManager>();
    }
};
