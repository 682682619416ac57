/*
 * The blow lands one unit above the attack point, or above the model itself when no point is set.
 */
#include "game/enemies/TargetEventForwarder.h"

void TargetEventForwarder::AttackEvent() {
    if (!unitStateAttack) return;
    const engine::Vector3 p = attackPoint ? attackPoint->transform()->position() : transform()->position();
    unitStateAttack->OnAttackAnimationEvent(p + engine::Vector3(0, 1, 0));
}
