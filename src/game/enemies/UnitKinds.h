// The four kinds of enemy, written once for both families: walker, shield walker, archer and
// balloon flyer. Each family's concrete classes (UnitGoblinWalk, UnitSkeletonArcher, ...) are
// these over UnitGoblin or UnitSkeleton.
#pragma once

#include "game/enemies/EnemyFlag.h"
#include "game/enemies/SkeletonShieldController.h"
#include "game/enemies/TargetZone.h"
#include "game/enemies/UnitEnums.h"
#include "game/enemies/UnitStateAttack.h"
#include "game/enemies/UnitStateFly.h"
#include "game/enemies/UnitStateShootArrow.h"
#include "game/enemies/UnitStateStun.h"
#include "game/enemies/UnitStateWalk.h"

// Walks to the castle, drops its flag and swings at the gate; after a stun it attacks when it stands
// at the castle, otherwise walks.
template <typename Family> class UnitWalk : public Family {
  public:
    engine::Ref<EnemyFlag> enemyFlag; // may be unset

    void Awake() override;
    void Start() override;
    void OnEnterZone(ZoneType zone) override;
    void OnExitZone(ZoneType zone) override;
    void OnStun(float time) override;
    void OnStunOver();
    void OnUnitDestroyed() override;

  protected:
    void DropFlag();

    engine::Ref<UnitStateWalk> _stateWalk;
    engine::Ref<UnitStateAttack> _stateAttack;
    engine::Ref<UnitStateStun> _stateStun;
};

// A walker behind a shield that it throws away at the castle.
template <typename Walker> class UnitWalkShield : public Walker {
  public:
    engine::Ref<SkeletonShieldController> shieldController;

    void OnEnterZone(ZoneType zone) override;
    void Freeze(float time) override;
};

// Walks to a random distance, then shoots at the castle for the rest of its life.
template <typename Family> class UnitArcher : public Family {
  public:
    void Awake() override;
    void Start() override;
    void HandleUpdate() override;
    void OnEnterZone(ZoneType) override {}
    void OnExitZone(ZoneType) override {}
    void OnStun(float time) override;
    void OnStunOver();
    void OnFreezeStart() override;
    void OnFreezeEnd() override;

    float shootPositionX() const { return _shootPositionX; }
    UnitStateShootArrow* stateShootArrow() const { return _stateShootArrow.get(); }

    static constexpr float kMinShootX = 11.2f;
    static constexpr float kMaxShootX = 21.2f;

  protected:
    engine::Ref<UnitStateWalk> _stateWalk;
    engine::Ref<UnitStateShootArrow> _stateShootArrow;
    engine::Ref<UnitStateStun> _stateStun;
    UnitTransition _afterStunTransition = UnitTransition::ToWalk;
    float _shootPositionX = 0.0f;
};

// Floats in under a balloon, lands (softly, or hard when the balloon is shot), then walks and swings.
template <typename Family> class UnitFly : public Family {
  public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnEnterZone(ZoneType zone) override;
    void OnExitZone(ZoneType zone) override;
    void OnStun(float time) override;
    void OnStunOver();
    void OnUnitDestroyed() override;
    void OnSoftLanding();
    void OnHardLanding();

    UnitStateFly* stateFly() const { return _stateFly.get(); }

    static constexpr float kMinHeight = 3.0f;
    static constexpr float kMaxHeight = 8.5f;

  protected:
    engine::Ref<UnitStateFly> _stateFly;
    engine::Ref<UnitStateStun> _stateStun;
    engine::Ref<UnitStateWalk> _stateWalk;
    engine::Ref<UnitStateAttack> _stateAttack;

  private:
    engine::Subscription _softLanding;
    engine::Subscription _hardLanding;
};
