// Swinging at the castle gate; each blow lands on the attack animation's event frame.
#pragma once

#include "engine/util/Math.h"
#include "game/enemies/UnitStateCastleAttack.h"

class UnitStateAttack : public UnitStateCastleAttack {
  public:
    UnitStateAttack() : UnitStateCastleAttack("Attack") {}

    void OnEnterState(const std::string& fromState) override;

    void OnAttackAnimationEvent(engine::Vector3 attackPoint);

    static constexpr float kStepIn = 0.25f;
};
