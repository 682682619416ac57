// The shield of a shield walker: a target that absorbs every hit until the walker reaches the castle
// and throws it away.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "game/enemies/BaseTarget.h"
#include "game/enemies/DestroyDelayed.h"
#include "game/enemies/LimbAimRig.h"

class SkeletonShieldController : public BaseTarget {
  public:
    engine::Ref<engine::ShapeRenderer> mainRenderer;
    engine::Material freeze;
    engine::Material unFreeze;
    engine::Ref<engine::ParticleSystem> onHitFx;
    engine::Ref<LimbAimRig> ik;
    engine::Ref<engine::Animator> shieldAnimator;
    engine::Ref<engine::GameObject> boneLink; // the bone the shield follows, may be unset
    engine::Ref<engine::BoxCollider> shieldCollider;
    engine::Ref<engine::Rigidbody> shieldRb;
    engine::Ref<DestroyDelayed> destroyDelayed;

    void Awake() override;
    void Update() override;

    void PerformDamage(int damage, float pushForce, engine::Vector3 damagePoint, bool isCritical,
                       int stunTime) override;
    void Freeze(float duration) override;
    void OnUnitFallOnMe() override;
    void Unfreeze();
    void EnableShield();
    void DisableShield();
    void DestroyShield();

    bool active() const { return _active; }
    int hitsAbsorbed() const { return _hitsAbsorbed; }

  private:
    bool _active = true;
    int _hitsAbsorbed = 0;
};
