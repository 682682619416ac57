// A short-lived speech bubble over an enemy.
#pragma once

#include "engine/core/Component.h"

class EnemyDialogFx : public engine::Component {
  public:
    void Start() override;

    static constexpr float kLifeSeconds = 3.0f;
};
