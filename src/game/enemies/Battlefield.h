// What enemies and their props reach in the running battle: the level container, the level
// controller, effects, camera shakes and the fall-damage tuning. Every lookup is quiet when the
// piece is missing (tests, the menu), so a prop never fails for want of a scene object.
#pragma once

#include "engine/core/Transform.h"
#include "game/core/CameraController.h"

class LevelController;
class FxManager;

struct FallTuning {
    float fallOnOthersDamagePercent = 0.25f;
    int fallOnOthersStunTime = 3;
    float hitGroundDamagePercent = 0.5f;
    int hitGroundStunTime = 3;
};

class Battlefield {
  public:
    // Where debris and spawned objects go; nullptr (the scene root) without a battle.
    static engine::Transform* LevelContainer();
    static LevelController* Controller();
    static FxManager* Fx();
    static void Shake(ShakeType type);
    // From the gameplay configuration, or its defaults before it is loaded.
    static FallTuning Tuning();
};
