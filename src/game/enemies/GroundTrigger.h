// The feet of a falling flyer: tells it about the ground and hurts whatever it lands on, once each.
#pragma once

#include "engine/core/Component.h"
#include "engine/util/Event.h"
#include "game/enemies/BaseTarget.h"

#include <vector>

class GroundTrigger : public engine::Component {
  public:
    engine::Ref<BaseTarget> owner;
    engine::Event<> onGrounded;

    void OnTriggerEnter(engine::Collider& other) override;

    bool HasLandedOn(const BaseTarget* target) const;

  private:
    std::vector<engine::Ref<BaseTarget>> _enemiesGivenExtraDamage;
};
