// The local provider's item upgrades, purchases and use, collectibles, heroes, rewarded video and the
// debug grants.
#include "engine/io/Log.h"
#include "game/backend/BackendProviderLocalSave.h"
#include "game/backend/GameData.h"
#include "game/backend/SafeMath.h"

namespace BackendCore {

using engine::Log;

// The type must name an item already in the inventory, whose level picks the price. As in the
// other requests here, refusals leave through Answer without a write, and changes to the loaded
// record count only once SaveThenAnswer has stored it.
void BackendProviderLocalSave::UpgradeInventoryItemRequest(std::int32_t type,
                                                           Callback<UpgradeItemResponse> callback) {
    auto user = LoadForRequest("UpgradeInventoryItemRequest");
    UpgradeItemResponse failure(false);
    if (!user) {
        NoteLoadFailure(failure);
        Answer(callback, failure);
        return;
    }
    // Set before the multiplier can change, so the later refusals, a failed write included, report
    // the old value.
    failure.dDPS = user->dynamicDPSMultiplier;
    const auto itemType = static_cast<InventoryItemType>(type);
    InventoryItem* item = user->inventory.GetItem(itemType);
    if (!item) {
        Log::Error("E: Item not in inventory");
        Answer(callback, failure);
        return;
    }
    const UpgradableItem* data = Config().GetUpgradableItemData(item->type);
    if (!data) {
        Log::Error("E: Item not implemented");
        Answer(callback, failure);
        return;
    }
    // The level is the index of the next price: with three prices, levels 0 to 2 can be upgraded
    // and level 3 is refused. The sign is tested before the cast, which would turn -1 into a huge
    // index.
    if (item->level < 0 || static_cast<std::size_t>(item->level) >= data->upgradePrices.size()) {
        Log::Error("E: Fully upgraded");
        Answer(callback, failure);
        return;
    }
    const std::int32_t price = data->upgradePrices[static_cast<std::size_t>(item->level)];
    if (user->wallet.softCurrency < price) {
        Answer(callback, failure);
        return;
    }
    // Widened before the negation, because the lowest 32-bit price has no positive counterpart in
    // 32 bits.
    user->wallet.softCurrency = SaturatingAdd(user->wallet.softCurrency, -static_cast<long long>(price));
    const bool weapon =
        item->type == InventoryItemType::WeaponPrimary || item->type == InventoryItemType::WeaponSecondary;
    // The bonus goes to the first weapon upgrade made while recentlyUpgraded is unset. This
    // request only sets the flag, so while it stays set further weapon upgrades raise the level
    // alone.
    if (!user->inventory.recentlyUpgraded && weapon) {
        Log::Error("ADD DPS BONUS");
        user->inventory.recentlyUpgraded = true;
        user->dynamicDPSMultiplier =
            ModifyDPSMultiplier(user->dynamicDPSMultiplier, Config().proceduralLevelConfig.dDpsUpgrade);
    }
    item->level = SaturatingAdd(item->level, 1);
    UpgradeItemResponse response(true);
    response.itemType = type;
    response.currentLevel = item->level;
    response.softCurrencyLeft = user->wallet.softCurrency;
    response.dDPS = user->dynamicDPSMultiplier;
    SaveThenAnswer(*user, callback, response, failure);
}

// Buys one unit of an item that already has an entry in the inventory; a missing entry is refused,
// not created. With 300 coins and a price of 120 the answer is 180 coins and one more unit, or 300
// coins if the write fails.
void BackendProviderLocalSave::PurchaseInventoryItemRequest(std::int32_t type,
                                                            Callback<PurchaseItemResponse> callback) {
    auto user = LoadForRequest("PurchaseInventoryItemRequest");
    PurchaseItemResponse failure(false);
    if (!user) {
        NoteLoadFailure(failure);
        Answer(callback, failure);
        return;
    }
    failure.softCurrency = user->wallet.softCurrency;
    InventoryItem* item = user->inventory.GetItem(static_cast<InventoryItemType>(type));
    if (!item) {
        Log::Error("E: Item not in inventory");
        Answer(callback, failure);
        return;
    }
    const PurchasableItem* data = Config().GetPurchasableItemData(item->type);
    if (!data) {
        Log::Error("E: Item not implemented");
        Answer(callback, failure);
        return;
    }
    if (user->wallet.softCurrency < data->price) {
        Answer(callback, failure);
        return;
    }
    user->wallet.softCurrency =
        SaturatingAdd(user->wallet.softCurrency, -static_cast<long long>(data->price));
    item->amount = SaturatingAdd(item->amount, 1);
    PurchaseItemResponse response(true);
    response.itemType = *item;
    response.softCurrency = user->wallet.softCurrency;
    SaveThenAnswer(*user, callback, response, failure);
}

void BackendProviderLocalSave::ConsumeInventoryItemRequest(std::int32_t type,
                                                           Callback<ConsumeItemResponse> callback) {
    auto user = LoadForRequest("ConsumeInventoryItemRequest");
    ConsumeItemResponse response(false);
    if (!user) {
        NoteLoadFailure(response);
        Answer(callback, response);
        return;
    }
    InventoryItem* item = user->inventory.GetItem(static_cast<InventoryItemType>(type));
    if (!item) {
        Log::Error("E: Item not in inventory");
        Answer(callback, response);
        return;
    }
    // An empty stack is refused with the item attached, so the caller still learns its amount; a
    // missing item has nothing to attach.
    if (item->amount <= 0) {
        Log::Error("E: no items!");
        response.item = *item;
        Answer(callback, response);
        return;
    }
    // A copy is needed because item points into the record that the next line changes: from an
    // amount of 3, success answers 2 and a failed write answers 3.
    const InventoryItem before = *item;
    item->amount -= 1;
    ConsumeItemResponse refused = response;
    refused.item = before;
    response.success = true;
    response.item = *item;
    SaveThenAnswer(*user, callback, response, refused);
}

void BackendProviderLocalSave::AddInventoryItem(InventoryItemType itemType,
                                                Callback<AddInventoryItemResponse> callback) {
    auto user = LoadForRequest("AddInventoryItem");
    AddInventoryItemResponse response(true);
    if (!user) {
        NoteLoadFailure(response);
        Answer(callback, response);
        return;
    }
    const InventoryItem item = user->inventory.AddItem(itemType, 1, 0);
    // Copied before the item fields are filled, so a refusal carries none of the new amounts. Its
    // success flag is still true here; Refuse clears it when the write fails.
    const AddInventoryItemResponse refused = response;
    response.itemType = static_cast<std::int32_t>(itemType);
    response.amount = item.amount;
    response.lvl = item.level;
    SaveThenAnswer(*user, callback, response, refused);
}

// The checks run in the order ownership, offer, level, price, and the record is changed only after
// the last one, so each early answer shows an untouched wallet.
void BackendProviderLocalSave::PurchaseHero(const std::string& heroId,
                                            Callback<PurchaseHeroResponse> callback) {
    auto user = LoadForRequest("PurchaseHero");
    PurchaseHeroResponse response(false);
    response.heroId = heroId;
    // Captures by reference and reads the wallet when called, so it must not be used after the
    // debit: the amounts would no longer be those of a refusal.
    auto answer = [&] {
        if (user) {
            response.currentGems = user->wallet.hardCurrency;
            response.currentCoins = user->wallet.softCurrency;
        }
        Answer(callback, response);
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
    // Kept for the refusal, since wallet refers to the record and is debited below.
    const std::int32_t coins = wallet.softCurrency, gems = wallet.hardCurrency;
    // Gems take precedence: an offer with hardPrice 50 and softPrice 1000 costs 50 gems and no
    // coins. An offer with neither price at 1 or more cannot be bought, so a zero price does not
    // mean free.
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
    PurchaseHeroResponse refused = response;
    refused.currentCoins = coins;
    refused.currentGems = gems;
    response.success = true;
    response.currentGems = wallet.hardCurrency;
    response.currentCoins = wallet.softCurrency;
    SaveThenAnswer(*user, callback, response, refused);
}

void BackendProviderLocalSave::ClaimRewardedVideo(Callback<ClaimRewardedVideoResponse> callback) {
    auto user = LoadForRequest("ClaimRewardedVideo");
    ClaimRewardedVideoResponse response(false);
    if (!user) {
        NoteLoadFailure(response);
        Answer(callback, response);
        return;
    }
    const Ticks now = Now();
    // Only a cooldown with time left blocks the claim; a timer that has run out is simply replaced
    // below. The refusal hands back the running timer and the unchanged gems.
    if (user->rewardedVdoTimer.IsRunning() && user->rewardedVdoTimer.TimeLeft(now) > 0) {
        response.cooldownTimer = user->rewardedVdoTimer;
        response.currentGems = user->wallet.hardCurrency;
        Answer(callback, response);
        return;
    }
    const GameDataScriptable& cfg = Config();
    // The cooldown and gems the game takes over when the claim cannot be stored.
    response.cooldownTimer = user->rewardedVdoTimer;
    response.currentGems = user->wallet.hardCurrency;
    user->wallet.hardCurrency = SaturatingAdd(user->wallet.hardCurrency, cfg.rewardedAdGems);
    Timer cooldown;
    // The helper's result is in ticks despite its name, so it can be added to Now() directly; a
    // cooldown of 30 minutes adds the ticks of 1,800,000 ms. ClampTime keeps the end between 0 and
    // the largest valid time.
    cooldown.timerEnd = ticks::ClampTime(ticks::Add(
        Now(), ticks::FromMinutesToMillisecond(static_cast<double>(cfg.rewardedAdCooldownMinutes))));
    cooldown.timerStart = Now();
    user->rewardedVdoTimer = cooldown;
    const ClaimRewardedVideoResponse refused = response;
    response.success = true;
    response.cooldownTimer = cooldown;
    response.currentGems = user->wallet.hardCurrency;
    SaveThenAnswer(*user, callback, response, refused);
}

// Adds the hero without the level and price checks of PurchaseHero. An id unknown to the
// configuration is refused before the record is even loaded, and a hero already owned is refused
// without a write.
void BackendProviderLocalSave::Debug_GrantHeroRequest(const std::string& heroID,
                                                      Callback<BaseResponse> callback) {
    if (!Config().GetHeroDataById(heroID)) {
        Answer(callback, BaseResponse(false));
        return;
    }
    auto user = LoadForRequest("Debug_GrantHeroRequest");
    BaseResponse response(false);
    if (!user) NoteLoadFailure(response);
    if (!user || user->inventory.HasHero(heroID)) {
        Answer(callback, response);
        return;
    }
    user->inventory.heroes.push_back(heroID);
    SaveThenAnswer(*user, callback, BaseResponse(true), response);
}

void BackendProviderLocalSave::Debug_GrantNextLootBox(Callback<Debug_GrantLootBoxResponse> callback) {
    const Debug_GrantLootBoxResponse refused(false);
    auto user = LoadForRequest("GrantNextLootBox");
    if (!user) return Answer(callback, refused);
    const GameDataScriptable& cfg = Config();
    Inventory& inv = user->inventory;
    // The pre-designed boxes come first, in the order of their ids. Once the stored id has no
    // entry it stops advancing and boxes are drawn at random: with entries for 0 and 1, a record
    // at 2 stays at 2.
    const LootBoxData* data = cfg.GetPreDesignedLootBoxData(inv.preDesignedLootBoxId);
    if (data)
        inv.preDesignedLootBoxId = SaturatingAdd(inv.preDesignedLootBoxId, 1);
    else
        data = cfg.GetRandomLootBoxData();
    if (!data) {
        Log::Error("E: No random loot boxes configured");
        return Answer(callback, refused);
    }
    LootBox box = NewLootBox(*data, *user);
    inv.totalGrantedLootBoxes = SaturatingAdd(inv.totalGrantedLootBoxes, 1);
    // The list gets its own copy, which leaves box free to be moved into the answer.
    inv.lootBoxes.push_back(box);
    Debug_GrantLootBoxResponse response(true);
    response.lootBox = std::move(box);
    SaveThenAnswer(*user, callback, response, refused);
}

// The amounts are added as given, so a negative one takes currency away: 100 coins with an sc of
// -30 become 70.
void BackendProviderLocalSave::Debug_AddCurrencies(std::int32_t sc, std::int32_t hc,
                                                   Callback<Debug_AddCurrenciesResponse> callback) {
    auto user = LoadForRequest("Debug_AddCurrencies");
    if (!user) {
        Answer(callback, Debug_AddCurrenciesResponse(false));
        return;
    }
    // A refusal keeps the amounts as they were: the game takes them over either way.
    Debug_AddCurrenciesResponse refused(false);
    refused.sc = user->wallet.softCurrency;
    refused.hc = user->wallet.hardCurrency;
    user->wallet.softCurrency = SaturatingAdd(user->wallet.softCurrency, sc);
    user->wallet.hardCurrency = SaturatingAdd(user->wallet.hardCurrency, hc);
    Debug_AddCurrenciesResponse response(true);
    response.sc = user->wallet.softCurrency;
    response.hc = user->wallet.hardCurrency;
    SaveThenAnswer(*user, callback, response, refused);
}

} // namespace BackendCore
