/*
 * Restarts the aiming rig's clip on demand and puts the hero into the victory pose.
 */
#include "game/battle/PlayerAnimationController.h"

#include "engine/core/GameObject.h"

void PlayerAnimationController::Awake() { _animator = GetComponent<engine::Animator>(); }

void PlayerAnimationController::PlayBowIdleAnimation() {
    if (ikAnimator) ikAnimator->Play("BowShoot", 0, 0.0f);
}

void PlayerAnimationController::PlayBowShootAnimation() {
    if (ikAnimator) ikAnimator->Play("BowShoot", 0, 0.0f);
}

void PlayerAnimationController::PlayWinAnimation() {
    if (bipedIK) bipedIK->SetEnabled(false);
    if (_animator) _animator->CrossFade("Win", 0.25f, 0);
    // Sets an absolute local yaw, so a repeated call doesn't turn the hero further.
    transform()->SetLocalEulerAngles(engine::Vector3(0.0f, 45.0f, 0.0f));
}
