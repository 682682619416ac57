/*
 * Fires arrows from a bow that keeps one arrow nocked under its spawn point. A shot reduces the
 * target to an angle and the angle to a point at a fixed distance, so only the direction of the
 * touch matters. Releasing an arrow empties the slot, and the reload callback fills it again. An
 * inactive bow ignores shots but still nocks its arrow on reload.
 */
#include "game/battle/WeaponBow.h"

#include "engine/io/Log.h"
#include "engine/util/Random.h"
#include "game/battle/BaseProjectile.h"
#include "game/battle/PlayerAnimationController.h"
#include "game/core/LevelManager.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/SoundManager.h"

#include <cmath>

using Veltrano::CrossPlatformVibration;
using Veltrano::VibrationIntensity;

engine::Vector3 WeaponBow::SpawnPosition() const {
    return spawnPoint ? spawnPoint->transform()->position() : transform()->position();
}

float WeaponBow::AimAngle(engine::Vector3 target) const {
    const engine::Vector3 origin = SpawnPosition();
    const engine::Vector3 v = target - origin;
    const float sq = glm::dot(v, v);
    float angle = 0.0f;
    // A target on the spawn point has no direction; the angle then stays 0 and the division by
    // zero is avoided.
    if (sq * 1.0f >= 1e-15f) {
        const float cosine = engine::math::Clamp(v.x / std::sqrt(sq), -1.0f, 1.0f);
        angle = engine::fmath::Acos(cosine) * 57.29578f;
    }
    // The arc cosine covers only 0 to 180 degrees, so the height picks the sign: a target 3 right
    // and 4 up has cosine 0.6 and gives about 53.1, one 4 down gives about -53.1.
    return target.y >= origin.y ? angle : -angle;
}

engine::Vector3 WeaponBow::AimPoint(float angle) const {
    return SpawnPosition() + engine::Vector3(engine::fmath::Cos(angle * 0.017453292f) * 10.0f,
                                             engine::fmath::Sin(angle * 0.017453292f) * 10.0f, 0.0f);
}

BaseProjectile* WeaponBow::CreateArrow() {
    const engine::Prefab* prefab = ProjectilePrefab();
    if (!prefab || !spawnPoint) {
        engine::Log::Error("Weapon has no projectile template: " + gameObject()->name());
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(*prefab, engine::Vector3(0.0f),
                                                 engine::Quaternion(1, 0, 0, 0), spawnPoint->transform());
    if (!go) return nullptr;
    go->transform()->SetLocalPosition(engine::Vector3(0.0f));
    go->transform()->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    go->transform()->SetLocalScale(engine::Vector3(1.0f));
    BaseProjectile* arrow = go->GetComponent<BaseProjectile>();
    if (!arrow) {
        engine::Log::Error("Projectile template has no BaseProjectile: " + prefab->name);
        engine::Destroy(go);
    }
    return arrow;
}

void WeaponBow::PrepareArrow() {
    if (!_currentArrow) _currentArrow = CreateArrow();
}

void WeaponBow::ReleaseArrow(engine::Vector3 point) {
    if (!_currentArrow) _currentArrow = CreateArrow();
    BaseProjectile* arrow = _currentArrow.get();
    // Emptied before the shot, so the next call in a triple shot creates its own arrow instead of
    // firing this one again.
    _currentArrow.Reset();
    if (!arrow) return;
    LevelManager* lm = LevelManager::InstanceIfAlive();
    if (!lm) lm = engine::FindObjectOfType<LevelManager>();
    // Takes the arrow out from under the spawn point, which would otherwise carry it along and
    // hide it on Deactivate.
    arrow->transform()->SetParent(lm ? lm->LevelContainer() : nullptr, true);
    // The cast drops the fraction, so 12.9 damage becomes 12. IsCritical is asked anew for each
    // arrow.
    arrow->Shoot(point, static_cast<int>(BaseWeaponStats.damage), BaseWeaponStats.pushForce, IsCritical());
}

void WeaponBow::Shoot(engine::Vector3 target) {
    if (!IsCurrentlyActive) return;
    SoundManager::Play(sfxShoot);
    SoundManager::Play(SfxType::BowLoad, 0.39f);
    SoundManager::Play(SfxType::Woosh, 0.1f);
    int extraArrows = 0;
    if (BaseWeaponStats.tripleArrowChance >= 1 &&
        engine::Random::Range(0, 101) <= BaseWeaponStats.tripleArrowChance)
        extraArrows = 2;
    BaseWeapon::Shoot(target);
    const float a = AimAngle(target);
    ReleaseArrow(AimPoint(a));
    if (extraArrows > 0) {
        // The first release used up the nocked arrow, so both side arrows are created here; an aim
        // of 30 degrees sends them at 25 and 35.
        ReleaseArrow(AimPoint(a - 5.0f));
        ReleaseArrow(AimPoint(a + 5.0f));
    }
    if (PlayerAnimationController* anim = AnimationController()) anim->PlayBowShootAnimation();
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Medium);
}

void WeaponBow::OnReload() {
    if (IsCurrentlyActive) CrossPlatformVibration::SingleVibration(VibrationIntensity::Selection);
    PrepareArrow();
}

void WeaponBow::Activate() {
    IsCurrentlyActive = true;
    if (PlayerAnimationController* anim = AnimationController()) anim->PlayBowIdleAnimation();
    if (spawnPoint) spawnPoint->SetActive(true);
}

// The nocked arrow stays in its slot and is hidden with its parent, ready for the next Activate.
void WeaponBow::Deactivate() {
    IsCurrentlyActive = false;
    if (spawnPoint) spawnPoint->SetActive(false);
}
