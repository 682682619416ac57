// Inventory operations and their change events.
#include "game/backend/Inventory.h"

#include "game/backend/SafeMath.h"

#include <algorithm>

namespace BackendCore {

// Looks up and changes the player's items, heroes and loot boxes by linear search, and raises
// events after item changes and hero selection. Returned pointers and references point into the
// vectors, so adding or removing entries can invalidate them.
InventoryItem* Inventory::GetItem(InventoryItemType type) {
    for (auto& item : items)
        if (item.type == type) return &item;
    return nullptr;
}

const InventoryItem* Inventory::GetItem(InventoryItemType type) const {
    // Casting away const is harmless here because the other overload only reads.
    return const_cast<Inventory*>(this)->GetItem(type);
}

InventoryItem& Inventory::AddItem(InventoryItemType type, std::int32_t amount, std::int32_t level) {
    InventoryItem* item = GetItem(type);
    if (item) {
        // The level argument is ignored for an item already held. Adding 2 to 3 stores 5, and the
        // event carries the 2 requested.
        item->amount = SaturatingAdd(item->amount, amount);
    } else {
        items.push_back({type, std::max(level, 0), amount});
        item = &items.back();
    }
    onInventoryItemUpdated(type, amount);
    return *item;
}

InventoryItem& Inventory::SetItem(InventoryItemType type, std::int32_t amount, std::int32_t level) {
    level = std::max(level, 0);
    InventoryItem* item = GetItem(type);
    if (item) {
        item->level = level;
        item->amount = amount;
    } else {
        items.push_back({type, level, amount});
        item = &items.back();
    }
    // Here the event carries the new total, not the difference.
    onInventoryItemUpdated(type, amount);
    return *item;
}

void Inventory::SelectHero(const std::string& id) {
    // Stored first, so listeners already see the new hero; ownership is not checked.
    currentHeroId = id;
    onHeroSelected(id);
}

bool Inventory::HasHero(const std::string& id) const {
    return std::find(heroes.begin(), heroes.end(), id) != heroes.end();
}

LootBox* Inventory::FindLootBox(const std::string& uid) {
    for (auto& box : lootBoxes)
        if (box.uid == uid) return &box;
    return nullptr;
}

bool Inventory::RemoveLootBox(const std::string& uid) {
    auto it =
        std::find_if(lootBoxes.begin(), lootBoxes.end(), [&](const LootBox& b) { return b.uid == uid; });
    if (it == lootBoxes.end()) return false;
    lootBoxes.erase(it);
    return true;
}

} // namespace BackendCore
