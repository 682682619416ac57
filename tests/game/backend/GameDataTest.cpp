// The facade: initialisation, how each answer patches the game's copy, the order of events and
// callbacks, and the failures it builds itself.
#include "BackendFixture.h"

#include <vector>

using namespace BackendTest;

namespace {
// A provider that refuses everything, for the facade's failure paths.
class RefusingProvider : public IBackendProvider {
  public:
    // Counts what actually reaches the provider, so a test can tell a refused request from one the
    // facade never sent.
    int requests = 0;
    void InitializeRequest(Callback<InitializeResponse> cb) override { Refuse(cb); }
    void SelectHeroRequest(const std::string&, Callback<BaseResponse> cb) override { Refuse(cb); }
    void GetUserDataRequest(Callback<GetUserDataResponse> cb) override { Refuse(cb); }
    void PushSessionResult(const SessionResult&, Callback<SessionResultResponse> cb) override { Refuse(cb); }
    void UpgradeInventoryItemRequest(std::int32_t, Callback<UpgradeItemResponse> cb) override { Refuse(cb); }
    void PurchaseInventoryItemRequest(std::int32_t, Callback<PurchaseItemResponse> cb) override {
        Refuse(cb);
    }
    void ConsumeInventoryItemRequest(std::int32_t, Callback<ConsumeItemResponse> cb) override { Refuse(cb); }
    void StartLootBoxTimer(const std::string&, Callback<StartLootBoxTimerResponse> cb) override {
        Refuse(cb);
    }
    void UnlockLootBoxImmediately(const std::string&,
                                  Callback<UnlockLootBoxImmediatelyResponse> cb) override {
        Refuse(cb);
    }
    void ClaimLootBoxReward(const std::string&, Callback<ClaimLootBoxRewardResponse> cb) override {
        Refuse(cb);
    }
    void ConsumeLive(Callback<ConsumeLiveResponse> cb) override { Refuse(cb); }
    void RefillAllLives(Callback<RefillLivesResponse> cb) override { Refuse(cb); }
    void RefillLivesForVideo(Callback<RefillLivesResponse> cb) override { Refuse(cb); }
    void AddInventoryItem(InventoryItemType, Callback<AddInventoryItemResponse> cb) override { Refuse(cb); }
    void GetServerTime(Callback<GetServerTimeResponse> cb) override { Refuse(cb); }
    void PurchaseHero(const std::string&, Callback<PurchaseHeroResponse> cb) override { Refuse(cb); }
    void ClaimRewardedVideo(Callback<ClaimRewardedVideoResponse> cb) override {
        ++requests;
        // A failure that still carries data. The odd numbers are easy to recognise if the facade
        // copies them into the player's record.
        ClaimRewardedVideoResponse r(false);
        r.cooldownTimer = {77, 66};
        cb(r);
    }
    void Debug_GrantHeroRequest(const std::string&, Callback<BaseResponse> cb) override { Refuse(cb); }
    void Debug_GrantNextLootBox(Callback<Debug_GrantLootBoxResponse> cb) override { Refuse(cb); }
    void Debug_AddCurrencies(std::int32_t, std::int32_t, Callback<Debug_AddCurrenciesResponse> cb) override {
        ++requests;
        Debug_AddCurrenciesResponse r(false);
        // The same idea for balances: a failed answer with 3 coins and 4 gems.
        r.sc = 3;
        r.hc = 4;
        cb(r);
    }

  private:
    template <typename R> void Refuse(const Callback<R>& cb) {
        // Counts first, then answers within the call with a response built as failed; a request
        // without a callback is only counted.
        ++requests;
        if (cb) cb(R(false));
    }
};
} // namespace

// Two records are in play in these tests: the one in the store, which the provider changes, and
// the facade's copy, reached through U(). Most cases send a request and then compare the two.
class GameDataTest : public BackendFixture {
  protected:
    void SetUp() override {
        // The base has to run first, because initialising the facade needs the store, clock and
        // config it installs.
        BackendFixture::SetUp();
        GameData::InitializeGameData(BackendProviderType::LocalSave, config);
        ASSERT_TRUE(GameData::Initialized());
        WatchWallet();
    }
    void WatchWallet() {
        // The event belongs to the wallet inside the current User, so this subscription is tied to
        // that one object.
        _walletSub =
            GameData::User()->wallet.onWalletUpdated.Subscribe([this] { order.push_back("wallet"); });
    }
    // Takes the stored record as the game's copy (after requests sent to the provider directly).
    void AdoptStored() {
        // Replacing the user replaces its wallet too, and without a new subscription the wallet
        // events would no longer be noted.
        GameData::SetUser(Stored());
        WatchWallet();
    }
    // Edits the stored record and the game's copy alike (the state after an earlier request).
    template <typename Fn> void EditBoth(Fn fn) {
        // The function runs twice, once on each record, so it must give the same result both times
        // and not depend on what the first run did.
        Edit(fn);
        fn(*GameData::User());
    }
    User& U() { return *GameData::User(); }

    // Events and callbacks append their names here as they happen, which lets one comparison check
    // the whole sequence.
    std::vector<std::string> order;

  private:
    // Assigning a new subscription drops the old one, so a wallet update is not recorded twice.
    engine::Subscription _walletSub;
};

// Uses the plain base fixture, since the extended one would already have initialised the facade.
TEST_F(BackendFixture, InitializationRaisesTimeThenInitialized) {
    std::vector<std::string> order;
    auto t = GameData::onServerTimeUpdated.Subscribe([&](Ticks time) {
        EXPECT_TRUE(GameData::Initialized()) << "the record is kept before the events";
        EXPECT_EQ(time, clock->Now());
        order.push_back("time");
    });
    auto i = GameData::onBackendInitialized.Subscribe(
        [&](bool ok) { order.push_back(ok ? "init ok" : "init failed"); });
    EXPECT_FALSE(GameData::Initialized());
    GameData::InitializeGameData(BackendProviderType::LocalSave, config);
    EXPECT_EQ(order, (std::vector<std::string>{"time", "init ok"}));
    // The same object, not a copy: later changes to the fixture's config are seen by the facade.
    EXPECT_EQ(GameData::Config(), config.get());
    ASSERT_TRUE(GameData::User());
    EXPECT_TRUE(GameData::User()->isNew);
    EXPECT_TRUE(store.HasKey("PLAYER_SAVE"));
}

TEST_F(BackendFixture, FailedInitializationLeavesNoRecord) {
    auto refusing = std::make_shared<RefusingProvider>();
    GameData::SetApi(refusing);
    std::vector<std::string> order;
    auto t = GameData::onServerTimeUpdated.Subscribe([&](Ticks) { order.push_back("time"); });
    auto i =
        GameData::onBackendInitialized.Subscribe([&](bool ok) { order.push_back(ok ? "ok" : "failed"); });
    // Any other provider value keeps the provider already stored.
    GameData::InitializeGameData(static_cast<BackendProviderType>(1), config);
    EXPECT_EQ(GameData::Api(), refusing.get());
    // Only the result is announced; a failed start raises no time event.
    EXPECT_EQ(order, std::vector<std::string>{"failed"});
    EXPECT_FALSE(GameData::Initialized());
}

TEST_F(BackendFixture, RequestsBeforeInitializationAnswerAFailure) {
    // Each callback adds one only for a failed answer, so five means that every request answered
    // once and none succeeded.
    int answers = 0;
    GameData::PushSessionResult(SessionResult{},
                                [&](const SessionResultResponse& r) { answers += !r.success; });
    GameData::UpgradeInventoryItem(InventoryItemType::WeaponPrimary,
                                   [&](const UpgradeItemResponse& r) { answers += !r.success; });
    GameData::StartLootBoxTimer("x", [&](const StartLootBoxTimerResponse& r) { answers += !r.success; });
    GameData::RefillAllLives([&](const RefillLivesResponse& r) { answers += !r.success; });
    GameData::ClaimLootBoxReward("x", [&](const ClaimLootBoxRewardResponse& r) { answers += !r.success; });
    EXPECT_EQ(answers, 5);
    EXPECT_TRUE(engine::Log::Contains("E: Backend not initialized, PushSessionResult refused"));
    // Neither call has a callback to check. They pass by returning normally with no player record
    // present.
    GameData::UpdateServerTime();
    GameData::Debug_AddCurrencies();
}

TEST_F(GameDataTest, SessionResultPatchesTheCopyBeforeTheCallback) {
    // Starting from 2, the win reaches level 3, where the test config hands out dynamite, so one
    // session covers stars, coins, a loot box and an unlocked item.
    EditBoth([](User& u) { u.lastUnlockedLevel = 2; });
    std::vector<std::pair<InventoryItemType, int>> items;
    auto itemSub = Inventory::onInventoryItemUpdated.Subscribe([&](InventoryItemType t, int a) {
        items.push_back({t, a});
        order.push_back("item");
    });
    SessionResult s;
    s.levelComplete = true;
    s.hpPercentLeft = 0.85f;
    s.coins = 30;
    s.coinBonus = 3;
    std::optional<SessionResultResponse> answer;
    GameData::PushSessionResult(s, [&](const SessionResultResponse& r) {
        order.push_back("callback");
        // Checked inside the callback to prove that the copy was already up to date when the
        // caller heard the result.
        EXPECT_EQ(U().lastUnlockedLevel, 3);
        answer = r;
    });
    ASSERT_TRUE(answer && answer->success);
    // Provider's own item events come first (Star, unlocked dynamite), then the copy's.
    EXPECT_EQ(order, (std::vector<std::string>{"item", "item", "wallet", "item", "item", "callback"}));
    // Entries 0 and 1 come from the provider's own record, so the copy's events start at index 2.
    // A win with 85 % health left earns three stars.
    EXPECT_EQ(items[2], (std::pair<InventoryItemType, int>{InventoryItemType::Star, 3}));
    EXPECT_EQ(items[3], (std::pair<InventoryItemType, int>{InventoryItemType::PowerUpDynamite, 4}));
    // 30 coins from the session plus the bonus of 3.
    EXPECT_EQ(U().wallet, Wallet(33, 0));
    EXPECT_EQ(U().inventory.GetItem(InventoryItemType::PowerUpDynamite)->amount, 4);
    ASSERT_EQ(U().inventory.lootBoxes.size(), 1u);
    EXPECT_EQ(U().inventory.lootBoxes[0].uid, answer->lootBox->uid);
    // The first win takes the first designed box, so the index moves to 1 and the counter of wins
    // goes back to 0.
    EXPECT_EQ(U().inventory.preDesignedLootBoxId, 1);
    EXPECT_EQ(U().inventory.totalGrantedLootBoxes, 1);
    EXPECT_EQ(U().inventory.lootBoxCounter, 0);
    // Comparing the complete saved text catches any field the provider changed and the facade
    // forgot, including ones not named above.
    EXPECT_EQ(SaveFormat::Write(U()), store.GetString("PLAYER_SAVE")) << "the copy matches the stored record";
}

TEST_F(GameDataTest, SelectHeroRaisesEvenWhenRejected) {
    std::vector<std::string> selected;
    auto sub = Inventory::onHeroSelected.Subscribe([&](std::string id) { selected.push_back(id); });
    std::optional<bool> ok;
    // The knight is not among the starting heroes, so the provider refuses. The facade still
    // selects it in its copy and raises the event, while the stored record keeps the archer.
    GameData::SelectHero("knight", [&](const BaseResponse& r) { ok = r.success; });
    // An optional that was never filled is not equal to false, so a missing callback fails here as
    // well.
    EXPECT_EQ(ok, false);
    EXPECT_EQ(selected, std::vector<std::string>{"knight"});
    EXPECT_EQ(U().inventory.currentHeroId, "knight");
    EXPECT_EQ(Stored()->inventory.currentHeroId, "archer");
    GameData::SelectHero("ranger");
    EXPECT_EQ(Stored()->inventory.currentHeroId, "ranger");
}

TEST_F(GameDataTest, UpgradeAndPurchaseUpdateTheCopy) {
    EditBoth([](User& u) {
        u.wallet = Wallet(100, 0);
        // Buying and consuming work only on items the copy already holds, so one dynamite is put
        // in place first.
        u.inventory.AddItem(InventoryItemType::PowerUpDynamite, 1, 0);
    });
    GameData::UpgradeInventoryItem(InventoryItemType::WeaponPrimary, [&](const UpgradeItemResponse&) {
        order.push_back("callback");
        EXPECT_EQ(U().inventory.GetItem(InventoryItemType::WeaponPrimary)->level, 1);
    });
    EXPECT_EQ(order, (std::vector<std::string>{"wallet", "callback"}));
    // The upgrade adds 0.03 to the starting 0.95.
    EXPECT_FLOAT_EQ(U().dynamicDPSMultiplier, 0.98f);
    EXPECT_EQ(U().wallet.softCurrency, 90);
    GameData::PurchaseInventoryItem(InventoryItemType::PowerUpDynamite);
    EXPECT_EQ(U().inventory.GetItem(InventoryItemType::PowerUpDynamite)->amount, 2);
    // The weapon took 10 of the 100 coins and the dynamite takes 50, leaving 40, enough for the
    // castle's first price of 15 below.
    EXPECT_EQ(U().wallet.softCurrency, 40);
    GameData::ConsumeInventoryItem(InventoryItemType::PowerUpDynamite);
    EXPECT_EQ(U().inventory.GetItem(InventoryItemType::PowerUpDynamite)->amount, 1);
    GameData::UpgradeInventoryItem(InventoryItemType::Castle,
                                   [](const UpgradeItemResponse& r) { EXPECT_TRUE(r.success); });
    EXPECT_EQ(U().inventory.GetItem(InventoryItemType::Castle)->level, 1);
    // The bonus flag is the provider's business; the copy is not told about it.
    EXPECT_FALSE(U().inventory.recentlyUpgraded);
    // Sets by hand the one field known to differ, so the comparison of the full text stands for
    // all the others.
    U().inventory.recentlyUpgraded = true;
    EXPECT_EQ(SaveFormat::Write(U()), store.GetString("PLAYER_SAVE"));
}

TEST_F(GameDataTest, PurchaseOrConsumeOfAnItemNotInTheCopySendsNothing) {
    bool called = false;
    GameData::PurchaseInventoryItem(InventoryItemType::PowerUpFreeze,
                                    [&](const PurchaseItemResponse&) { called = true; });
    GameData::ConsumeInventoryItem(InventoryItemType::PowerUpFreeze,
                                   [&](const ConsumeItemResponse&) { called = true; });
    EXPECT_FALSE(called);
    // One line per call shows that both stopped at the facade's own check, where the callback is
    // dropped and not answered with a failure.
    EXPECT_EQ(engine::Log::Count("PowerUpFreeze is not in inventory!"), 2);
    EXPECT_FALSE(engine::Log::Contains("E: Item not in inventory")) << "the provider was never asked";
}

TEST_F(GameDataTest, LootBoxTimerUnlockAndClaim) {
    // This session goes to the provider directly, so the copy has no box until the stored record
    // is adopted.
    Push(true);
    AdoptStored();
    const std::string uid = U().inventory.lootBoxes.at(0).uid;
    std::vector<Ticks> times;
    auto timeSub = GameData::onServerTimeUpdated.Subscribe([&](Ticks t) { times.push_back(t); });
    std::optional<Timer> started;
    GameData::StartLootBoxTimer(uid, [&](const StartLootBoxTimerResponse& r) { started = r.timer; });
    ASSERT_TRUE(started);
    EXPECT_EQ(U().inventory.FindLootBox(uid)->currentTimer, *started);
    // The answer to a timer request also carries the time, which the facade passes on as one time
    // event.
    EXPECT_EQ(times, std::vector<Ticks>{clock->Now()});

    // Still counting in the copy: the claim fails without asking the provider.
    std::optional<ClaimLootBoxRewardResponse> local;
    GameData::ClaimLootBoxReward(uid, [&](const ClaimLootBoxRewardResponse& r) { local = r; });
    ASSERT_TRUE(local);
    EXPECT_FALSE(local->success);
    // The facade builds this failure itself and still names the box, so a caller can match the
    // answer to its request.
    EXPECT_EQ(local->uid, uid);
    EXPECT_FALSE(local->rewardData);

    // Five minutes is the full duration of the first designed box, so the clock stands exactly at
    // the timer's end.
    clock->AdvanceSeconds(5 * 60);
    // Moving the clock alone does not change the copy. Without this call the box would still count
    // as locked there and the claim would be refused locally again.
    U().inventory.FindLootBox(uid)->UpdateState(clock->Now());
    std::optional<ClaimLootBoxRewardResponse> claimed;
    GameData::ClaimLootBoxReward(uid, [&](const ClaimLootBoxRewardResponse& r) {
        // The box has already left the copy when the callback runs, so a caller must take the
        // reward from the answer.
        EXPECT_EQ(U().inventory.FindLootBox(uid), nullptr);
        claimed = r;
    });
    ASSERT_TRUE(claimed && claimed->success);
    EXPECT_EQ(U().wallet.softCurrency, 100);
    EXPECT_EQ(order, std::vector<std::string>{"wallet"});
}

TEST_F(GameDataTest, FailedUnlockNowStillCallsBackWithTheGems) {
    Push(true);
    AdoptStored();
    const std::string uid = U().inventory.lootBoxes.at(0).uid;
    // Opening this box at once costs 2 gems: with 1 the request fails, and with 2 it succeeds and
    // leaves 0.
    EditBoth([](User& u) { u.wallet.hardCurrency = 1; });
    std::optional<UnlockLootBoxImmediatelyResponse> r;
    GameData::UnlockLootBoxImmediately(uid, [&](const UnlockLootBoxImmediatelyResponse& x) { r = x; });
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->success);
    EXPECT_EQ(r->hardCurrencyLeft, 1);
    EXPECT_FALSE(U().inventory.FindLootBox(uid)->unlocked);
    // A refusal leaves the balance alone and raises no wallet event.
    EXPECT_TRUE(order.empty());
    EditBoth([](User& u) { u.wallet.hardCurrency = 2; });
    GameData::UnlockLootBoxImmediately(uid);
    EXPECT_TRUE(U().inventory.FindLootBox(uid)->unlocked);
    EXPECT_EQ(U().wallet.hardCurrency, 0);
}

TEST_F(GameDataTest, ConsumeLiveOnlyWithLivesInTheCopy) {
    std::vector<std::string> seen;
    auto timeSub = GameData::onServerTimeUpdated.Subscribe([&](Ticks) { seen.push_back("time"); });
    GameData::ConsumeLive([&](const ConsumeLiveResponse& r) {
        EXPECT_TRUE(r.success);
        seen.push_back("callback");
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"time", "callback"}));
    // A new player has six lives. Using one leaves five and starts a 60 second timer, stored as
    // end time followed by start time.
    EXPECT_EQ(U().userLives.current, 5);
    EXPECT_EQ(U().userLives.timer, (Timer{clock->Now() + 60 * ticks::PerSecond, clock->Now()}));

    // Only the copy is emptied while the stored record still has lives, which proves that the copy
    // decides whether a request is sent.
    U().userLives.current = 0;
    bool called = false;
    GameData::ConsumeLive([&](const ConsumeLiveResponse&) { called = true; });
    EXPECT_FALSE(called) << "no lives in the copy: nothing is sent";

    // The copy believes in a life the stored record no longer has.
    Edit([](User& u) {
        u.userLives.current = 0;
        u.userLives.timer = {};
    });
    U().userLives.current = 1;
    // The flag turns true only on a failed answer, so it shows both that the request was sent and
    // that it was refused.
    GameData::ConsumeLive([&](const ConsumeLiveResponse& r) { called = !r.success; });
    EXPECT_TRUE(called);
    EXPECT_TRUE(engine::Log::Contains("error Live not consumed"));
    // The refusal does not correct the copy; it keeps the life it believed in.
    EXPECT_EQ(U().userLives.current, 1);
}

TEST_F(GameDataTest, RefillsCollectiblesHeroesAndVideo) {
    EditBoth([&](User& u) {
        u.userLives.current = 2;
        // Four missing lives at 60 seconds each give the 240.
        u.userLives.timer = {clock->Now() + 240 * ticks::PerSecond, clock->Now()};
        u.wallet = Wallet(1000, 30);
    });
    GameData::RefillLivesForVideoAd();
    // The video adds two lives. The full refill then brings them to six, clears the timer and
    // takes 10 of the 30 gems.
    EXPECT_EQ(U().userLives.current, 4);
    GameData::RefillAllLives();
    EXPECT_EQ(U().userLives.current, 6);
    EXPECT_EQ(U().userLives.timer, Timer{});
    EXPECT_EQ(U().wallet.hardCurrency, 20);

    std::optional<bool> added;
    GameData::AddInventoryItem(InventoryItemType::PowerUpFreeze,
                               [&](const BaseResponse& r) { added = r.success; });
    EXPECT_EQ(added, true);
    EXPECT_EQ(U().inventory.GetItem(InventoryItemType::PowerUpFreeze)->amount, 1);

    GameData::PurchaseHero("mage");
    // The mage costs all 1000 coins and is added at the end of the list; buying a hero does not
    // select it.
    EXPECT_EQ(U().inventory.heroes.back(), "mage");
    EXPECT_EQ(U().inventory.currentHeroId, "archer");
    EXPECT_EQ(U().wallet.softCurrency, 0);

    GameData::ClaimRewardedVdo();
    // The video pays 5 gems on top of the remaining 20 and starts its own cooldown.
    EXPECT_EQ(U().wallet.hardCurrency, 25);
    EXPECT_TRUE(U().rewardedVdoTimer.IsRunning());
    EXPECT_EQ(SaveFormat::Write(U()), store.GetString("PLAYER_SAVE"));
}

TEST_F(GameDataTest, RefusedAnswersLeaveTheCopyExceptVideoTimerAndDebugCurrencies) {
    // Taken as text before the provider is swapped, so the later comparison covers the whole
    // record.
    const std::string before = SaveFormat::Write(U());
    auto refusing = std::make_shared<RefusingProvider>();
    // Changes only the provider; the copy from the successful start stays, so the requests get
    // past the facade's own checks.
    GameData::SetApi(refusing);
    GameData::PushSessionResult(SessionResult{});
    GameData::UpgradeInventoryItem(InventoryItemType::WeaponPrimary);
    GameData::AddInventoryItem(InventoryItemType::PowerUpFreeze);
    GameData::RefillAllLives();
    GameData::PurchaseHero("mage");
    GameData::Debug_GrantLootBox();
    EXPECT_EQ(SaveFormat::Write(U()), before);
    GameData::ClaimRewardedVdo();
    // The cooldown is copied even from a failed answer, and the two balances below likewise.
    EXPECT_EQ(U().rewardedVdoTimer, (Timer{77, 66}));
    GameData::Debug_AddCurrencies();
    EXPECT_EQ(U().wallet, Wallet(3, 4));
    // Six plain refusals, the video and the currencies make eight, so each request above did reach
    // the provider.
    EXPECT_EQ(refusing->requests, 8);
}

TEST_F(GameDataTest, DebugOperations) {
    GameData::Debug_GrantLootBox();
    EXPECT_EQ(U().inventory.lootBoxes.size(), 1u);
    EXPECT_TRUE(engine::Log::Contains("ADDED!"));
    GameData::Debug_AddCurrencies();
    // The amounts are added to an empty wallet, and the stored record must agree with the copy.
    EXPECT_EQ(U().wallet, Wallet(5000, 5000));
    EXPECT_EQ(Stored()->wallet, Wallet(5000, 5000));
}
