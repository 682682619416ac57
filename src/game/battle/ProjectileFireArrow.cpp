#include "game/battle/ProjectileFireArrow.h"

#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "game/core/CameraController.h"
#include "game/enemies/TargetPoint.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/FxManager.h"
#include "game/fx/SoundManager.h"

#include <algorithm>
#include <cstdlib>

using Veltrano::CrossPlatformVibration;
using Veltrano::VibrationIntensity;

namespace {
void ShakeMedium() {
    CameraController* camera = CameraController::InstanceIfAlive();
    if (!camera) camera = engine::FindObjectOfType<CameraController>();
    if (camera) camera->Shake(ShakeType::Medium);
}
} // namespace

void ProjectileFireArrow::Shoot(engine::Vector3 target, int arrowDamage, float pushForcePower,
                                bool isCritical) {
    SoundManager::Play(SfxType::FireArrowShoot);
    _targeted_targets.clear();
    BaseProjectile::Shoot(target, arrowDamage, pushForcePower, isCritical);
}

void ProjectileFireArrow::OnTriggerTargetPoint(engine::Collider& other) {
    TargetPoint* point = other.GetComponent<TargetPoint>();
    BaseTarget* target = point ? point->target.get() : nullptr;
    if (!target) {
        engine::Log::Error("Target collider without a TargetPoint: " + other.gameObject()->name());
        return;
    }
    if (std::find(_targeted_targets.begin(), _targeted_targets.end(), target) != _targeted_targets.end())
        return;
    _targeted_targets.emplace_back(target);

    const int before = target->CurrentHp();
    point->PerformDamage(static_cast<float>(_arrowDamage), _pushForce, HitPosition(), _isCritical, true);
    if (FxManager* fx = FxManager::Find()) fx->CreateAttackSparksFx(HitPosition());
    // Fire burns on regardless of a critical roll and of forced attraction.
    const int left = before - _arrowDamage;
    if (left <= 0) {
        _arrowDamage = std::abs(left);
        if (_arrowDamage > 0) return;
    }
    if (point->attractionType == TargetArrowAttraction::PreventAttraction) return;
    StickInto(other);
    ShakeMedium();
    SoundManager::Play(SfxType::FireArrowGround);
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Medium);
}

void ProjectileFireArrow::OnTriggerGround() {
    ShakeMedium();
    SoundManager::Play(SfxType::FireArrowGround);
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Medium);
    BaseProjectile::OnTriggerGround();
}

void ProjectileFireArrow::OnTriggerKillZone() {
    SoundManager::Play(SfxType::FireArrowGround);
    BaseProjectile::OnTriggerKillZone();
}
