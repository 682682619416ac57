// The player's heroes, items and loot boxes, with the inventory-wide change events.
#pragma once

#include "engine/util/Event.h"
#include "game/backend/InventoryItemType.h"
#include "game/backend/LootBox.h"

#include <cstdint>
#include <string>
#include <vector>

namespace BackendCore {

struct InventoryItem {
    InventoryItemType type = InventoryItemType::None;
    std::int32_t level = 0; // never negative
    std::int32_t amount = 0;

    bool operator==(const InventoryItem&) const = default;
};

class Inventory {
  public:
    std::vector<std::string> heroes;
    std::vector<InventoryItem> items;
    std::vector<LootBox> lootBoxes;
    std::int32_t preDesignedLootBoxId = 0;
    std::int32_t totalGrantedLootBoxes = 0;
    std::int32_t lootBoxCounter = 0;
    std::string currentHeroId;
    bool recentlyUpgraded = false;

    // Shared by every inventory, the provider's working copies included.
    static inline engine::Event<std::string> onHeroSelected;
    static inline engine::Event<InventoryItemType, std::int32_t> onInventoryItemUpdated;
    static void ResetEventsForTests() {
        onHeroSelected.Reset();
        onInventoryItemUpdated.Reset();
    }

    // The item of that type, or nullptr. The pointer lives until the next item is added.
    InventoryItem* GetItem(InventoryItemType type);
    const InventoryItem* GetItem(InventoryItemType type) const;
    // Adds to an owned item's amount (its level stays), or appends a new item; raises
    // onInventoryItemUpdated with the amount passed in.
    InventoryItem& AddItem(InventoryItemType type, std::int32_t amount, std::int32_t level);
    // Overwrites (or appends) the item's level and amount; raises onInventoryItemUpdated.
    InventoryItem& SetItem(InventoryItemType type, std::int32_t amount, std::int32_t level);
    // Sets currentHeroId without checking ownership; raises onHeroSelected.
    void SelectHero(const std::string& id);

    bool HasHero(const std::string& id) const;
    LootBox* FindLootBox(const std::string& uid);
    bool RemoveLootBox(const std::string& uid);
};

} // namespace BackendCore
