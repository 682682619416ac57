// Dynamite: damages every target within its range once.
#pragma once

#include "game/battle/BasePowerUp.h"

#include <cstdint>

class PowerUpDynamite : public BasePowerUp {
  public:
    float range = 0.0f;
    std::int32_t damage = 0;
    float fxScale = 1.0f;

    void Initialize(const BackendCore::UpgradableItem& upgradableItem, int lvl) override;
    void Activate() override;
};
