// A practice dummy: takes arrow and dynamite hits with the usual labels, shows its hit points on a bar,
// and breaks into pieces that fly off when its hit points run out.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/BaseTarget.h"
#include "game/enemies/HpBar.h"

#include <functional>
#include <vector>

class TutorialTarget : public BaseTarget {
  public:
    engine::Ref<HpBar> bar;
    // The pieces: held (collider off, kinematic) until the dummy breaks.
    std::vector<engine::Ref<engine::Collider>> colliders;
    std::vector<engine::Ref<engine::Rigidbody>> rBodies;

    void Initialize(std::function<void()> onDestroyed, int hp);

    void PerformDamage(int damage, float pushForce, engine::Vector3 damagePoint, bool isCritical,
                       int stunTime) override;
    void Freeze(float) override {}
    void OnUnitFallOnMe() override {}

    bool broken() const { return CurrentHp() <= 0; }

  private:
    void Break();
    std::function<void()> _onDestroyed;
};
