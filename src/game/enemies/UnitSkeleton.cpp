/*
 * Runs a skeleton's death: the bones are shown, detached and thrown before the unit's object is
 * destroyed, which would take its children along.
 */
#include "game/enemies/UnitSkeleton.h"

#include "engine/core/Engine.h"
#include "engine/util/Random.h"

void UnitSkeleton::OnUnitDestroyed() {
    DeathFeedback();
    for (const auto& bone : skeletonParts) {
        if (!bone) continue;
        bone->SetActive(true);
        bone->transform()->SetParent(nullptr, true);
    }
    for (const auto& rb : skeletonPartsRb) {
        if (!rb) continue;
        // Whole-number Range leaves out its upper end: k is 0, 1 or 2, giving sideways speeds of
        // 0, 3 or 6.
        const float k = static_cast<float>(engine::Random::Range(0, 3));
        const float u = engine::Random::Range(0.5f, 3.0f);
        rb->SetVelocity(engine::Vector3(3.0f * k, 3.0f * u, 0.0f));
        rb->SetAngularVelocity(
            engine::Vector3(0.0f, 0.0f, static_cast<float>(engine::Random::Range(-10, -5))));
    }
    ThrowWeapon();
    engine::Destroy(gameObject());
}
