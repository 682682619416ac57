// The local provider's upgrades, purchases, power-up use, collectibles, hero purchases, rewarded video
// and debug grants.
#include "BackendFixture.h"

using namespace BackendTest;

// Each test drives the provider through Ask, which sends one request and hands back its answer as
// a typed response. Edit changes the stored user record before a request and Stored() reads it
// back afterwards, so a test can compare what was answered with what was saved. Init() comes
// before the first request, and a test that needs other prices or heroes changes config before
// that call. Failures are told apart by the captured log as well as by the answer, because several
// of them share the same success flag.
class ProviderItemsTest : public BackendFixture {
  protected:
    UpgradeItemResponse Upgrade(InventoryItemType t) {
        return Ask<UpgradeItemResponse>(
            [&](auto cb) { provider->UpgradeInventoryItemRequest(static_cast<std::int32_t>(t), cb); });
    }
    // Replaces the whole wallet, so both amounts are exact whatever the record held before.
    void SetCoinsAndGems(int coins, int gems) {
        Edit([&](User& u) { u.wallet = Wallet(coins, gems); });
    }
};

// Going from level 2 to 3 takes 30 of the 100 coins. The second request fails with 70 coins left,
// more than the price just paid, and the log names the level as the reason.
TEST_F(ProviderItemsTest, UpgradeCostsTheLevelsPriceUntilFullyUpgraded) {
    Init();
    SetCoinsAndGems(100, 0);
    Edit([](User& u) { u.inventory.GetItem(InventoryItemType::WeaponPrimary)->level = 2; });
    auto r = Upgrade(InventoryItemType::WeaponPrimary);
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.itemType, 0);
    EXPECT_EQ(r.currentLevel, 3);
    EXPECT_EQ(r.softCurrencyLeft, 70);
    // Drops the lines of the first upgrade, so the message checked below can come only from the
    // refused one.
    engine::Log::ClearCaptured();
    auto full = Upgrade(InventoryItemType::WeaponPrimary);
    EXPECT_FALSE(full.success);
    EXPECT_TRUE(engine::Log::Contains("E: Fully upgraded"));
    EXPECT_EQ(Stored()->wallet.softCurrency, 70);
}

// Covers three refusals: too few coins, an item the user doesn't own and an item type that can't
// be upgraded. The first leaves no log line, while the other two each have their own message.
TEST_F(ProviderItemsTest, UpgradeFailuresAndTheirMessages) {
    Init();
    SetCoinsAndGems(9, 0);
    engine::Log::ClearCaptured();
    auto poor = Upgrade(InventoryItemType::WeaponSecondary);
    EXPECT_FALSE(poor.success);
    // A refused upgrade answers -1 for the item, level and coins, so the coin field does not show
    // the 9 coins still owned. The multiplier is filled in all the same.
    EXPECT_EQ(poor.itemType, -1);
    EXPECT_EQ(poor.currentLevel, -1);
    EXPECT_EQ(poor.softCurrencyLeft, -1);
    EXPECT_FLOAT_EQ(poor.dDPS, 0.95f);
    EXPECT_TRUE(engine::Log::Lines().empty()) << "too few coins fails silently";

    EXPECT_FALSE(Upgrade(InventoryItemType::PowerUpFreeze).success);
    EXPECT_TRUE(engine::Log::Contains("E: Item not in inventory"));
    EXPECT_FALSE(Upgrade(InventoryItemType::Star).success);
    EXPECT_TRUE(engine::Log::Contains("E: Item not implemented"));
}

// The multiplier starts at 0.95. The first weapon upgrade adds 0.03 and sets recentlyUpgraded, so
// the second weapon adds nothing. Push(false) takes off 0.1, giving 0.88, and makes the bonus
// available again, so the last upgrade reaches 0.91.
TEST_F(ProviderItemsTest, OnlyTheFirstWeaponUpgradeAfterABattleRaisesTheMultiplier) {
    Init();
    SetCoinsAndGems(1000, 0);
    engine::Log::ClearCaptured();
    EXPECT_FLOAT_EQ(Upgrade(InventoryItemType::Castle).dDPS, 0.95f) << "the castle never raises it";
    EXPECT_FLOAT_EQ(Upgrade(InventoryItemType::WeaponPrimary).dDPS, 0.98f);
    // A count of one after two upgrades shows that the castle neither raised the multiplier nor
    // used up the bonus.
    EXPECT_EQ(engine::Log::Count("ADD DPS BONUS"), 1);
    EXPECT_FLOAT_EQ(Upgrade(InventoryItemType::WeaponSecondary).dDPS, 0.98f);
    EXPECT_TRUE(Stored()->inventory.recentlyUpgraded);
    Push(false); // 0.98 - 0.1
    EXPECT_FLOAT_EQ(Upgrade(InventoryItemType::WeaponSecondary).dDPS, 0.91f);
    EXPECT_EQ(engine::Log::Count("ADD DPS BONUS"), 2);
}

// One dynamite, item 4, costs 50 coins, so 120 coins pay for two: 120, 70, 20. Buying only tops up
// an entry that already exists; without one the request fails, returns no item and still reports
// the wallet.
TEST_F(ProviderItemsTest, PurchaseOneMoreOfAnOwnedItem) {
    Init();
    SetCoinsAndGems(120, 0);
    auto never = Ask<PurchaseItemResponse>([&](auto cb) { provider->PurchaseInventoryItemRequest(4, cb); });
    EXPECT_FALSE(never.success);
    EXPECT_FALSE(never.itemType);
    EXPECT_EQ(never.softCurrency, 120);
    EXPECT_TRUE(engine::Log::Contains("E: Item not in inventory"));

    Edit([](User& u) { u.inventory.AddItem(InventoryItemType::PowerUpDynamite, 1, 0); });
    int events = 0;
    // Subscribed after the Edit, so the count can't include anything raised while the test set up
    // the item.
    auto sub = Inventory::onInventoryItemUpdated.Subscribe([&](InventoryItemType, int) { ++events; });
    auto bought = Ask<PurchaseItemResponse>([&](auto cb) { provider->PurchaseInventoryItemRequest(4, cb); });
    ASSERT_TRUE(bought.success && bought.itemType);
    EXPECT_EQ(bought.itemType->amount, 2);
    EXPECT_EQ(bought.softCurrency, 70);
    EXPECT_EQ(events, 0) << "a purchase raises no inventory event";
    // This second purchase still succeeds and takes the wallet from 70 to 20. The request after it
    // fails, because 20 coins don't cover 50.
    auto poor = Ask<PurchaseItemResponse>([&](auto cb) { provider->PurchaseInventoryItemRequest(4, cb); });
    EXPECT_TRUE(poor.success);
    EXPECT_FALSE(
        Ask<PurchaseItemResponse>([&](auto cb) { provider->PurchaseInventoryItemRequest(4, cb); }).success);
    EXPECT_EQ(Stored()->wallet.softCurrency, 20);
    // The wallet is too low by now in any case, so the log line is what shows that item 2 was
    // refused for its type.
    EXPECT_FALSE(
        Ask<PurchaseItemResponse>([&](auto cb) { provider->PurchaseInventoryItemRequest(2, cb); }).success);
    EXPECT_TRUE(engine::Log::Contains("E: Item not implemented"));
}

// An item that was never owned gives an answer without an item. One used down to zero keeps its
// entry, so the last request fails but still returns the item with amount 0.
TEST_F(ProviderItemsTest, ConsumeUsesOnePowerUp) {
    Init();
    EXPECT_FALSE(
        Ask<ConsumeItemResponse>([&](auto cb) { provider->ConsumeInventoryItemRequest(5, cb); }).item);
    Edit([](User& u) { u.inventory.AddItem(InventoryItemType::PowerUpFreeze, 1, 0); });
    auto used = Ask<ConsumeItemResponse>([&](auto cb) { provider->ConsumeInventoryItemRequest(5, cb); });
    EXPECT_TRUE(used.success);
    EXPECT_EQ(used.item->amount, 0);
    auto empty = Ask<ConsumeItemResponse>([&](auto cb) { provider->ConsumeInventoryItemRequest(5, cb); });
    EXPECT_FALSE(empty.success);
    ASSERT_TRUE(empty.item);
    EXPECT_EQ(empty.item->amount, 0);
    EXPECT_TRUE(engine::Log::Contains("E: no items!"));
}

// Unlike a purchase, a collectible needs no existing entry: the first creates it with amount 1 at
// level 0, the second raises the amount to 2.
TEST_F(ProviderItemsTest, CollectibleCreatesOrAddsOne) {
    Init();
    auto first = Ask<AddInventoryItemResponse>(
        [&](auto cb) { provider->AddInventoryItem(InventoryItemType::PowerUpFreeze, cb); });
    EXPECT_TRUE(first.success);
    EXPECT_EQ(first.itemType, 5);
    EXPECT_EQ(first.amount, 1);
    EXPECT_EQ(first.lvl, 0);
    auto second = Ask<AddInventoryItemResponse>(
        [&](auto cb) { provider->AddInventoryItem(InventoryItemType::PowerUpFreeze, cb); });
    EXPECT_EQ(second.amount, 2);
}

// Knight costs 50 gems and mage 1000 coins, so each purchase must change one currency and leave
// the other alone. A refused purchase still reports the hero id and both balances.
TEST_F(ProviderItemsTest, HeroPricesInGemsOrCoins) {
    Init();
    SetCoinsAndGems(1500, 60);
    auto buy = [&](const char* id) {
        return Ask<PurchaseHeroResponse>([&](auto cb) { provider->PurchaseHero(id, cb); });
    };
    auto early = buy("knight");
    EXPECT_FALSE(early.success) << "knight needs level 2";
    EXPECT_EQ(early.heroId, "knight");
    EXPECT_EQ(early.currentCoins, 1500);
    EXPECT_EQ(early.currentGems, 60);
    // Two wins lift the user past knight's level requirement. They leave the wallet alone, which
    // is why the balances below are simply 60 - 50 gems and the same 1500 coins.
    Push(true);
    Push(true);
    auto knight = buy("knight");
    EXPECT_TRUE(knight.success);
    EXPECT_EQ(knight.currentGems, 10) << "50 gems";
    EXPECT_EQ(knight.currentCoins, 1500) << "and no coins";
    auto mage = buy("mage");
    EXPECT_TRUE(mage.success);
    EXPECT_EQ(mage.currentCoins, 500);
    EXPECT_FALSE(buy("mage").success) << "already owned";
    EXPECT_FALSE(buy("ghost").success) << "not for sale";
    auto stored = Stored();
    // Bought heroes are appended in the order of purchase, and the refused second mage leaves no
    // duplicate.
    EXPECT_EQ(stored->inventory.heroes, (std::vector<std::string>{"archer", "ranger", "knight", "mage"}));
    EXPECT_EQ(stored->inventory.currentHeroId, "archer") << "buying does not select";
}

TEST_F(ProviderItemsTest, HeroPurchaseFailsWithTooFewOrNoPrice) {
    // The last two numbers are the coin and gem prices. The wallet of 999 coins and 49 gems is one
    // short of each, and ranger2 has no price at all, which must count as not for sale and not as
    // free.
    config->purchasableHeroes = {{"knight", 0, 0, 50}, {"mage", 0, 1000, 0}, {"ranger2", 0, 0, 0}};
    // Makes ranger2 a known hero, so its refusal comes from the missing price and not from an
    // unknown id.
    config->heroes.push_back({"ranger2", {}});
    Init();
    SetCoinsAndGems(999, 49);
    auto buy = [&](const char* id) {
        return Ask<PurchaseHeroResponse>([&](auto cb) { provider->PurchaseHero(id, cb); });
    };
    EXPECT_FALSE(buy("knight").success);
    EXPECT_FALSE(buy("mage").success);
    EXPECT_FALSE(buy("ranger2").success);
    EXPECT_EQ(Stored()->wallet, Wallet(999, 49));
}

// A claim pays 5 gems and starts a one-minute cooldown. A claim during it fails, pays nothing and
// returns the running timer unchanged, so asking early doesn't prolong the wait.
TEST_F(ProviderItemsTest, RewardedVideoCooldown) {
    Init();
    const Ticks t0 = clock->Now();
    auto claim = [&] {
        return Ask<ClaimRewardedVideoResponse>([&](auto cb) { provider->ClaimRewardedVideo(cb); });
    };
    auto first = claim();
    EXPECT_TRUE(first.success);
    EXPECT_EQ(first.currentGems, 5);
    EXPECT_EQ(first.cooldownTimer.timerStart, t0);
    EXPECT_EQ(first.cooldownTimer.timerEnd, t0 + ticks::PerMinute);
    clock->AdvanceSeconds(30);
    auto early = claim();
    EXPECT_FALSE(early.success);
    EXPECT_EQ(early.cooldownTimer, first.cooldownTimer);
    EXPECT_EQ(early.currentGems, 5);
    // Brings the total to 60 seconds, exactly timerEnd, so this also pins the boundary: a claim at
    // the end moment is accepted.
    clock->AdvanceSeconds(30);
    EXPECT_TRUE(claim().success);
    EXPECT_EQ(Stored()->wallet.hardCurrency, 10);
}

// A granted hero must exist in the config and must not be owned yet. The currency grant starts
// from an empty wallet, so the amounts added equal the resulting balances.
TEST_F(ProviderItemsTest, DebugGrants) {
    Init();
    EXPECT_FALSE(Ask<BaseResponse>([&](auto cb) { provider->Debug_GrantHeroRequest("ghost", cb); }).success);
    EXPECT_TRUE(engine::Log::Contains("Cant find hero with id: ghost"));
    EXPECT_TRUE(Ask<BaseResponse>([&](auto cb) { provider->Debug_GrantHeroRequest("mage", cb); }).success);
    EXPECT_FALSE(Ask<BaseResponse>([&](auto cb) { provider->Debug_GrantHeroRequest("mage", cb); }).success);
    auto cash =
        Ask<Debug_AddCurrenciesResponse>([&](auto cb) { provider->Debug_AddCurrencies(5000, 7, cb); });
    EXPECT_EQ(cash.sc, 5000);
    EXPECT_EQ(cash.hc, 7);
    EXPECT_EQ(Stored()->wallet, Wallet(5000, 7)) << "saved after answering";
}
