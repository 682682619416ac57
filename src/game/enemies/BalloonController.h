// The balloon that carries a flyer: a target that pops on any hit, then floats away.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/util/Event.h"
#include "game/enemies/BaseTarget.h"

class BalloonController : public BaseTarget {
  public:
    engine::Event<> onPop;
    engine::Ref<engine::GameObject> balloonPivot; // the graphic, kept facing the camera
    bool isAttached = true;
    engine::Ref<engine::Collider> balloonCollider;
    engine::Ref<engine::Collider> ropeCollider;

    void Awake() override;
    void Update() override;

    void PerformDamage(int damage, float pushForce, engine::Vector3 damagePoint, bool isCritical,
                       int stunTime) override;
    void Freeze(float duration) override {}
    void OnUnitFallOnMe() override {}
    void ReleaseBalloon();

    bool flyingUp() const { return _flyUp; }

    // What an arrow reads to work out its left-over damage; the balloon never lowers it.
    static constexpr int kHp = 5;
    static constexpr float kRiseSpeed = 4.0f;
    static constexpr float kReleaseSoundDelay = 0.2f;
    static constexpr float kLifeAfterRelease = 3.0f;

  private:
    bool _flyUp = false;
};
