/*
 * Fills one shop card from three sources: in-game item data for the name and icon, the backend
 * configuration for upgrade and purchase prices, and the player record for level and amount.
 * UpdateItem is the entry point and runs Initialize on its first call, so itemType and the widget
 * references must be set before it. The two button handlers compare the coin balance with the
 * price, raise the waiting screen and send a request. The reply lowers the screen and, on success,
 * refreshes the card and plays the effects.
 */
#include "game/ui/UiGoodiesItem.h"
#include "game/services/AnalyticsInitialization.h"
#include "game/ui/UiCalls.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "game/backend/GameData.h"
#include "game/core/GameManager.h"
#include "game/fx/FxManager.h"
#include "game/fx/SoundManager.h"
#include "game/ui/TooltipController.h"
#include "game/ui/UiIcons.h"
#include "game/ui/WaitingScreen.h"

#include <cstdio>

using BackendCore::GameData;

namespace {
using namespace uicalls;
void Confetti() {
    if (FxManager* fx = FxManager::Find()) fx->PlayConfettiFx();
}
} // namespace

std::string UiGoodiesItem::StatsText(const BackendCore::UpgradableItem& config, int level) {
    std::string text = "STATS:";
    const int steps = static_cast<int>(config.upgradePrices.size());
    for (const auto& property : config.properties) {
        char value[32];
        // %g prints up to six significant digits and drops trailing zeros, so 1.50 becomes "1.5"
        // and 20.0 becomes "20".
        std::snprintf(value, sizeof value, "%g", static_cast<double>(property.GetValue(level, steps)));
        text += "\n " + property.key + ": " + value;
    }
    return text;
}

// One step per upgrade price, so an item with 3 prices has 3 steps and 4 reachable levels, stored
// as 0 to 3.
int UiGoodiesItem::Steps() const {
    return _upgradableItemConfig ? static_cast<int>(_upgradableItemConfig->upgradePrices.size()) : 0;
}

// Runs once per card. The flag is set first and the lookups are not repeated, so both
// configurations have to be available by the first UpdateItem.
void UiGoodiesItem::Initialize() {
    _isInitialized = true;
    if (const GamePlayConfigScriptable* gameplay = GameManager::GamePlayConfig())
        _gameplayData = gameplay->GetInGameItemData(itemType);
    if (const BackendCore::GameDataScriptable* config = GameData::Config())
        _upgradableItemConfig = config->GetUpgradableItemData(itemType);
    _actionAnimator = GetComponent<engine::Animator>();
    if (_upgradableItemConfig) {
        // From here on _isUpgradable implies a non-null _upgradableItemConfig; UpdateItem and
        // OnBtnUpgrade dereference it on the strength of this flag alone.
        _isUpgradable = true;
        const engine::Prefab* pipTemplate = engine::Prefabs::Find(barPrefab);
        if (pipTemplate && *pipTemplate) {
            for (int i = 0; i < Steps(); ++i) {
                engine::GameObject* pip =
                    engine::Instantiate(*pipTemplate, engine::Vector3(0.0f), engine::Quaternion(1, 0, 0, 0),
                                        progressBarContainer ? progressBarContainer->transform() : nullptr);
                // Only pips that carry a UiUpgradeProgress are kept, so this list can be shorter
                // than Steps(); loops over it must use its own size.
                if (auto* progress = pip ? pip->GetComponent<UiUpgradeProgress>() : nullptr)
                    _progressesBarItems.emplace_back(progress);
            }
        } else {
            engine::Log::Error("No level pip template on the card of " + BackendCore::ToString(itemType));
        }
    }
    if (_gameplayData) {
        SetText(labelItemName, _gameplayData->displayName);
        SetText(description, _gameplayData->description);
        if (itemIcon) UiIcons::Apply(itemIcon.get(), _gameplayData->mainIcon);
    } else {
        engine::Log::Error("No in-game data for item " + BackendCore::ToString(itemType));
    }
}

void UiGoodiesItem::UpdateItem() {
    if (!_isInitialized) Initialize();
    const BackendCore::User* user = GameData::User();
    const BackendCore::InventoryItem* item = user ? user->inventory.GetItem(itemType) : nullptr;
    // No player or no such item in the inventory: the card shows its locked face and the unlocked
    // widgets keep their old contents.
    if (!item) {
        _itemSave.reset();
        SetActive(contentLocked, true);
        SetActive(contentUnlocked, false);
        return;
    }
    _itemSave = *item;
    SetActive(contentUnlocked, true);
    SetActive(contentLocked, false);
    if (_isUpgradable) {
        // A stored level past the last step reads as fully upgraded.
        const int steps = Steps();
        const int level = std::min(item->level, steps);
        // Levels are stored from 0 but shown from 1. With 3 prices, stored level 2 reads " level
        // 3" and costs upgradePrices[2]; stored level 3 reads " level 4" and has no next price, so
        // the maxed-out mark replaces the button.
        SetText(labelItemLevel, " level " + std::to_string(level + 1));
        SetText(labelItemStats, StatsText(*_upgradableItemConfig, level));
        const bool canUpgrade = level < steps;
        SetActive(btnUpgrade, canUpgrade);
        SetActive(btnMaxedOut, !canUpgrade);
        if (canUpgrade)
            SetText(labelItemUpgradeCost,
                    std::to_string(_upgradableItemConfig->upgradePrices[static_cast<std::size_t>(level)]));
        // Pip i is filled while i < level: at stored level 2 of 3, pips 0 and 1 are filled and pip
        // 2 is empty.
        for (std::size_t i = 0; i < _progressesBarItems.size(); ++i)
            if (_progressesBarItems[i] && _progressesBarItems[i]->bar)
                _progressesBarItems[i]->bar->SetActive(static_cast<int>(i) < level);
    } else {
        SetText(labelItemLevel, "");
        SetText(labelItemStats, "");
    }
    const BackendCore::GameDataScriptable* config = GameData::Config();
    const BackendCore::PurchasableItem* purchasable =
        config ? config->GetPurchasableItemData(itemType) : nullptr;
    _isPurchasable = purchasable != nullptr;
    if (purchasable) {
        _purchasableItem = *purchasable;
        SetText(priceLabel, std::to_string(purchasable->price));
        SetText(currentAmount, "YOU HAVE " + std::to_string(item->amount));
        SetActive(btnBuy, true);
    } else {
        // With the copy cleared, OnBtnBuy returns at once for an item that is not on sale.
        _purchasableItem.reset();
        SetText(currentAmount, "");
        SetActive(btnBuy, false);
    }
}

// Shared by upgrades and purchases; a null animator or one without a "Buy" state is skipped.
void UiGoodiesItem::PlayBuy(engine::Animator* animator) {
    if (animator && animator->HasState("Buy")) animator->Play("Buy", 0, 0.0f);
}

void UiGoodiesItem::OnBtnUpgrade() {
    if (!_isUpgradable) return;
    const BackendCore::User* user = GameData::User();
    const BackendCore::InventoryItem* item = user ? user->inventory.GetItem(itemType) : nullptr;
    if (!item) return;
    // The lower clamp and the check against Steps() together keep the price index below within
    // range.
    const int level = std::max(0, item->level);
    if (level >= Steps()) return; // fully upgraded: the button is hidden
    // A balance equal to the price is enough: 100 coins buy a step that costs 100.
    if (user->wallet.softCurrency < _upgradableItemConfig->upgradePrices[static_cast<std::size_t>(level)]) {
        Toast("Not enough coins..");
        return;
    }
    ShowWaiting();
    engine::Ref<UiGoodiesItem> self = this;
    GameData::UpgradeInventoryItem(itemType, [self](const BackendCore::UpgradeItemResponse& response) {
        // The waiting screen goes down before the check on self, so it does not stay up when the
        // card was destroyed during the request.
        HideWaiting();
        if (!self) return;
        if (!response.success) {
            Toast("Check your internet connection..");
            return;
        }
        AnalyticsInitialization::SendDesignEvent("upgrade_" + BackendCore::ToString(self->itemType),
                                                 static_cast<float>(response.currentLevel));
        SoundManager::Play(SfxType::Purchase);
        Confetti();
        self->UpdateItem();
        self->PlayBuy(self->_actionAnimator.get());
    });
}

// Works from the price copied by the last UpdateItem, the same one the card displays, while the
// balance is read from the record at the time of the tap.
void UiGoodiesItem::OnBtnBuy() {
    if (!_purchasableItem) return;
    const BackendCore::User* user = GameData::User();
    if (!user) return;
    if (user->wallet.softCurrency < _purchasableItem->price) {
        Toast("Not enough coins...");
        return;
    }
    ShowWaiting();
    engine::Ref<UiGoodiesItem> self = this;
    GameData::PurchaseInventoryItem(itemType, [self](const BackendCore::PurchaseItemResponse& response) {
        HideWaiting();
        if (!self) return;
        if (!response.success) {
            Toast("Try again later...");
            return;
        }
        AnalyticsInitialization::SendDesignEvent("buy_" + BackendCore::ToString(self->itemType), 1.0f);
        SoundManager::Play(SfxType::Purchase);
        Toast("Purchased!");
        // The reply's `itemType` may be empty; when present it carries the new owned amount. Only
        // the label and the saved copy change here, without a full UpdateItem.
        if (response.itemType) {
            SetText(self->currentAmount, "YOU HAVE " + std::to_string(response.itemType->amount));
            if (self->_itemSave) self->_itemSave->amount = response.itemType->amount;
        }
        Confetti();
        self->PlayBuy(self->buyAnimator.get());
        self->PlayBuy(self->_actionAnimator.get());
    });
}
