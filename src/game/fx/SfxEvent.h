// Lets animations play sound effects picked in the scene, by index.
#pragma once

#include "engine/core/Component.h"
#include "game/fx/SfxType.h"

#include <vector>

class SfxEvent : public engine::Component {
  public:
    std::vector<SfxType> sounds;
    // Out-of-range indices do nothing.
    void PlaySfxByIndex(int index);
};
