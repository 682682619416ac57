/*
 * Moves a projectile in a straight line and sorts what it runs into by tag. Shoot arms it,
 * FixedUpdate advances it, and OnTriggerEnter passes each contact to the handler for a target, the
 * ground or the kill zone. The _inGame flag ties these together: movement and contacts count only
 * while it is set, and coming to rest clears it. TakeNewTarget and DamageTarget share the list of
 * targets hit and the damage values stored by Shoot.
 */
#include "game/battle/BaseProjectile.h"

#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/time/Time.h"
#include "game/core/LevelManager.h"
#include "game/enemies/TargetPoint.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/FxManager.h"

#include <algorithm>
#include <cmath>

using Veltrano::CrossPlatformVibration;
using Veltrano::VibrationIntensity;

namespace {
// Falls back to a scene search when no instance is registered, and gives null when that finds
// nothing either.
engine::Transform* Container() {
    LevelManager* lm = LevelManager::InstanceIfAlive();
    if (!lm) lm = engine::FindObjectOfType<LevelManager>();
    return lm ? lm->LevelContainer() : nullptr;
}
} // namespace

engine::Vector3 BaseProjectile::Facing() const { return transform()->right(); }

void BaseProjectile::LookAt(engine::Vector3 target) {
    const engine::Vector3 d = target - transform()->position();
    // A target at the same x and y gives no angle, so the current rotation, and with it the flight
    // direction, stays.
    if (d.x * d.x + d.y * d.y < 1e-12f) return;
    transform()->SetRotation(engine::math::RotationZ(engine::fmath::Atan2(d.y, d.x) * engine::math::Rad2Deg));
}

void BaseProjectile::Shoot(engine::Vector3 target, int arrowDamage, float pushForcePower, bool isCritical) {
    _arrowDamage = arrowDamage;
    _pushForce = pushForcePower;
    _isCritical = isCritical;
    _targeted_targets.clear();
    _inGame = true;
    // The lifetime counts from the shot, so a projectile that hits nothing, or one stuck in the
    // ground, is removed too.
    engine::Destroy(gameObject(), LIFETIME);
    LookAt(target);
    for (const auto& go : inAirObjects)
        if (go) go->SetActive(true);
}

void BaseProjectile::FixedUpdate() {
    if (!_inGame) return;
    const engine::Vector3 p = transform()->position();
    const float step = movementSpeed * engine::Time::fixedDeltaTime();
    // The goal lies one Facing() ahead and the step is the distance covered: speed 20 with a 0.02
    // s tick moves 0.4.
    transform()->SetPosition(engine::math::MoveTowards(p, p + Facing(), step));
}

void BaseProjectile::OnTriggerEnter(engine::Collider& other) {
    if (!_inGame) return;
    if (other.CompareTag("Target")) {
        CrossPlatformVibration::SingleVibration(VibrationIntensity::Light);
        OnTriggerTargetPoint(other);
    } else if (other.CompareTag("Ground")) {
        OnTriggerGround();
    } else if (other.CompareTag("KillZone")) {
        OnTriggerKillZone();
    }
}

void BaseProjectile::ReleaseInAirObjects() {
    engine::Transform* container = Container();
    for (const auto& go : inAirObjects)
        if (go) go->transform()->SetParent(container, true);
}

void BaseProjectile::OnTriggerGround() {
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Light);
    _inGame = false;
    if (collider) collider->SetEnabled(false);
    transform()->SetPosition(transform()->position() + Facing());
    if (dustFx) dustFx->Play();
    ReleaseInAirObjects();
}

void BaseProjectile::OnTriggerKillZone() {
    // Released before the destroy, because objects still parented here would go with the
    // projectile.
    ReleaseInAirObjects();
    _inGame = false;
    engine::Destroy(gameObject());
}

// Reparenting to the collider makes the projectile follow what it hit; clearing _inGame first
// stops FixedUpdate from moving it on.
void BaseProjectile::StickInto(engine::Collider& other) {
    _inGame = false;
    if (collider) collider->SetEnabled(false);
    transform()->SetPosition(transform()->position() + Facing());
    transform()->SetParent(other.transform(), true);
    ReleaseInAirObjects();
}

engine::Vector3 BaseProjectile::HitPosition() const {
    return hitPoint ? hitPoint->transform()->position() : transform()->position();
}

TargetPoint* BaseProjectile::TakeNewTarget(engine::Collider& other) {
    TargetPoint* point = other.GetComponent<TargetPoint>();
    BaseTarget* target = point ? point->target.get() : nullptr;
    if (!target) {
        engine::Log::Error("Target collider without a TargetPoint: " + other.gameObject()->name());
        return nullptr;
    }
    // Compares owners, not points, so passing through two points of one enemy counts once. Null
    // therefore also means already hit, which is no error.
    if (std::find(_targeted_targets.begin(), _targeted_targets.end(), target) != _targeted_targets.end())
        return nullptr;
    _targeted_targets.emplace_back(target);
    return point;
}

// Needs a point whose target is set, as TakeNewTarget returns. The health is read before the
// damage lands: a target at 30 hit for 50 returns 30.
int BaseProjectile::DamageTarget(TargetPoint& point, bool isFire) {
    const int before = point.target->CurrentHp();
    point.PerformDamage(static_cast<float>(_arrowDamage), _pushForce, HitPosition(), _isCritical, isFire);
    if (FxManager* fx = FxManager::Find()) fx->CreateAttackSparksFx(HitPosition());
    return before;
}
