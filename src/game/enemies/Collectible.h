// An item a killed enemy left on the battlefield; the player touches it to take it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "game/backend/InventoryItemType.h"

class Collectible : public engine::Component {
  public:
    const engine::Prefab* collectFx = nullptr; // the pick-up effect
    BackendCore::InventoryItemType type = BackendCore::InventoryItemType::None;

    void Collect();

  private:
    bool _collected = false;
};
