// The flag some walkers carry: hidden in the template, shown on spawn, dropped at the castle or on death.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/DestroyDelayed.h"
#include "game/enemies/LimbAimRig.h"

#include <vector>

class EnemyFlag : public engine::Component {
  public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<LimbAimRig> ik;
    std::vector<engine::Ref<engine::Collider>> colliders;
    std::vector<engine::Ref<engine::Rigidbody>> rbs;
    engine::Ref<DestroyDelayed> destroyDelayed;
    engine::Ref<engine::GameObject> poleContainer;

    void Activate();
    void DropFlag();

    bool dropped() const { return _dropped; }

  private:
    bool _dropped = false;
};
