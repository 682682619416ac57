// The player record: everything the game remembers about one player between launches.
#pragma once

#include "game/backend/Inventory.h"
#include "game/backend/LivesData.h"
#include "game/backend/Timer.h"
#include "game/backend/Wallet.h"

#include <cstdint>

namespace BackendCore {

class User {
  public:
    std::int32_t lastUnlockedLevel = 0;
    bool isNew = false;
    Wallet wallet;
    Inventory inventory;
    float dynamicDPSMultiplier = 0.95f;
    LivesData userLives;
    Timer rewardedVdoTimer;
};

} // namespace BackendCore
