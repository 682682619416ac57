// Loot-box rules (a configuration entry copied into each owned box) and an owned loot box.
#pragma once

#include "game/backend/InventoryItemType.h"
#include "game/backend/Timer.h"

#include <cstdint>
#include <string>

namespace BackendCore {

struct LootBoxData {
    std::int32_t winsToUnlock = 0;
    float unlockTime = 0.0f; // minutes
    std::int32_t rewardCoins = 0;
    std::int32_t rewardGems = 0;
    std::string rewardHero;
    InventoryItemType itemType = InventoryItemType::None;
    std::int32_t itemAmount = 0;

    bool operator==(const LootBoxData&) const = default;
};

struct LootBox {
    std::string uid;
    LootBoxData data;
    bool unlocked = false;
    Timer currentTimer;

    // Marks a box whose running timer has run out as unlocked (and clears the timer).
    void UpdateState(Ticks now);
    // "READY", or the hours (within a day), minutes and seconds left as "1h 2m 5s ".
    static std::string GetTimeString(const Timer& timer, Ticks now);

    bool operator==(const LootBox&) const = default;
};

} // namespace BackendCore
