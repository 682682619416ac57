// The result of one battle as the level controller reports it (never stored).
#pragma once

#include <cstdint>

namespace BackendCore {

struct SessionResult {
    bool levelComplete = false;
    std::int32_t coins = 0;
    std::int32_t gems = 0;
    std::int32_t coinBonus = 0;
    std::int32_t killedEnemies = 0;
    float hpPercentLeft = 0.0f; // 0 to 1
    std::int32_t nextLootBoxGoal = 0;
    std::int32_t nextLootBoxValue = 0;
};

} // namespace BackendCore
