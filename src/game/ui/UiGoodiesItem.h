// One card of the equipment shop: an item's level, stats and level pips, its upgrade button and, for
// consumables, the buy button with the owned amount.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/backend/GameDataScriptable.h"
#include "game/backend/Inventory.h"
#include "game/battle/GamePlayConfigScriptable.h"

#include <optional>
#include <string>
#include <vector>

// One level pip; `bar` is the filled part, shown for every level reached.
class UiUpgradeProgress : public engine::Component {
  public:
    engine::Ref<engine::GameObject> bar;
};

class UiGoodiesItem : public engine::Component {
  public:
    BackendCore::InventoryItemType itemType = BackendCore::InventoryItemType::None;
    engine::Ref<engine::GameObject> contentLocked;
    engine::Ref<engine::GameObject> contentUnlocked;
    engine::Ref<engine::Label> labelItemName;
    engine::Ref<engine::Label> labelItemStats;
    engine::Ref<engine::Image> itemIcon;
    engine::Ref<engine::Label> description;
    engine::Ref<engine::GameObject> btnUpgrade;
    engine::Ref<engine::GameObject> btnMaxedOut;
    engine::Ref<engine::Label> labelItemUpgradeCost;
    engine::Ref<engine::Label> labelItemLevel;
    // Template name of one pip (its root carries a UiUpgradeProgress).
    std::string barPrefab;
    engine::Ref<engine::GameObject> progressBarContainer; // its transform parents the pips
    engine::Ref<engine::Label> priceLabel;
    engine::Ref<engine::Label> currentAmount;
    engine::Ref<engine::Animator> buyAnimator;
    engine::Ref<engine::GameObject> btnBuy;

    void UpdateItem();
    void OnBtnUpgrade();
    void OnBtnBuy();

    // "STATS:\n key: value..." for the item's properties at a level.
    static std::string StatsText(const BackendCore::UpgradableItem& config, int level);

    const std::vector<engine::Ref<UiUpgradeProgress>>& progressBarItems() const {
        return _progressesBarItems;
    }
    bool isUpgradable() const { return _isUpgradable; }
    bool isPurchasable() const { return _isPurchasable; }

  private:
    void Initialize();
    int Steps() const;
    void PlayBuy(engine::Animator* animator);

    std::vector<engine::Ref<UiUpgradeProgress>> _progressesBarItems;
    // Copies: the record's item vector may grow and move.
    std::optional<BackendCore::InventoryItem> _itemSave;
    std::optional<BackendCore::PurchasableItem> _purchasableItem;
    const ItemInGameData* _gameplayData = nullptr;
    const BackendCore::UpgradableItem* _upgradableItemConfig = nullptr;
    engine::Ref<engine::Animator> _actionAnimator;
    bool _isInitialized = false;
    bool _isUpgradable = false;
    bool _isPurchasable = false;
};
