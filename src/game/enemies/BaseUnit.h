// An enemy unit (the whole damage model and states arrive with the enemy families).
#pragma once

#include "engine/core/Component.h"
#include "engine/util/Event.h"
#include "engine/util/Math.h"

class BaseUnit : public engine::Component {
  public:
    // Raised once when a unit dies, with its position.
    static inline engine::Event<engine::Vector3> onUnitDestroyed;
};
