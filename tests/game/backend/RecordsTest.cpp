// Rules of the plain records: inventory changes and their events, timers and their countdown text,
// configuration lookups, ticks and identifiers.
#include "BackendFixture.h"

#include "game/backend/Uuid.h"

#include <set>
#include <vector>

using namespace BackendTest;

namespace {
// Builds plain records straight from values and compares what they return with fixed numbers; no
// test here goes through the store or the provider. The inventory events are static, so one
// handler hears every Inventory object: a test that collects them resets the events first, then
// subscribes, then acts. Nearly all times are passed in as fixed ticks, which keeps the results
// apart from the machine's clock.
struct ItemEvents {
    std::vector<std::pair<InventoryItemType, int>> seen;
    // The handler holds this, so an ItemEvents must stay where it was built; a copy would leave
    // the handler filling the old object. With seen declared first, the list exists before the
    // handler can run and outlives the subscription.
    engine::Subscription sub =
        Inventory::onInventoryItemUpdated.Subscribe([this](InventoryItemType t, int amount) {
            seen.push_back({t, amount});
        });
};
} // namespace

TEST(InventoryTest, AddItemKeepsLevelAndRaisesTheChange) {
    Inventory::ResetEventsForTests();
    ItemEvents events;
    Inventory inv;
    inv.AddItem(InventoryItemType::PowerUpDynamite, 2, 0);
    // The item is already owned, so the amount becomes 2 + 4 = 6 and the 7 is dropped. The
    // reference is read before other items are added, so the test does not rely on it outliving a
    // change to the list.
    InventoryItem& item = inv.AddItem(InventoryItemType::PowerUpDynamite, 4, 7);
    EXPECT_EQ(item.amount, 6);
    EXPECT_EQ(item.level, 0) << "adding to an owned item never changes its level";
    // A negative level for a new item is raised to 0.
    inv.AddItem(InventoryItemType::WeaponPrimary, 1, -5);
    EXPECT_EQ(inv.GetItem(InventoryItemType::WeaponPrimary)->level, 0);
    inv.SetItem(InventoryItemType::Star, 10, 0);
    inv.SetItem(InventoryItemType::Castle, 1, -3);
    EXPECT_EQ(inv.GetItem(InventoryItemType::Castle)->level, 0);
    // Unlike AddItem, SetItem replaces the level of an owned item, here 0 by 4.
    inv.SetItem(InventoryItemType::Castle, 1, 4);
    EXPECT_EQ(inv.GetItem(InventoryItemType::Castle)->level, 4);
    // An event carries the amount given in the call, not the new total: the second dynamite entry
    // is 4, not 6. Setting the castle to 1 again still raises an event, so six calls give six
    // events for four items.
    const std::vector<std::pair<InventoryItemType, int>> expected = {
        {InventoryItemType::PowerUpDynamite, 2}, {InventoryItemType::PowerUpDynamite, 4},
        {InventoryItemType::WeaponPrimary, 1},   {InventoryItemType::Star, 10},
        {InventoryItemType::Castle, 1},          {InventoryItemType::Castle, 1}};
    EXPECT_EQ(events.seen, expected);
    EXPECT_EQ(inv.items.size(), 4u);
    EXPECT_EQ(inv.GetItem(InventoryItemType::PowerUpFreeze), nullptr);
}

TEST(InventoryTest, AddItemSaturatesInsteadOfOverflowing) {
    Inventory inv;
    inv.SetItem(InventoryItemType::PowerUpFreeze, 2'147'483'000, 0);
    // The sum would be 2,147,488,000, which is 4,353 past the largest int, so the amount stops at
    // that limit instead of turning negative.
    EXPECT_EQ(inv.AddItem(InventoryItemType::PowerUpFreeze, 5000, 0).amount, 2'147'483'647);
}

TEST(InventoryTest, SelectHeroDoesNotCheckOwnership) {
    Inventory::ResetEventsForTests();
    std::vector<std::string> selected;
    auto sub = Inventory::onHeroSelected.Subscribe([&](std::string id) { selected.push_back(id); });
    Inventory inv;
    // The id is taken and announced as it stands, so a caller that cares about ownership has to
    // check it before this call.
    inv.SelectHero("nobody");
    EXPECT_EQ(inv.currentHeroId, "nobody");
    EXPECT_EQ(selected, std::vector<std::string>{"nobody"});
}

TEST(TimerTest, TimeLeftClampsAndTimeSinceCreationDoesNot) {
    const Ticks now = ticks::FromDate(2024, 1, 1);
    // The end comes first, then the start. This timer ran out five seconds ago, so a plain
    // difference would be -5 seconds where TimeLeft gives 0.
    Timer ended{now - 5 * ticks::PerSecond, now - 65 * ticks::PerSecond};
    EXPECT_EQ(ended.TimeLeft(now), 0);
    Timer future{now + 120 * ticks::PerSecond, now + 60 * ticks::PerSecond};
    EXPECT_EQ(future.TimeLeft(now), 120 * ticks::PerSecond);
    EXPECT_EQ(future.TimeSinceCreation(now), -60 * ticks::PerSecond);
    EXPECT_FALSE(Timer::IsRunning(nullptr));
    // A zero in either field is enough to count as not running. IsRunning takes no time to compare
    // with, and a timer with both fields set passes.
    EXPECT_FALSE((Timer{now, 0}).IsRunning());
    EXPECT_FALSE((Timer{0, now}).IsRunning());
    EXPECT_TRUE(future.IsRunning());
}

TEST(TimerTest, ExtremeTimesDoNotOverflow) {
    Timer t{ticks::Max, 1};
    EXPECT_GT(t.TimeLeft(0), 0);
    EXPECT_LT(Timer({1, ticks::Max}).TimeSinceCreation(0), 0);
}

TEST(LootBoxTest, TimeStringTable) {
    const Ticks now = ticks::FromDate(2024, 1, 1);
    struct Case {
        Ticks left;
        const char* text;
    };
    // 3725 seconds split into 3600 + 120 + 5. Once a larger unit is written the smaller ones
    // follow even at zero, and each part ends in a space. Whole days are dropped, so 25 hours read
    // as one. Half a second is still time left, hence not READY, but it holds no whole second and
    // gives an empty text.
    const Case cases[] = {{3725 * ticks::PerSecond, "1h 2m 5s "},
                          {120 * ticks::PerSecond, "2m 0s "},
                          {59 * ticks::PerSecond, "59s "},
                          {25 * ticks::PerHour, "1h 0m 0s "},
                          {0, "READY"},
                          {-10 * ticks::PerSecond, "READY"},
                          {ticks::PerSecond / 2, ""}};
    for (const auto& c : cases) {
        Timer t{now + c.left, now - ticks::PerSecond};
        EXPECT_EQ(LootBox::GetTimeString(t, now), c.text) << c.left;
    }
}

TEST(LootBoxTest, UpdateStateUnlocksOnlyARunOutTimer) {
    const Ticks now = ticks::FromDate(2024, 1, 1);
    LootBox box;
    box.UpdateState(now);
    EXPECT_FALSE(box.unlocked) << "a box whose timer never started stays locked";
    box.currentTimer = {now + ticks::PerSecond, now - ticks::PerMinute};
    box.UpdateState(now);
    EXPECT_FALSE(box.unlocked);
    // The end itself counts as run out: with no time left at exactly now + 1 second the box opens,
    // and its timer goes back to the default value.
    box.UpdateState(now + ticks::PerSecond);
    EXPECT_TRUE(box.unlocked);
    EXPECT_EQ(box.currentTimer, Timer{});
}

TEST(ConfigLookupTest, PropertyValuesAndUnlockPrices) {
    UpgradableProperty p{"Damage", {10, 20}};
    // The value runs in a straight line from the first number to the second: level 1 of 4 gives 10
    // + 10 * 1 / 4 = 12.5, and level 6 gives 10 + 10 * 6 / 4 = 25.
    const float expected[] = {10, 12.5f, 15, 17.5f, 20};
    for (int lvl = 0; lvl <= 4; ++lvl)
        EXPECT_FLOAT_EQ(p.GetValue(lvl, 4), expected[lvl]);
    // A top level of 0 gives the lower value instead of dividing by zero.
    EXPECT_FLOAT_EQ(p.GetValue(3, 0), 10);
    EXPECT_FLOAT_EQ(p.GetValue(6, 4), 25) << "levels past the table extrapolate";
    UpgradableProperty range{"Range", {2, 4}};
    EXPECT_FLOAT_EQ(range.GetValue(1, 4), 2.5f);

    GameDataScriptable cfg;
    // The price is one per started five minutes and at least 2: 10.5 / 5 = 2.1 becomes 3, and 61 /
    // 5 = 12.2 becomes 13. A price too large for an int stops at the largest int.
    const std::pair<float, int> costs[] = {{0, 2},  {5, 2},   {10, 2},  {10.5f, 3},
                                           {11, 3}, {60, 12}, {61, 13}, {1e30f, 2147483647}};
    for (auto [minutes, cost] : costs)
        EXPECT_EQ(cfg.GetUnlockNowCost(minutes), cost) << minutes;
}

TEST(ConfigLookupTest, HeroesSkillsAndLootBoxLists) {
    engine::Log::ClearCaptured();
    auto cfg = MakeTestConfig();
    EXPECT_EQ(cfg->GetHeroDataById("ranger")->GetSkillValue(HeroSkillType::ExtraDamage), 25);
    EXPECT_EQ(cfg->GetHeroDataById("ranger")->GetSkillValue(HeroSkillType::ExtraHp), 0);
    EXPECT_EQ(cfg->GetHeroDataById("ghost"), nullptr);
    EXPECT_TRUE(engine::Log::Contains("Cant find hero with id: ghost"));
    EXPECT_EQ(cfg->GetPreDesignedLootBoxData(3), nullptr);
    EXPECT_EQ(cfg->GetPreDesignedLootBoxData(-1), nullptr);
    EXPECT_EQ(cfg->GetPreDesignedLootBoxData(1)->rewardHero, "knight");
    // Two hundred draws make it very unlikely that one of the two values is missed, and the
    // comparison also fails on a value from outside the list.
    std::set<int> picked;
    for (int i = 0; i < 200; ++i)
        picked.insert(cfg->GetRandomLootBoxData()->rewardCoins);
    EXPECT_EQ(picked, (std::set<int>{0, 300}));
    cfg->randomLootBoxes.clear();
    EXPECT_EQ(cfg->GetRandomLootBoxData(), nullptr);
    EXPECT_EQ(cfg->GetUpgradableItemData(InventoryItemType::Star), nullptr);
    EXPECT_EQ(cfg->GetPurchasableItemData(InventoryItemType::PowerUpFreeze)->price, 80);
}

TEST(TicksTest, CalendarAndSaturation) {
    EXPECT_EQ(ticks::FromDate(1, 1, 1), 0);
    EXPECT_EQ(ticks::FromDate(1970, 1, 1), ticks::UnixEpoch);
    EXPECT_EQ(ticks::FromDate(2000, 3, 1) - ticks::FromDate(2000, 2, 28), 2 * ticks::PerDay)
        << "2000 is a leap year";
    // The last second of the year 9999 begins PerSecond - 1 ticks before ticks::Max, so Max is the
    // last tick of that year.
    EXPECT_EQ(ticks::FromDate(9999, 12, 31, 23, 59, 59) + ticks::PerSecond - 1, ticks::Max);
    // 1.4 milliseconds are rounded to a whole one.
    EXPECT_EQ(ticks::FromMinutesToMillisecond(1.0 / 60000.0 * 1.4), ticks::PerMillisecond);
    EXPECT_EQ(ticks::FromMinutesToMillisecond(2.5), 150 * ticks::PerSecond);
    // Add and Sub stop at the limits of the Ticks type, which reach further than ticks::Max.
    EXPECT_EQ(ticks::Add(std::numeric_limits<Ticks>::max(), 1), std::numeric_limits<Ticks>::max());
    EXPECT_EQ(ticks::Sub(std::numeric_limits<Ticks>::min(), 1), std::numeric_limits<Ticks>::min());
}

TEST(TicksTest, SystemClockReadsLocalTimeNearNow) {
    // Local time is within a day of UTC everywhere, and well after the year 2020.
    const Ticks now = SystemClock().Now();
    EXPECT_GT(now, ticks::FromDate(2020, 1, 1));
    EXPECT_LT(now, ticks::FromDate(2200, 1, 1));
}

TEST(UuidTest, VersionFourLowercaseAndUnique) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = Uuid::NewV4();
        ASSERT_TRUE(Uuid::IsValid(id)) << id;
        // In the 8-4-4-4-12 layout, characters 14 and 19 open the third and fourth groups: the
        // version digit, and the variant digit, whose top bits 10 allow only 8, 9, a or b.
        EXPECT_EQ(id[14], '4');
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000u);
    EXPECT_FALSE(Uuid::IsValid("0F8FAD5B-D9CB-469F-A165-70867728950E"));
}

TEST(CurveTest, HermiteBetweenKeysClampedOutside) {
    // A key is time, value and two tangents. Slopes of 1 between (0, 0) and (10, 10) make a
    // straight line, and outside the keys the nearest key's value holds.
    Curve linear({{0, 0, 1, 1}, {10, 10, 1, 1}});
    EXPECT_FLOAT_EQ(linear.Evaluate(5), 5);
    EXPECT_FLOAT_EQ(linear.Evaluate(-3), 0);
    EXPECT_FLOAT_EQ(linear.Evaluate(30), 10);
    Curve flat({{0, 1, 0, 0}, {1, 3, 0, 0}});
    EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 2) << "ease in and out meets the midpoint";
    EXPECT_FLOAT_EQ(Curve().Evaluate(4), 0);
    Curve smooth = Curve::Smooth({{0, 8}, {10, 18}, {20, 28}});
    EXPECT_NEAR(smooth.Evaluate(5), 13, 1e-4);
}
