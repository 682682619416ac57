// A developer panel placed in the start scene: references only, no behaviour.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"

class DebugTools : public engine::Component {
  public:
    engine::Ref<engine::GameObject> debugPanel;
    engine::Ref<engine::Label> liveLabel;
};
