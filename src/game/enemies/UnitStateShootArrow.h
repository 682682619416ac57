// An archer's shooting loop: draw, release an arrow at the castle, relax, wait, again.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/util/Event.h"
#include "game/enemies/LimbAimRig.h"
#include "game/enemies/UnitStateCastleAttack.h"

#include <string>

class UnitStateShootArrow : public UnitStateCastleAttack {
  public:
    engine::Event<> onSingleShootComplete;
    engine::Ref<engine::GameObject> fakeArrow; // the arrow shown on the drawn bow
    // Set by UnitArcher at its mark. While it holds, onSingleShootComplete is not raised.
    bool loopShooting = false;
    // Stops the progress of Blend only; a shot whose draw is done still goes off.
    bool frozen = false;
    engine::Ref<LimbAimRig> ik;
    engine::Vector3 shootTarget{2.6f, 3.5f, 0.0f};
    // Gives the arrow its starting position and rotation; if unset, the position of this object is
    // used.
    engine::Ref<engine::GameObject> arrowSlot;
    // Not owned here. If null or empty, no arrow is created.
    const engine::Prefab* arrowPrefab = nullptr;

    UnitStateShootArrow() : UnitStateCastleAttack("Shoot") {}

    void OnEnterState(const std::string& fromState) override;

    void Shoot();
    int arrowsShot() const { return _arrowsShot; }

    static constexpr float kDrawSeconds = 0.25f;
    static constexpr float kRelaxSeconds = 0.3f;
    static constexpr float kLoopPause = 1.5f;

  private:
    engine::Routine SingleShoot();
    engine::Routine Blend(float seconds, bool draw);
    void SetWeights(float w);

    // Counts calls of Shoot, not arrows created.
    int _arrowsShot = 0;
};
