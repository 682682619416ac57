// The local provider's start-up, hero selection and battle results: stars, multiplier, loot-box grants,
// themes and item unlocks.
#include "BackendFixture.h"

#include "game/backend/Uuid.h"

using namespace BackendTest;

using ProviderSessionTest = BackendFixture;

// The same stored record goes through two starts. The first one creates it and answers with isNew
// set; the next one reads it back, clears the flag and writes that to the store.
TEST_F(ProviderSessionTest, FirstStartCreatesTheNewPlayerAndTheSecondClearsIsNew) {
    std::vector<std::pair<InventoryItemType, int>> items;
    // The handle is declared after items, so it is destroyed before the vector its handler writes
    // to.
    auto sub = Inventory::onInventoryItemUpdated.Subscribe([&](InventoryItemType t, int a) {
        items.push_back({t, a});
    });
    std::optional<InitializeResponse> first;
    provider->InitializeRequest([&](const InitializeResponse& r) { first = r; });
    // The callback has to run before InitializeRequest returns, because its result is read
    // straight away. The assert stops the test here, as the lines below dereference first and its
    // user.
    ASSERT_TRUE(first && first->success && first->user);
    EXPECT_EQ(first->serverTime, clock->Now());
    EXPECT_TRUE(first->user->isNew);
    EXPECT_EQ(first->user->inventory.currentHeroId, "archer");
    EXPECT_EQ(items.size(), 4u) << "each starting item raises its event";
    EXPECT_TRUE(Stored()->isNew) << "the stored text keeps true until the second start";

    auto second = Init();
    EXPECT_FALSE(second->isNew);
    EXPECT_FALSE(Stored()->isNew);
    // first still holds its user, so both records are alive at once and different addresses really
    // mean different objects.
    EXPECT_NE(second.get(), first->user.get()) << "every request works on a fresh record";
}

TEST_F(ProviderSessionTest, StartWithoutCallbackStillCreatesTheRecord) {
    // The callback is empty, so the provider has to check it before calling it and still do the
    // work of creating the record.
    provider->InitializeRequest({});
    EXPECT_TRUE(store.HasKey("PLAYER_SAVE"));
}

TEST_F(ProviderSessionTest, SelectHeroOnlyOwnedHeroes) {
    Init();
    // A new player starts with archer selected and also owns ranger, but not knight. The refused
    // request for knight must leave the earlier choice of ranger in the store.
    EXPECT_TRUE(Ask<BaseResponse>([&](auto cb) { provider->SelectHeroRequest("ranger", cb); }).success);
    EXPECT_EQ(Stored()->inventory.currentHeroId, "ranger");
    EXPECT_FALSE(Ask<BaseResponse>([&](auto cb) { provider->SelectHeroRequest("knight", cb); }).success);
    EXPECT_EQ(Stored()->inventory.currentHeroId, "ranger");
}

TEST_F(ProviderSessionTest, StarsByHitPointsLeft) {
    Init();
    struct Case {
        float hp;
        int stars;
    };
    // The limits are inclusive: 0.8 still gives three stars, 0.6 two and 0.4 one, while 0.79 and
    // 0.39 fall to the next lower count.
    const Case cases[] = {{1.0f, 3}, {0.8f, 3}, {0.79f, 2}, {0.6f, 2}, {0.4f, 1}, {0.39f, 0}, {0.0f, 0}};
    int total = 0;
    for (const auto& c : cases) {
        std::vector<int> starEvents;
        auto sub = Inventory::onInventoryItemUpdated.Subscribe([&](InventoryItemType t, int a) {
            if (t == InventoryItemType::Star) starEvents.push_back(a);
        });
        total += c.stars;
        // totalStars is the running sum over all battles, not the stars of this one: 3, 6, 8, 10,
        // 11, and then 11 twice more for the cases that earn nothing.
        EXPECT_EQ(Push(true, c.hp).totalStars, total) << c.hp;
        EXPECT_EQ(starEvents, std::vector<int>{c.stars}) << "raised even for zero stars";
    }
}

TEST_F(ProviderSessionTest, MultiplierIgnoresTheFirstThreeWinsAndIsClamped) {
    Init();
    // The starting value of 0.95 has to come back unchanged from wins one to three, even with full
    // hit points.
    for (int win = 1; win <= 3; ++win)
        EXPECT_FLOAT_EQ(Push(true, 1.0f).dDPS, 0.95f) << win;
    // Steps from here: a three-star win adds 0.05 (0.95 to 1.0), the one-star win at 0.5 hit
    // points adds 0.02 (1.02), and a loss takes off 0.1 (0.92).
    EXPECT_FLOAT_EQ(Push(true, 1.0f).dDPS, 1.0f) << "fourth win: three-star step";
    EXPECT_FLOAT_EQ(Push(true, 0.5f).dDPS, 1.02f) << "fewer stars: the plain win step";
    EXPECT_FLOAT_EQ(Push(false).dDPS, 0.92f);

    Edit([](User& u) { u.dynamicDPSMultiplier = 1.15f; });
    // With the usual step of 0.05, 1.15 would land exactly on 1.2 and show no clamping. A step of
    // 0.1 would reach 1.25, so the upper limit has to cut it. Below, 0.85 minus 0.1 would be 0.75
    // and is held at 0.8.
    config->proceduralLevelConfig.dDpsLvlWin3Stars = 0.1f;
    EXPECT_FLOAT_EQ(Push(true, 1.0f).dDPS, 1.2f);
    Edit([](User& u) { u.dynamicDPSMultiplier = 0.85f; });
    EXPECT_FLOAT_EQ(Push(false).dDPS, 0.8f);
}

TEST_F(ProviderSessionTest, LossKeepsProgressButPaysTheCoins) {
    Init();
    Push(true);
    // The amounts 40 and 8 both go into coins, which makes 48, and the 2 goes into gems. The win
    // before it added nothing to the wallet.
    auto r = Push(false, 0.0f, 40, 2, 8);
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.totalCoins, 48);
    EXPECT_EQ(r.totalGems, 2);
    EXPECT_EQ(r.numberOfCompletedLevels, 1);
    // The counter went back to 0 when the win granted its box. A loss must not count towards the
    // next box, or this would be 1.
    EXPECT_EQ(r.currentLbCounter, 0) << "the first win granted predesigned box 0";
    EXPECT_FALSE(r.lootBox);
    EXPECT_FALSE(r.newTheme);
    EXPECT_EQ(r.unlockedItem, InventoryItemType::None);
    EXPECT_FLOAT_EQ(r.dDPS, 0.85f) << "a loss moves the multiplier at any level";
}

TEST_F(ProviderSessionTest, CoinsSaturateInsteadOfOverflowing) {
    Init();
    // Both balances start 647 below the largest 32-bit int. The two coin amounts pushed next come
    // to 4,000,000,000, which passes that range even before the balance is added, so intermediate
    // sums must not wrap either.
    Edit([](User& u) { u.wallet = Wallet(2'147'483'000, 2'147'483'000); });
    auto r = Push(true, 1.0f, 2'000'000'000, 2'000'000'000, 2'000'000'000);
    EXPECT_EQ(r.totalCoins, 2'147'483'647);
    EXPECT_EQ(r.totalGems, 2'147'483'647);
}

TEST_F(ProviderSessionTest, PredesignedSequenceThenEveryRandomRateWins) {
    Init();
    // Predesigned winsToUnlock 1, 2, 3: boxes on wins 1, 3 and 6.
    std::vector<int> grantedOn;
    // Twenty wins: six use up the predesigned boxes (1, then 2 more, then 3 more), and two full
    // rounds of the random rate of 7 follow, giving boxes on wins 13 and 20.
    for (int win = 1; win <= 6 + 7 * 2; ++win) {
        auto r = Push(true);
        if (r.lootBox) {
            grantedOn.push_back(win);
            EXPECT_TRUE(Uuid::IsValid(r.lootBox->uid));
            EXPECT_FALSE(r.lootBox->unlocked);
            // Granting a box does not start its countdown; the timer stays at its default value.
            EXPECT_EQ(r.lootBox->currentTimer, Timer{});
            EXPECT_EQ(r.currentLbCounter, 0);
        }
    }
    EXPECT_EQ(grantedOn, (std::vector<int>{1, 3, 6, 13, 20}));
    auto stored = Stored();
    ASSERT_EQ(stored->inventory.lootBoxes.size(), 5u);
    EXPECT_EQ(stored->inventory.lootBoxes[1].data, config->preDesignedLootBoxes[1]);
    // The id is the index of the next predesigned box. At 3 it is one past the last of the three,
    // and random grants leave it there while still adding to the total.
    EXPECT_EQ(stored->inventory.preDesignedLootBoxId, 3);
    EXPECT_EQ(stored->inventory.totalGrantedLootBoxes, 5);
}

TEST_F(ProviderSessionTest, NoRandomBoxesMeansNoGrantAndAnError) {
    config->preDesignedLootBoxes.clear();
    config->randomLootBoxes.clear();
    // A rate of 1 makes a random box due on the very first win, so the missing grant comes from
    // the empty list and not from the counter. The battle itself still succeeds.
    config->randomLootBoxRate = 1;
    Init();
    auto r = Push(true);
    EXPECT_TRUE(r.success);
    EXPECT_FALSE(r.lootBox);
    EXPECT_TRUE(engine::Log::Contains("E: No random loot boxes configured"));
}

TEST_F(ProviderSessionTest, ThemeChangesEveryRateLevels) {
    Init();
    std::vector<int> themed;
    for (int level = 1; level <= 30; ++level)
        if (Push(true).newTheme) themed.push_back(level);
    EXPECT_EQ(themed, (std::vector<int>{10, 20, 30}));
    // A rate of 0 turns theme changes off and must not be used as a divisor. The range below
    // includes level 40, which would bring a new theme at the earlier rate of 10.
    config->changeThemeRate = 0;
    for (int level = 31; level <= 40; ++level)
        EXPECT_FALSE(Push(true).newTheme);
}

TEST_F(ProviderSessionTest, ItemUnlocksOnceAtTheirLevel) {
    Init();
    Push(true);
    Push(true);
    auto third = Push(true);
    EXPECT_EQ(third.unlockedItem, InventoryItemType::PowerUpDynamite);
    EXPECT_EQ(Stored()->inventory.GetItem(InventoryItemType::PowerUpDynamite)->amount, 4);
    Push(true);
    // Freeze unlocks at 5, but a player who already owns it gets nothing.
    Edit([](User& u) { u.inventory.AddItem(InventoryItemType::PowerUpFreeze, 1, 0); });
    // An item that is already owned is neither reported as unlocked nor topped up, so its amount
    // stays at 1.
    auto fifth = Push(true);
    EXPECT_EQ(fifth.unlockedItem, InventoryItemType::None);
    EXPECT_EQ(Stored()->inventory.GetItem(InventoryItemType::PowerUpFreeze)->amount, 1);
}

TEST_F(ProviderSessionTest, ResultClearsTheUpgradeBonusFlag) {
    Init();
    Edit([](User& u) { u.inventory.recentlyUpgraded = true; });
    // A lost battle is enough to clear the flag; no win is needed.
    Push(false);
    EXPECT_FALSE(Stored()->inventory.recentlyUpgraded);
}

TEST_F(ProviderSessionTest, GrantNextLootBoxIgnoresWinsAndRate) {
    Init();
    // No battle is pushed here. The first three grants follow the predesigned list in order and
    // the fourth comes from the random boxes, so only the first three can be compared with a fixed
    // entry.
    for (int i = 0; i < 4; ++i) {
        auto r = Ask<Debug_GrantLootBoxResponse>([&](auto cb) { provider->Debug_GrantNextLootBox(cb); });
        ASSERT_TRUE(r.success && r.lootBox);
        if (i < 3) {
            EXPECT_EQ(r.lootBox->data, config->preDesignedLootBoxes[static_cast<std::size_t>(i)]);
        }
    }
    auto stored = Stored();
    EXPECT_EQ(stored->inventory.lootBoxes.size(), 4u);
    EXPECT_EQ(stored->inventory.totalGrantedLootBoxes, 4);
    EXPECT_EQ(stored->inventory.preDesignedLootBoxId, 3);
    // These grants bypass the win counter, so it stays at 0.
    EXPECT_EQ(stored->inventory.lootBoxCounter, 0);
}

TEST_F(ProviderSessionTest, StoredBoxKeepsItsRulesWhenTheConfigurationChanges) {
    Init();
    auto granted = Push(true).lootBox;
    ASSERT_TRUE(granted);
    // The entry is first changed and then removed. The stored box still gives 100 coins because
    // its rules are saved with it and not looked up in the configuration again.
    config->preDesignedLootBoxes[0].rewardCoins = 1;
    config->preDesignedLootBoxes.clear();
    EXPECT_EQ(Stored()->inventory.lootBoxes[0].data.rewardCoins, 100);
}

// After "reset all data" wiped the store, requests answer a failure instead of nothing.
TEST_F(ProviderSessionTest, RequestsWithoutAStoredRecordAnswerAFailure) {
    Init();
    // The provider has already started, so these refusals show that it goes back to the store for
    // each request instead of relying on a record from start-up.
    store.DeleteAll();
    EXPECT_FALSE(Ask<SessionResultResponse>([&](auto cb) {
                     provider->PushSessionResult(SessionResult{}, cb);
                 }).success);
    EXPECT_FALSE(Ask<BaseResponse>([&](auto cb) { provider->SelectHeroRequest("archer", cb); }).success);
    EXPECT_FALSE(
        Ask<UpgradeItemResponse>([&](auto cb) { provider->UpgradeInventoryItemRequest(0, cb); }).success);
    EXPECT_FALSE(
        Ask<PurchaseItemResponse>([&](auto cb) { provider->PurchaseInventoryItemRequest(4, cb); }).success);
    EXPECT_FALSE(
        Ask<ConsumeItemResponse>([&](auto cb) { provider->ConsumeInventoryItemRequest(4, cb); }).success);
    EXPECT_FALSE(
        Ask<StartLootBoxTimerResponse>([&](auto cb) { provider->StartLootBoxTimer("x", cb); }).success);
    EXPECT_FALSE(Ask<UnlockLootBoxImmediatelyResponse>([&](auto cb) {
                     provider->UnlockLootBoxImmediately("x", cb);
                 }).success);
    EXPECT_FALSE(
        Ask<ClaimLootBoxRewardResponse>([&](auto cb) { provider->ClaimLootBoxReward("x", cb); }).success);
    EXPECT_FALSE(Ask<ConsumeLiveResponse>([&](auto cb) { provider->ConsumeLive(cb); }).success);
    EXPECT_FALSE(Ask<RefillLivesResponse>([&](auto cb) { provider->RefillAllLives(cb); }).success);
    EXPECT_FALSE(Ask<RefillLivesResponse>([&](auto cb) { provider->RefillLivesForVideo(cb); }).success);
    EXPECT_FALSE(Ask<AddInventoryItemResponse>([&](auto cb) {
                     provider->AddInventoryItem(InventoryItemType::PowerUpFreeze, cb);
                 }).success);
    EXPECT_FALSE(Ask<PurchaseHeroResponse>([&](auto cb) { provider->PurchaseHero("mage", cb); }).success);
    EXPECT_FALSE(Ask<ClaimRewardedVideoResponse>([&](auto cb) { provider->ClaimRewardedVideo(cb); }).success);
    EXPECT_FALSE(Ask<BaseResponse>([&](auto cb) { provider->Debug_GrantHeroRequest("knight", cb); }).success);
    EXPECT_FALSE(
        Ask<Debug_GrantLootBoxResponse>([&](auto cb) { provider->Debug_GrantNextLootBox(cb); }).success);
    EXPECT_FALSE(
        Ask<Debug_AddCurrenciesResponse>([&](auto cb) { provider->Debug_AddCurrencies(1, 1, cb); }).success);
    // The server time does not depend on a player record, so it is still answered.
    EXPECT_TRUE(Ask<GetServerTimeResponse>([&](auto cb) { provider->GetServerTime(cb); }).success);
    auto data = Ask<GetUserDataResponse>([&](auto cb) { provider->GetUserDataRequest(cb); });
    // Unlike the requests above, this one succeeds without a record and leaves user empty, so
    // callers have to check user as well as success.
    EXPECT_TRUE(data.success);
    EXPECT_FALSE(data.user);
    EXPECT_TRUE(engine::Log::Contains("E: No player record stored, PushSessionResult refused"));
    EXPECT_FALSE(store.HasKey("PLAYER_SAVE")) << "nothing is recreated until the next start";
    EXPECT_TRUE(Init()->isNew);
}
