#include "game/battle/ProjectileArrow.h"

#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "game/enemies/TargetPoint.h"
#include "game/fx/FxManager.h"
#include "game/fx/SoundManager.h"

#include <algorithm>
#include <cstdlib>

void ProjectileArrow::Shoot(engine::Vector3 target, int arrowDamage, float pushForcePower, bool isCritical) {
    _targeted_targets.clear();
    BaseProjectile::Shoot(target, arrowDamage, pushForcePower, isCritical);
}

void ProjectileArrow::OnTriggerTargetPoint(engine::Collider& other) {
    SoundManager::Play(SfxType::ArrowHitEnemy);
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
    point->PerformDamage(static_cast<float>(_arrowDamage), _pushForce, HitPosition(), _isCritical, false);
    if (FxManager* fx = FxManager::Find()) fx->CreateAttackSparksFx(HitPosition());
    // An estimate: the point's multiplier and the target's own rules (armour, shields) are ignored.
    const int left = before - (_isCritical ? _arrowDamage * 2 : _arrowDamage);
    if (left <= 0) {
        _arrowDamage = std::abs(left);
        if (point->attractionType != TargetArrowAttraction::ForceAttraction && _arrowDamage > 0) return;
    }
    if (point->attractionType == TargetArrowAttraction::PreventAttraction) return;
    StickInto(other);
}

void ProjectileArrow::OnTriggerGround() {
    BaseProjectile::OnTriggerGround();
    SoundManager::Play(SfxType::ArrowHitGround);
}

void ProjectileArrow::OnTriggerKillZone() { BaseProjectile::OnTriggerKillZone(); }
