/*
 * A hit on this part plays its sound, then reaches the owner scaled and with zero stun time.
 */
#include "game/enemies/TargetPoint.h"

#include "game/fx/SoundManager.h"

void TargetPoint::PerformDamage(float damage, float pushForce, engine::Vector3 damagePoint, bool isCritical,
                                bool isFire) {
    if (directEnemyHit) SoundManager::Play(isFire ? SfxType::PunchFire : SfxType::Punch, 0.0f);
    // The cast drops the fraction: 5 at 1.5 passes 7.
    const int passed = static_cast<int>(damageMultiplier * damage);
    if (BaseTarget* owner = target.get()) owner->PerformDamage(passed, pushForce, damagePoint, isCritical, 0);
}
