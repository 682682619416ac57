// Loot-box timers, unlocking at once for gems, and claiming rewards.
#include "BackendFixture.h"

using namespace BackendTest;

// These tests put loot boxes straight into the stored record, send requests for them by uid and
// read the record again to see what was saved. A box is locked with no timer, counting down, run
// out but not yet marked, or unlocked, and AddBox and Ending build each of these states. A run-out
// box changes to unlocked only when a later request handles it, so several tests check the stored
// flag and timer after a request about some other box. SetUp already calls Init(), so the tests
// start with a user in place.
class ProviderLootBoxTest : public BackendFixture {
  protected:
    void SetUp() override {
        BackendFixture::SetUp();
        Init();
    }
    // Puts a box with these rules in the stored record and returns its uid.
    std::string AddBox(LootBoxData data, bool unlocked = false, Timer timer = {}) {
        // The counter gives every box of a test its own uid, so requests and look-ups can't hit
        // the wrong one.
        std::string uid = "box-" + std::to_string(++_next);
        Edit([&](User& u) { u.inventory.lootBoxes.push_back({uid, data, unlocked, timer}); });
        return uid;
    }
    // The start lies an hour back, so the timer counts as started. A negative argument gives one
    // that has already run out.
    Timer Ending(double secondsFromNow) {
        return {clock->Now() + ticks::FromSeconds(secondsFromNow), clock->Now() - ticks::PerHour};
    }
    StartLootBoxTimerResponse Start(const std::string& uid) {
        return Ask<StartLootBoxTimerResponse>([&](auto cb) { provider->StartLootBoxTimer(uid, cb); });
    }
    UnlockLootBoxImmediatelyResponse UnlockNow(const std::string& uid) {
        return Ask<UnlockLootBoxImmediatelyResponse>(
            [&](auto cb) { provider->UnlockLootBoxImmediately(uid, cb); });
    }
    ClaimLootBoxRewardResponse Claim(const std::string& uid) {
        return Ask<ClaimLootBoxRewardResponse>([&](auto cb) { provider->ClaimLootBoxReward(uid, cb); });
    }
    // Returns null when the record has no such box. The pointer points into the user held by
    // _stored, and the next call replaces that user, so use the result before calling this again.
    const LootBox* StoredBox(const std::string& uid) {
        _stored = Stored();
        return _stored->inventory.FindLootBox(uid);
    }
    void SetGems(int gems) {
        Edit([&](User& u) { u.wallet.hardCurrency = gems; });
    }

  private:
    int _next = 0;
    std::shared_ptr<User> _stored;
};

// 12.34567 minutes are 740.7402 seconds, which must be stored as 740,740 whole milliseconds. The
// answer and the saved box must hold the same timer.
TEST_F(ProviderLootBoxTest, StartSetsTheUnlockTimeToTheMillisecond) {
    const std::string uid = AddBox(Box(0, 12.34567f, 10, 0));
    const Ticks now = clock->Now();
    auto r = Start(uid);
    ASSERT_TRUE(r.success && r.timer);
    EXPECT_EQ(r.lootBoxUid, uid);
    EXPECT_EQ(r.serverTime, now);
    EXPECT_EQ(r.timer->timerStart, now);
    EXPECT_EQ(r.timer->timerEnd - r.timer->timerStart, 740'740 * ticks::PerMillisecond);
    EXPECT_EQ(StoredBox(uid)->currentTimer, *r.timer);
}

// One second left is enough to block another start. The refusal returns no timer but still gives
// the server time, and neither box changes.
TEST_F(ProviderLootBoxTest, OnlyOneBoxCountsDownAtATime) {
    const std::string running = AddBox(Box(0, 10, 0, 0), false, Ending(1));
    const std::string next = AddBox(Box(0, 10, 0, 0));
    auto r = Start(next);
    EXPECT_FALSE(r.success);
    EXPECT_FALSE(r.timer);
    EXPECT_EQ(r.serverTime, clock->Now());
    EXPECT_FALSE(StoredBox(running)->unlocked);
    EXPECT_EQ(StoredBox(next)->currentTimer, Timer{});
}

// Starting a box also looks at the others. One whose time is up is unlocked and its timer cleared,
// so it no longer blocks the new countdown.
TEST_F(ProviderLootBoxTest, ARunOutBoxIsUnlockedByTheNextStart) {
    const std::string ranOut = AddBox(Box(0, 10, 0, 0), false, Ending(-1));
    const std::string next = AddBox(Box(0, 10, 0, 0));
    EXPECT_TRUE(Start(next).success);
    EXPECT_TRUE(StoredBox(ranOut)->unlocked);
    EXPECT_EQ(StoredBox(ranOut)->currentTimer, Timer{});
}

TEST_F(ProviderLootBoxTest, RunOutBoxStaysUnlockedWhenTheStartFailsLater) {
    // Added before the counting box, so it has been handled by the time the start fails. The
    // unlock must be saved although the request as a whole is refused.
    const std::string ranOut = AddBox(Box(0, 10, 0, 0), false, Ending(-1));
    AddBox(Box(0, 10, 0, 0), false, Ending(30));
    EXPECT_FALSE(Start("missing").success);
    EXPECT_TRUE(StoredBox(ranOut)->unlocked) << "boxes handled before the failure keep their change";
}

TEST_F(ProviderLootBoxTest, StartingACountingOrUnlockedOrUnknownBoxFails) {
    const std::string counting = AddBox(Box(0, 10, 0, 0));
    ASSERT_TRUE(Start(counting).success);
    EXPECT_FALSE(Start(counting).success);
    const std::string open = AddBox(Box(0, 10, 0, 0), true);
    // Runs past the 600 seconds of the counting box, so that box can't be the reason for the
    // refusals below.
    clock->AdvanceSeconds(601);
    EXPECT_FALSE(Start(open).success);
    EXPECT_FALSE(Start("nope").success);
}

// The prices fit one gem for each five minutes begun, after dropping odd seconds: 14m59s counts as
// 14 minutes and costs 3, 10m59s as 10 and costs 2, 11 minutes cost 3 and 60 cost 12. With 30
// seconds left the price is still 2, and a box that has run out is free.
TEST_F(ProviderLootBoxTest, UnlockNowPrices) {
    struct Case {
        const char* name;
        float unlockMinutes;
        double secondsLeft; // 0: the timer never started
        int cost;
    };
    const Case cases[] = {
        {"14m59s left", 60, 14 * 60 + 59, 3}, {"10m59s left", 60, 10 * 60 + 59, 2}, {"30s left", 60, 30, 2},
        {"locked 60 minutes", 60, 0, 12},     {"locked 11 minutes", 11, 0, 3},      {"ran out", 60, -5, 0}};
    for (const auto& c : cases) {
        // Refilled for each case, so the gems left show that case's price alone.
        SetGems(100);
        const std::string uid = c.secondsLeft == 0
                                    ? AddBox(Box(0, c.unlockMinutes, 0, 0))
                                    : AddBox(Box(0, c.unlockMinutes, 0, 0), false, Ending(c.secondsLeft));
        auto r = UnlockNow(uid);
        EXPECT_TRUE(r.success) << c.name;
        EXPECT_EQ(r.lootBoxUid, uid);
        EXPECT_EQ(r.hardCurrencyLeft, 100 - c.cost) << c.name;
        EXPECT_TRUE(StoredBox(uid)->unlocked) << c.name;
        // A paid unlock clears the timer, while the free unlock of a run-out box sets the flag and
        // leaves the timer in place.
        if (c.secondsLeft < 0)
            EXPECT_TRUE(StoredBox(uid)->currentTimer.IsRunning()) << "a run-out timer is left alone";
        else
            EXPECT_EQ(StoredBox(uid)->currentTimer, Timer{}) << c.name;
    }
}

// Sixty locked minutes cost 12 gems, so 11 fall one short. The answer still reports the balance,
// even for an unknown uid.
TEST_F(ProviderLootBoxTest, UnlockNowWithOneGemTooFewChangesNothing) {
    const std::string uid = AddBox(Box(0, 60, 0, 0));
    SetGems(11);
    auto r = UnlockNow(uid);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.hardCurrencyLeft, 11);
    EXPECT_FALSE(StoredBox(uid)->unlocked);
    EXPECT_EQ(UnlockNow("missing").hardCurrencyLeft, 11);
}

TEST_F(ProviderLootBoxTest, ClaimRules) {
    const std::string counting = AddBox(Box(0, 1, 50, 0), false, Ending(20));
    auto early = Claim(counting);
    EXPECT_FALSE(early.success);
    EXPECT_FALSE(early.rewardData);
    EXPECT_EQ(early.uid, counting);
    EXPECT_FALSE(Claim(AddBox(Box(0, 1, 50, 0))).success) << "a locked box whose timer never started";

    // Reaches the end of the countdown exactly, which already counts as run out. The claim then
    // removes the box, and that is why a repeat finds nothing to pay.
    clock->AdvanceSeconds(20);
    auto r = Claim(counting);
    EXPECT_TRUE(r.success) << "a run-out box is unlocked and rewarded in one request";
    ASSERT_TRUE(r.rewardData);
    EXPECT_EQ(r.rewardData->rewardCoins, 50);
    EXPECT_EQ(r.totalCoins, 50);
    EXPECT_EQ(StoredBox(counting), nullptr);
    EXPECT_FALSE(Claim(counting).success) << "a second claim of the same uid fails";
}

// A reward that can't be granted doesn't fail the claim: an owned hero, an unknown hero, an item
// with amount 0 and the item type None are skipped while the coins and gems are still paid. The
// totals are 30 + 1 + 1 + 0 = 32 coins and 4 + 1 + 1 + 0 = 6 gems.
TEST_F(ProviderLootBoxTest, ClaimGrantsEveryRewardAndSkipsBadHeroes) {
    std::vector<std::pair<InventoryItemType, int>> events;
    auto sub = Inventory::onInventoryItemUpdated.Subscribe([&](InventoryItemType t, int a) {
        events.push_back({t, a});
    });
    auto full = Claim(AddBox(Box(0, 1, 30, 4, "knight", InventoryItemType::PowerUpDynamite, 3), true));
    EXPECT_TRUE(full.success);
    EXPECT_EQ(full.totalCoins, 30);
    EXPECT_EQ(full.totalGems, 4);
    // Depends on the claim above, which has just granted knight; the hero must not be listed
    // twice.
    auto owned = Claim(AddBox(Box(0, 1, 1, 1, "knight"), true));
    auto unknown = Claim(AddBox(Box(0, 1, 1, 1, "ghost", InventoryItemType::PowerUpFreeze, 0), true));
    auto none = Claim(AddBox(Box(0, 1, 0, 0, "", InventoryItemType::None, 5), true));
    EXPECT_TRUE(owned.success && unknown.success && none.success);
    auto user = Stored();
    EXPECT_EQ(user->wallet, Wallet(32, 6));
    EXPECT_EQ(user->inventory.heroes, (std::vector<std::string>{"archer", "ranger", "knight"}));
    EXPECT_EQ(user->inventory.currentHeroId, "archer");
    EXPECT_EQ(user->inventory.GetItem(InventoryItemType::PowerUpDynamite)->amount, 3);
    EXPECT_EQ(user->inventory.GetItem(InventoryItemType::PowerUpFreeze), nullptr)
        << "amount 0 grants no item";
    // One event for four claims: the skipped items must not raise any.
    EXPECT_EQ(events,
              (std::vector<std::pair<InventoryItemType, int>>{{InventoryItemType::PowerUpDynamite, 3}}));
    EXPECT_TRUE(user->inventory.lootBoxes.empty());
}

// 5,256,000 minutes are 3,650 days, or 315,360,000,000 milliseconds, far more than a 32-bit
// integer holds. Both the end time and the gem price must be worked out without wrapping.
TEST_F(ProviderLootBoxTest, HostileUnlockTimesStayFinite) {
    const std::string uid = AddBox(Box(0, 5'256'000.0f, 0, 0));
    auto r = Start(uid);
    ASSERT_TRUE(r.success);
    EXPECT_LE(r.timer->timerEnd, ticks::Max);
    // The largest 32-bit amount, so the unlock can't fail for want of gems.
    SetGems(2'147'483'647);
    clock->AdvanceSeconds(1);
    EXPECT_TRUE(UnlockNow(uid).success);
}
