// Stun stars that follow a target (the fallen hero's head) from outside its hierarchy, so the
// ragdoll's tumbling never turns them.
#pragma once

#include "engine/core/Component.h"

class FxStun : public engine::Component {
  public:
    void Init(engine::Transform* t);
    void LateUpdate() override;

  private:
    engine::Ref<engine::GameObject> _target;
};
