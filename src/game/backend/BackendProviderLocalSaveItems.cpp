// The local provider's item upgrades, purchases and use, collectibles, heroes, rewarded video and the
// debug grants.
#include "engine/io/Log.h"
#include "game/backend/BackendProviderLocalSave.h"
#include "game/backend/GameData.h"
#include "game/backend/SafeMath.h"

namespace BackendCore {

using engine::Log;

void BackendProviderLocalSave::UpgradeInventoryItemRequest(std::int32_t type,
                                                           Callback<UpgradeItemResponse> callback) {
    auto user = LoadForRequest("UpgradeInventoryItemRequest");
    UpgradeItemResponse failure(false);
    if (!user) {
        NoteLoadFailure(failure);
        if (callback) callback(failure);
        return;
    }
    failure.dDPS = user->dynamicDPSMultiplier;
    const auto itemType = static_cast<InventoryItemType>(type);
    InventoryItem* item = user->inventory.GetItem(itemType);
    if (!item) {
        Log::Error("E: Item not in inventory");
        if (callback) callback(failure);
        return;
    }
    const UpgradableItem* data = Config().GetUpgradableItemData(item->type);
    if (!data) {
        Log::Error("E: Item not implemented");
        if (callback) callback(failure);
        return;
    }
    if (item->level < 0 || static_cast<std::size_t>(item->level) >= data->upgradePrices.size()) {
        Log::Error("E: Fully upgraded");
        if (callback) callback(failure);
        return;
    }
    const std::int32_t price = data->upgradePrices[static_cast<std::size_t>(item->level)];
    if (user->wallet.softCurrency < price) {
        if (callback) callback(failure);
        return;
    }
    user->wallet.softCurrency = SaturatingAdd(user->wallet.softCurrency, -static_cast<long long>(price));
    const bool weapon =
        item->type == InventoryItemType::WeaponPrimary || item->type == InventoryItemType::WeaponSecondary;
    if (!user->inventory.recentlyUpgraded && weapon) {
        Log::Error("ADD DPS BONUS");
        user->inventory.recentlyUpgraded = true;
        user->dynamicDPSMultiplier =
            ModifyDPSMultiplier(user->dynamicDPSMultiplier, Config().proceduralLevelConfig.dDpsUpgrade);
    }
    item->level = SaturatingAdd(item->level, 1);
    if (!SaveOrRefuse(*user, failure)) {
        if (callback) callback(failure);
        return;
    }
    if (!callback) return;
    UpgradeItemResponse response(true);
    response.itemType = type;
    response.currentLevel = item->level;
    response.softCurrencyLeft = user->wallet.softCurrency;
    response.dDPS = user->dynamicDPSMultiplier;
    callback(response);
}

void BackendProviderLocalSave::PurchaseInventoryItemRequest(std::int32_t type,
                                                            Callback<PurchaseItemResponse> callback) {
    auto user = LoadForRequest("PurchaseInventoryItemRequest");
    PurchaseItemResponse failure(false);
    if (!user) {
        NoteLoadFailure(failure);
        if (callback) callback(failure);
        return;
    }
    failure.softCurrency = user->wallet.softCurrency;
    InventoryItem* item = user->inventory.GetItem(static_cast<InventoryItemType>(type));
    if (!item) {
        Log::Error("E: Item not in inventory");
        if (callback) callback(failure);
        return;
    }
    const PurchasableItem* data = Config().GetPurchasableItemData(item->type);
    if (!data) {
        Log::Error("E: Item not implemented");
        if (callback) callback(failure);
        return;
    }
    if (user->wallet.softCurrency < data->price) {
        if (callback) callback(failure);
        return;
    }
    user->wallet.softCurrency =
        SaturatingAdd(user->wallet.softCurrency, -static_cast<long long>(data->price));
    item->amount = SaturatingAdd(item->amount, 1);
    if (!SaveOrRefuse(*user, failure)) {
        if (callback) callback(failure);
        return;
    }
    if (!callback) return;
    PurchaseItemResponse response(true);
    response.itemType = *item;
    response.softCurrency = user->wallet.softCurrency;
    callback(response);
}

void BackendProviderLocalSave::ConsumeInventoryItemRequest(std::int32_t type,
                                                           Callback<ConsumeItemResponse> callback) {
    auto user = LoadForRequest("ConsumeInventoryItemRequest");
    ConsumeItemResponse response(false);
    if (!user) {
        NoteLoadFailure(response);
        if (callback) callback(response);
        return;
    }
    InventoryItem* item = user->inventory.GetItem(static_cast<InventoryItemType>(type));
    if (!item) {
        Log::Error("E: Item not in inventory");
        if (callback) callback(response);
        return;
    }
    if (item->amount <= 0) {
        Log::Error("E: no items!");
        response.item = *item;
        if (callback) callback(response);
        return;
    }
    const InventoryItem before = *item;
    item->amount -= 1;
    response.success = true;
    response.item = SaveOrRefuse(*user, response) ? *item : before;
    if (callback) callback(response);
}

void BackendProviderLocalSave::AddInventoryItem(InventoryItemType itemType,
                                                Callback<AddInventoryItemResponse> callback) {
    auto user = LoadForRequest("AddInventoryItem");
    AddInventoryItemResponse response(true);
    if (!user) {
        NoteLoadFailure(response);
        if (callback) callback(response);
        return;
    }
    const InventoryItem item = user->inventory.AddItem(itemType, 1, 0);
    if (!SaveOrRefuse(*user, response)) {
        if (callback) callback(response);
        return;
    }
    if (!callback) return;
    response.itemType = static_cast<std::int32_t>(itemType);
    response.amount = item.amount;
    response.lvl = item.level;
    callback(response);
}

void BackendProviderLocalSave::PurchaseHero(const std::string& heroId,
                                            Callback<PurchaseHeroResponse> callback) {
    auto user = LoadForRequest("PurchaseHero");
    PurchaseHeroResponse response(false);
    response.heroId = heroId;
    auto answer = [&] {
        if (user) {
            response.currentGems = user->wallet.hardCurrency;
            response.currentCoins = user->wallet.softCurrency;
        }
        if (callback) callback(response);
    };
    if (!user) NoteLoadFailure(response);
    if (!user || user->inventory.HasHero(heroId)) return answer();
    const PurchasableHero* offer = nullptr;
    for (const auto& h : Config().purchasableHeroes)
        if (h.heroId == heroId) {
            offer = &h;
            break;
        }
    if (!offer || user->lastUnlockedLevel < offer->minLevel) return answer();
    Wallet& wallet = user->wallet;
    const std::int32_t coins = wallet.softCurrency, gems = wallet.hardCurrency;
    if (offer->hardPrice >= 1) {
        if (wallet.hardCurrency < offer->hardPrice) return answer();
        wallet.hardCurrency -= offer->hardPrice;
    } else if (offer->softPrice >= 1) {
        if (wallet.softCurrency < offer->softPrice) return answer();
        wallet.softCurrency -= offer->softPrice;
    } else {
        return answer();
    }
    user->inventory.heroes.push_back(heroId);
    response.success = true;
    if (!SaveOrRefuse(*user, response)) {
        wallet.softCurrency = coins;
        wallet.hardCurrency = gems;
    }
    answer();
}

void BackendProviderLocalSave::ClaimRewardedVideo(Callback<ClaimRewardedVideoResponse> callback) {
    auto user = LoadForRequest("ClaimRewardedVideo");
    ClaimRewardedVideoResponse response(false);
    if (!user) {
        NoteLoadFailure(response);
        if (callback) callback(response);
        return;
    }
    const Ticks now = Now();
    if (user->rewardedVdoTimer.IsRunning() && user->rewardedVdoTimer.TimeLeft(now) > 0) {
        response.cooldownTimer = user->rewardedVdoTimer;
        response.currentGems = user->wallet.hardCurrency;
        if (callback) callback(response);
        return;
    }
    const GameDataScriptable& cfg = Config();
    // The cooldown and gems the game takes over when the claim cannot be stored.
    response.cooldownTimer = user->rewardedVdoTimer;
    response.currentGems = user->wallet.hardCurrency;
    user->wallet.hardCurrency = SaturatingAdd(user->wallet.hardCurrency, cfg.rewardedAdGems);
    Timer cooldown;
    cooldown.timerEnd = ticks::ClampTime(ticks::Add(
        Now(), ticks::FromMinutesToMillisecond(static_cast<double>(cfg.rewardedAdCooldownMinutes))));
    cooldown.timerStart = Now();
    user->rewardedVdoTimer = cooldown;
    response.success = true;
    if (!SaveOrRefuse(*user, response)) {
        if (callback) callback(response);
        return;
    }
    response.cooldownTimer = cooldown;
    response.currentGems = user->wallet.hardCurrency;
    if (callback) callback(response);
}

void BackendProviderLocalSave::Debug_GrantHeroRequest(const std::string& heroID,
                                                      Callback<BaseResponse> callback) {
    if (!Config().GetHeroDataById(heroID)) {
        if (callback) callback(BaseResponse(false));
        return;
    }
    auto user = LoadForRequest("Debug_GrantHeroRequest");
    BaseResponse response(false);
    if (!user) NoteLoadFailure(response);
    if (!user || user->inventory.HasHero(heroID)) {
        if (callback) callback(response);
        return;
    }
    user->inventory.heroes.push_back(heroID);
    response.success = true;
    SaveOrRefuse(*user, response);
    if (callback) callback(response);
}

void BackendProviderLocalSave::Debug_GrantNextLootBox(Callback<Debug_GrantLootBoxResponse> callback) {
    std::optional<LootBox> box = GrantNextLootBox();
    Debug_GrantLootBoxResponse response(box.has_value());
    response.lootBox = std::move(box);
    if (callback) callback(response);
}

void BackendProviderLocalSave::Debug_AddCurrencies(std::int32_t sc, std::int32_t hc,
                                                   Callback<Debug_AddCurrenciesResponse> callback) {
    auto user = LoadForRequest("Debug_AddCurrencies");
    if (!user) {
        if (callback) callback(Debug_AddCurrenciesResponse(false));
        return;
    }
    user->wallet.softCurrency = SaturatingAdd(user->wallet.softCurrency, sc);
    user->wallet.hardCurrency = SaturatingAdd(user->wallet.hardCurrency, hc);
    Debug_AddCurrenciesResponse response(true);
    response.sc = user->wallet.softCurrency;
    response.hc = user->wallet.hardCurrency;
    if (callback) callback(response);
    SavePlayerPrefs(*user);
}

} // namespace BackendCore
