/*
 * Gives the fire arrow its own sounds and landing blast around the base projectile's behaviour. A
 * hit either uses up part of the damage and lets the arrow fly on, or ends with the arrow stuck
 * and the blast played. Ground hits blast too, while the kill zone only plays the landing sound.
 */
#include "game/battle/ProjectileFireArrow.h"

#include "engine/physics/Collider.h"
#include "game/core/CameraController.h"
#include "game/enemies/TargetPoint.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/SoundManager.h"

#include <cstdlib>

using Veltrano::CrossPlatformVibration;
using Veltrano::VibrationIntensity;

namespace {
// The blast where a fire arrow comes to rest.
void LandBlast() {
    CameraController* camera = CameraController::InstanceIfAlive();
    // Looks for a camera in the scene if the singleton is not alive; sound and vibration follow
    // even without one.
    if (!camera) camera = engine::FindObjectOfType<CameraController>();
    if (camera) camera->Shake(ShakeType::Medium);
    SoundManager::Play(SfxType::FireArrowGround);
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Medium);
}
} // namespace

void ProjectileFireArrow::Shoot(engine::Vector3 target, int arrowDamage, float pushForcePower,
                                bool isCritical) {
    SoundManager::Play(SfxType::FireArrowShoot);
    BaseProjectile::Shoot(target, arrowDamage, pushForcePower, isCritical);
}

void ProjectileFireArrow::OnTriggerTargetPoint(engine::Collider& other) {
    TargetPoint* point = TakeNewTarget(other);
    if (!point) return;

    const int before = DamageTarget(*point, true);
    // Fire burns on regardless of a critical roll and of forced attraction.
    const int left = before - _arrowDamage;
    // With 50 damage against 30, left is -20 and the arrow flies on with 20 and no blast. Against
    // 50 nothing remains, so it may stick below.
    if (left <= 0) {
        _arrowDamage = std::abs(left);
        if (_arrowDamage > 0) return;
    }
    // Such a point keeps the arrow from sticking, and the blast is skipped as well.
    if (point->attractionType == TargetArrowAttraction::PreventAttraction) return;
    StickInto(other);
    LandBlast();
}

void ProjectileFireArrow::OnTriggerGround() {
    LandBlast();
    BaseProjectile::OnTriggerGround();
}

void ProjectileFireArrow::OnTriggerKillZone() {
    SoundManager::Play(SfxType::FireArrowGround);
    BaseProjectile::OnTriggerKillZone();
}
