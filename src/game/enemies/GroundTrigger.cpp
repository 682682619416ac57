/*
 * Contacts are sorted by tag: ground raises onGrounded at every entry, while a target's damage
 * point leads to the unit behind it.
 */
#include "game/enemies/GroundTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/enemies/TargetPoint.h"

void GroundTrigger::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Ground")) {
        onGrounded.Invoke();
        return;
    }
    if (!other.CompareTag("Target")) return;
    TargetPoint* point = other.GetComponent<TargetPoint>();
    if (!point) return;
    BaseTarget* victim = point->target.get();
    // The list holds units, not colliders, so touching two damage points of one unit counts once.
    if (!victim || victim == owner.get() || HasLandedOn(victim)) return;
    _enemiesGivenExtraDamage.emplace_back(victim);
    victim->OnUnitFallOnMe();
}

bool GroundTrigger::HasLandedOn(const BaseTarget* target) const {
    for (const auto& t : _enemiesGivenExtraDamage)
        if (t.get() == target) return true;
    return false;
}
