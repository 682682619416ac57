// Anything on the battlefield that can be hit: units, balloons, shields, tutorial dummies.
#pragma once

#include "engine/core/Component.h"
#include "engine/util/Math.h"

class BaseTarget : public engine::Component {
  public:
    virtual int CurrentHp() const { return _currentHp; }
    virtual void SetCurrentHp(int hp) { _currentHp = hp; }
    virtual int InitialTotalHp() const { return _initialTotalHp; }
    virtual void SetInitialTotalHp(int hp) { _initialTotalHp = hp; }

    // damagePoint is where the hit landed (labels start there); stunTime in whole seconds, 0 for none.
    virtual void PerformDamage(int damage, float pushForce, engine::Vector3 damagePoint, bool isCritical,
                               int stunTime) = 0;
    virtual void Freeze(float duration) = 0;
    // A falling flyer landed on this target.
    virtual void OnUnitFallOnMe() = 0;

  private:
    int _currentHp = 0;
    int _initialTotalHp = 0;
};
