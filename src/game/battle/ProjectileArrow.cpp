/*
 * Decides what an arrow does after a hit: fly on with reduced damage, pass without sticking, or
 * stick into the collider.
 */
#include "game/battle/ProjectileArrow.h"

#include "engine/physics/Collider.h"
#include "game/enemies/TargetPoint.h"
#include "game/fx/SoundManager.h"

#include <cstdlib>

void ProjectileArrow::OnTriggerTargetPoint(engine::Collider& other) {
    // Played before the check below, so a collider that yields no new target still sounds.
    SoundManager::Play(SfxType::ArrowHitEnemy);
    TargetPoint* point = TakeNewTarget(other);
    if (!point) return;

    const int before = DamageTarget(*point, false);
    // An estimate: the point's multiplier and the target's own rules (armour, shields) are ignored.
    const int left = before - (_isCritical ? _arrowDamage * 2 : _arrowDamage);
    if (left <= 0) {
        // With 30 damage and 20 before the hit, left is -10 and the arrow flies on with 10. At
        // exactly 0 nothing remains and it goes on to the sticking rules.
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
