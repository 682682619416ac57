// An archer's shooting loop: draw, release an arrow at the castle, relax, wait, again.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/util/Event.h"
#include "game/enemies/BaseUnitFsmState.h"
#include "game/enemies/LimbAimRig.h"

#include <string>

class UnitStateShootArrow : public BaseUnitFsmState {
  public:
    engine::Event<> onSingleShootComplete;
    engine::Ref<engine::GameObject> fakeArrow; // the arrow shown on the drawn bow
    bool loopShooting = false;
    bool frozen = false;
    engine::Ref<LimbAimRig> ik;
    engine::Vector3 shootTarget{2.6f, 3.5f, 0.0f};
    engine::Ref<engine::GameObject> arrowSlot;
    const engine::Prefab* arrowPrefab = nullptr;
    float damage = 1.0f; // castle damage per arrow
    std::string animationName = "Shoot";
    engine::Ref<engine::Animator> animator;

    // The shooting state answers to the same identifier as a melee unit's attack.
    std::string stateID() const override { return "Attack"; }
    void OnEnterState(const std::string& fromState) override;
    void OnExitState(const std::string& toState) override {}
    void HandleUpdate() override {}
    void HandleFixedUpdate() override {}

    void Shoot();
    int arrowsShot() const { return _arrowsShot; }

    static constexpr float kDrawSeconds = 0.25f;
    static constexpr float kRelaxSeconds = 0.3f;
    static constexpr float kLoopPause = 1.5f;

  private:
    engine::Routine SingleShoot();
    engine::Routine Blend(float seconds, bool draw);
    void SetWeights(float w);

    int _arrowsShot = 0;
};
