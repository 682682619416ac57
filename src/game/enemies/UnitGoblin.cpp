/*
 * Runs a goblin's death: the ragdoll moves to the level container before the unit's own object is
 * destroyed, so the body can outlast the unit.
 */
#include "game/enemies/UnitGoblin.h"

#include "engine/core/Engine.h"
#include "game/enemies/Battlefield.h"

void UnitGoblin::OnUnitDestroyed() {
    DeathFeedback();
    if (RagDollController* body = ragDoll.get()) {
        body->transform()->SetParent(Battlefield::LevelContainer(), true);
        body->ActivateRagDoll(RagdollPush(), kRagdollDestroyTime);
    }
    // The corpse takes no arrows.
    for (const auto& point : targetPoints)
        if (point) point->gameObject()->SetActive(false);
    ThrowWeapon();
    engine::Destroy(gameObject());
}
