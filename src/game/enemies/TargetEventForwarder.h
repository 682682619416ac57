// On the animated model of a melee unit: turns the attack animation's event frame into a blow.
#pragma once

#include "engine/core/GameObject.h"
#include "game/enemies/UnitStateAttack.h"

class TargetEventForwarder : public engine::Component {
  public:
    engine::Ref<UnitStateAttack> unitStateAttack;
    engine::Ref<engine::GameObject> attackPoint; // the weapon's striking point

    void AttackEvent();
};
