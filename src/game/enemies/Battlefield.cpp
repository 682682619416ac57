/*
 * Each call looks the battle's objects up again and keeps no pointer between calls, so nothing
 * here goes stale when a scene ends. The level manager and the camera come from the living
 * singleton or, failing that, from a search of the scene. When both find nothing, the getters
 * return nullptr and a shake does nothing.
 */
#include "game/enemies/Battlefield.h"

#include "engine/core/Engine.h"
#include "game/battle/GamePlayConfigScriptable.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/fx/FxManager.h"

namespace {
LevelManager* FindLevelManager() {
    if (LevelManager* lm = LevelManager::InstanceIfAlive()) return lm;
    return engine::FindObjectOfType<LevelManager>();
}
} // namespace

engine::Transform* Battlefield::LevelContainer() {
    LevelManager* lm = FindLevelManager();
    return lm ? lm->LevelContainer() : nullptr;
}

// A level manager that has no controller yet also falls through to the scene search.
LevelController* Battlefield::Controller() {
    if (LevelManager* lm = FindLevelManager())
        if (LevelController* lc = lm->GetLevelController()) return lc;
    // A scene without a level manager (tutorial rehearsals, tests) still has its controller.
    return engine::FindObjectOfType<LevelController>();
}

FxManager* Battlefield::Fx() { return FxManager::Find(); }

void Battlefield::Shake(ShakeType type) {
    CameraController* camera = CameraController::InstanceIfAlive();
    if (!camera) camera = engine::FindObjectOfType<CameraController>();
    if (camera) camera->Shake(type);
}

FallTuning Battlefield::Tuning() {
    FallTuning t;
    // The four values are replaced together, so without a configuration a ground hit keeps 0.5 and
    // 3.
    if (const GamePlayConfigScriptable* config = GameManager::GamePlayConfig()) {
        t.fallOnOthersDamagePercent = config->fallOnOthersDamagePercent;
        t.fallOnOthersStunTime = config->fallOnOthersStunTime;
        t.hitGroundDamagePercent = config->hitGroundDamagePercent;
        t.hitGroundStunTime = config->hitGroundStunTime;
    }
    return t;
}
