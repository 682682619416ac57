/*
 * While worn, the shield follows its bone, counts hits without passing them on and can be frozen
 * for a time. DestroyShield ends this once: it cuts the collider's object loose, throws the body
 * and then removes the controller's own object.
 */
#include "game/enemies/SkeletonShieldController.h"

#include "engine/core/Engine.h"
#include "engine/util/Random.h"
#include "game/enemies/Battlefield.h"

void SkeletonShieldController::Awake() {
    if (ik) ik->SetEnabled(true);
    _active = true;
}

void SkeletonShieldController::Update() {
    // Only the position is copied; rotation is left to the shield's own transform.
    if (boneLink) transform()->SetPosition(boneLink->transform()->position());
}

void SkeletonShieldController::PerformDamage(int, float, engine::Vector3, bool, int) {
    ++_hitsAbsorbed;
    if (onHitFx) onHitFx->Play(true);
}

void SkeletonShieldController::Freeze(float duration) {
    if (!_active) return;
    if (shieldAnimator) shieldAnimator->SetSpeed(0.0f);
    // A new freeze replaces the running one: 2 seconds, then 3 more given at second 1, end at
    // second 4.
    CancelInvoke("Unfreeze");
    Invoke("Unfreeze", duration, [this] { Unfreeze(); });
    if (mainRenderer) mainRenderer->material = freeze;
}

void SkeletonShieldController::Unfreeze() {
    if (mainRenderer) mainRenderer->material = unFreeze;
    if (shieldAnimator) shieldAnimator->SetSpeed(1.0f);
}

void SkeletonShieldController::OnUnitFallOnMe() {
    DisableShield();
    if (shieldAnimator) shieldAnimator->Play("ShieldLoop", 0, 0.0f);
}

void SkeletonShieldController::EnableShield() {
    if (shieldCollider) shieldCollider->SetEnabled(true);
}

void SkeletonShieldController::DisableShield() {
    if (shieldCollider) shieldCollider->SetEnabled(false);
}

void SkeletonShieldController::DestroyShield() {
    if (!_active) return;
    _active = false;
    if (ik) ik->SetEnabled(false);
    if (shieldAnimator) shieldAnimator->SetEnabled(false);
    if (engine::BoxCollider* box = shieldCollider.get()) {
        // Without the "Target" tag, GroundTrigger no longer takes the loose shield for something
        // to land on.
        box->gameObject()->SetTag("Untagged");
        // Detached before the controller's object is destroyed below, which would otherwise take
        // its children with it.
        box->transform()->SetParent(nullptr, true);
        box->SetEnabled(true);
        box->SetIsTrigger(false);
    }
    if (engine::Rigidbody* rb = shieldRb.get()) {
        rb->SetIsKinematic(false);
        // The upward speed lies between 10 and 16.
        rb->SetVelocity(engine::Vector3(4.0f, 4.0f * engine::Random::Range(2.5f, 4.0f), 0.0f));
        const float spinX = static_cast<float>(engine::Random::Range(-5, -2));
        const float spinZ = static_cast<float>(engine::Random::Range(-20, -7));
        rb->SetAngularVelocity(engine::Vector3(spinX, 0.0f, spinZ));
    }
    if (destroyDelayed) destroyDelayed->Initialize();
    engine::Destroy(gameObject());
}
