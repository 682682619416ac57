// Loot-box state and the countdown text of its timer.
#include "game/backend/LootBox.h"

namespace BackendCore {

// Names item types, unlocks a loot box once its timer has run out and formats the time left as
// text. UpdateState and GetTimeString both go by TimeLeft at the time passed in, so "READY"
// appears at the same moment a running box unlocks.
std::string ToString(InventoryItemType type) {
    switch (type) {
    case InventoryItemType::None:
        return "None";
    case InventoryItemType::WeaponPrimary:
        return "WeaponPrimary";
    case InventoryItemType::WeaponSecondary:
        return "WeaponSecondary";
    case InventoryItemType::Castle:
        return "Castle";
    case InventoryItemType::Star:
        return "Star";
    case InventoryItemType::PowerUpDynamite:
        return "PowerUpDynamite";
    case InventoryItemType::PowerUpFreeze:
        return "PowerUpFreeze";
    }
    // Reached by stored types without a member: 9 prints as "9".
    return std::to_string(static_cast<std::int32_t>(type));
}

void LootBox::UpdateState(Ticks now) {
    // A locked box whose timer was never started stays locked.
    if (unlocked || !currentTimer.IsRunning()) return;
    if (currentTimer.TimeLeft(now) <= 0) {
        currentTimer = Timer{};
        unlocked = true;
    }
}

std::string LootBox::GetTimeString(const Timer& timer, Ticks now) {
    const Ticks left = timer.TimeLeft(now);
    if (left <= 0) return "READY";
    std::string text;
    // A unit is shown once the total reaches it, even if its own share is zero: 3600 s gives "1h
    // 0m 0s ".
    if (left >= ticks::PerHour) text += std::to_string(left / ticks::PerHour % 24) + "h ";
    if (left >= ticks::PerMinute) text += std::to_string(left / ticks::PerMinute % 60) + "m ";
    if (left >= ticks::PerSecond) text += std::to_string(left / ticks::PerSecond % 60) + "s ";
    return text;
}

} // namespace BackendCore
