// The items of the player's inventory; stored as their int32 values.
#pragma once

#include <cstdint>
#include <string>

namespace BackendCore {

enum class InventoryItemType : std::int32_t {
    None = -1,
    WeaponPrimary = 0,
    WeaponSecondary = 1,
    Castle = 2,
    Star = 3,
    PowerUpDynamite = 4,
    PowerUpFreeze = 5,
};

// The member's name ("PowerUpFreeze"); a value without a member prints as its number.
std::string ToString(InventoryItemType type);

} // namespace BackendCore
