// The "reload first" notice shown when the empty fire bow is touched; gone at the end of its
// animation or as soon as it is disabled.
#pragma once

#include "engine/core/Component.h"

class FxReloadLabel : public engine::Component {
  public:
    void OnAnimationDone();
    void OnDisable() override;
};
