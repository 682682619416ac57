// Freeze: freezes every target within its range for a time.
#pragma once

#include "game/battle/BasePowerUp.h"

class PowerUpFreeze : public BasePowerUp {
  public:
    float range = 0.0f;
    float time = 0.0f;
    float fxScale = 1.0f;

    void Initialize(const BackendCore::UpgradableItem& upgradableItem, int lvl) override;
    void Activate() override;
};
