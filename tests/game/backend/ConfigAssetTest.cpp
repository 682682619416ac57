// The shipped progression configuration: it loads without a complaint and keeps the rules the battle,
// the level designer and the menus rely on.
#include "BackendFixture.h"

#include <set>

using namespace BackendTest;

// Loads the real configuration asset afresh for each fixture test and checks the relations between
// its values, so the numbers can be retuned as long as the rules hold. The log is emptied before
// each load, which makes whatever it holds afterwards a complaint about that load. The checks
// cover heroes, upgrade tables, unlock order and the level curves. A last test, outside the
// fixture, feeds the loader faulty JSON and expects messages in the log along with a usable
// object.
class ConfigAssetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::ClearCaptured();
        cfg = GameDataScriptable::Load("Scriptables/GameDataConfig");
        // A fatal failure in SetUp keeps the test body from running, so the tests use cfg without
        // checking it again.
        ASSERT_TRUE(cfg);
    }
    std::shared_ptr<GameDataScriptable> cfg;
};

TEST_F(ConfigAssetTest, LoadsWithoutAnyProblem) {
    // Each captured line is a failure of its own, whatever its severity, so one run lists all the
    // problems.
    for (const auto& line : engine::Log::Lines())
        ADD_FAILURE() << line.text;
    EXPECT_TRUE(cfg->Validate().empty());
}

TEST_F(ConfigAssetTest, HeroesDefaultAndForSale) {
    EXPECT_GE(cfg->heroes.size(), 4u);
    EXPECT_EQ(cfg->defaultHeroes.size(), 2u);
    // Each hero is reduced to its list of skill types and values. A set drops equal lists, so its
    // size matches the number of heroes only if no two are alike. The same skills in another order
    // would count as different.
    std::set<std::vector<std::pair<int, int>>> mixes;
    for (const auto& h : cfg->heroes) {
        std::vector<std::pair<int, int>> mix;
        for (const auto& s : h.skills)
            mix.push_back({static_cast<int>(s.type), s.value});
        mixes.insert(mix);
    }
    EXPECT_EQ(mixes.size(), cfg->heroes.size()) << "every hero plays differently";
    // Starting at -1 lets the first offer open at level 0. After that each offer needs a strictly
    // higher level than the one before.
    int previous = -1;
    bool coins = false, gems = false;
    for (const auto& offer : cfg->purchasableHeroes) {
        EXPECT_GT(offer.minLevel, previous) << offer.heroId;
        previous = offer.minLevel;
        // A hard price above zero marks an offer for gems, anything else one for coins. The shop
        // must have at least one of each.
        coins = coins || offer.hardPrice <= 0;
        gems = gems || offer.hardPrice > 0;
        for (const auto& d : cfg->defaultHeroes)
            EXPECT_NE(offer.heroId, d);
    }
    EXPECT_TRUE(coins && gems);
}

// A player who keeps buying must still find a next step after 150 levels, and the stats must stay
// sane all the way up the table (a reload time that reaches zero would break a bow).
TEST_F(ConfigAssetTest, UpgradeTablesReachPastLevel150AndRise) {
    for (auto type :
         {InventoryItemType::WeaponPrimary, InventoryItemType::WeaponSecondary, InventoryItemType::Castle,
          InventoryItemType::PowerUpDynamite, InventoryItemType::PowerUpFreeze}) {
        const UpgradableItem* item = cfg->GetUpgradableItemData(type);
        ASSERT_TRUE(item) << ToString(type);
        // The number of upgrades is also the last step. GetValue(0, steps) is therefore the value
        // before any upgrade, and GetValue(steps, steps) the value with all of them bought.
        const int steps = static_cast<int>(item->upgradePrices.size());
        EXPECT_GT(steps, 150) << ToString(type);
        EXPECT_GT(item->upgradePrices.front(), 0) << ToString(type);
        for (std::size_t i = 1; i < item->upgradePrices.size(); ++i)
            EXPECT_GT(item->upgradePrices[i], item->upgradePrices[i - 1]) << ToString(type) << " step " << i;
        for (const auto& p : item->properties) {
            EXPECT_GT(p.GetValue(0, steps), 0.0f) << ToString(type) << " " << p.key;
            EXPECT_GT(p.GetValue(steps, steps), 0.0f) << ToString(type) << " " << p.key;
        }
    }
    // Bows have stricter rules than the other items: fully upgraded, the reload time must still be
    // at least 0.3 and the damage higher than at the start.
    for (auto type : {InventoryItemType::WeaponPrimary, InventoryItemType::WeaponSecondary}) {
        const UpgradableItem* bow = cfg->GetUpgradableItemData(type);
        const int steps = static_cast<int>(bow->upgradePrices.size());
        EXPECT_GE(bow->GetProperty("ReloadTime")->GetValue(steps, steps), 0.3f) << ToString(type);
        EXPECT_GT(bow->GetProperty("Damage")->GetValue(steps, steps), bow->GetProperty("Damage")->GetValue(0, steps));
    }
    // The dynamite lesson's dummy has 15 hit points: one throw must break it.
    const auto* dynamite = cfg->GetUpgradableItemData(InventoryItemType::PowerUpDynamite);
    EXPECT_GE(dynamite->GetProperty("Damage")->GetValue(0, static_cast<int>(dynamite->upgradePrices.size())), 15.0f);
}

TEST_F(ConfigAssetTest, DynamiteArrivesForItsLessonAndFreezeLater) {
    // An item missing from the list keeps -1 and fails below, since dynamite must be exactly 3 and
    // freeze must come after it.
    int dynamite = -1, freeze = -1;
    for (const auto& u : cfg->unlockedOverTimeItems) {
        if (u.itemType == InventoryItemType::PowerUpDynamite) dynamite = u.unlockedAfterLevel;
        if (u.itemType == InventoryItemType::PowerUpFreeze) freeze = u.unlockedAfterLevel;
    }
    EXPECT_EQ(dynamite, 3) << "the win reaching level 3 hands it over; level index 3 teaches it";
    EXPECT_GT(freeze, dynamite);
    EXPECT_TRUE(cfg->GetPurchasableItemData(InventoryItemType::PowerUpDynamite));
    EXPECT_TRUE(cfg->GetPurchasableItemData(InventoryItemType::PowerUpFreeze));
}

// Every regular kind arrives once, one every few levels; later entries only list known kinds again, so
// that the late levels draw the heavier kinds more often.
TEST_F(ConfigAssetTest, EnemyKindsArriveOneEveryFewLevels) {
    std::set<int> seen;
    // Index of the first entry that names a known kind again, or -1 while there is none. Once it
    // is set, a new kind is an error.
    int firstRepeat = -1;
    for (std::size_t i = 0; i < cfg->unitUnlockData.size(); ++i) {
        const auto& u = cfg->unitUnlockData[i];
        EXPECT_NE(u.unit, UnitType::SkeletonBoss) << "bosses come by scene, never as regular units";
        EXPECT_NE(u.unit, UnitType::GoblinBoss);
        if (i > 0) {
            // Holds for repeats too, and equal levels are allowed. An entry out of order would be
            // hidden behind a later one.
            EXPECT_GE(u.lvl, cfg->unitUnlockData[i - 1].lvl) << "the designer stops at the first later entry";
        }
        // insert reports in second whether the kind was new to the set.
        const bool fresh = seen.insert(static_cast<int>(u.unit)).second;
        if (!fresh) {
            if (firstRepeat < 0) firstRepeat = static_cast<int>(i);
            continue;
        }
        EXPECT_LT(firstRepeat, 0) << ToString(u.unit) << " arrives after the repeats began";
        if (i > 0) {
            // New kinds may not follow a repeat, so the entry before this one introduced a kind as
            // well and the gap is the wait between two arrivals. Levels 3 and 6 would pass with a
            // gap of 3, while 6 and 11 would fail with 5.
            const int gap = u.lvl - cfg->unitUnlockData[i - 1].lvl;
            EXPECT_GE(gap, 2);
            EXPECT_LE(gap, 4);
        }
    }
    EXPECT_EQ(seen.size(), 14u) << "every regular kind of both families";
}

TEST_F(ConfigAssetTest, LevelsStartShortAndGrow) {
    const auto& p = cfg->proceduralLevelConfig;
    // The curve's value is cut to a whole number before the comparison, so 12.9 would still count
    // as 12.
    EXPECT_LE(static_cast<int>(p.levelDurationCurve.Evaluate(0)), 12);
    float previousWaves = 0, previousDps = 0;
    // Both curves may stay level but never drop from one level to the next.
    for (int level = 0; level <= 150; ++level) {
        const float waves = p.levelDurationCurve.Evaluate(static_cast<float>(level));
        const float dps = p.playerMinimumDpsCurve.Evaluate(static_cast<float>(level));
        EXPECT_GE(waves, previousWaves) << level;
        EXPECT_GE(dps, previousDps) << level;
        previousWaves = waves;
        previousDps = dps;
        // Levels count from 0, so the last level of each theme is the one tested. With a rate of
        // 10 that would be levels 9, 19, 29 and so on. The cast cuts 3.9 waves to 3, which is too
        // few.
        if ((level + 1) % cfg->changeThemeRate == 0) {
            EXPECT_GE(static_cast<int>(waves), 4) << "room for a boss wave";
        }
    }
    // The multipliers are sampled in steps of a hundredth from 0 to about 1, so a dip between the
    // curve's ends is noticed too.
    for (float t = 0; t < 1.0f; t += 0.01f) {
        EXPECT_GT(p.inLevelDpsMultiplierCurve.Evaluate(t), 0.3f) << t;
        EXPECT_GT(p.inBossLevelDpsMultiplierCurve.Evaluate(t), 0.3f) << t;
    }
    // Together these two lines require 0.95 to lie within the range: 0.8 to 1.2 would pass, 1.0 to
    // 1.5 would not.
    EXPECT_LE(p.dynamicDpsMultiplierRange.x, 0.95f);
    EXPECT_GE(p.dynamicDpsMultiplierRange.y, 0.95f);
    // In these pairs x is the lower bound and y the upper one, and equal bounds are allowed.
    EXPECT_LE(p.waveBreakAfter.x, p.waveBreakAfter.y);
    EXPECT_LE(p.waveBreakDuration.x, p.waveBreakDuration.y);
}

TEST(ConfigLoaderTest, ReportsWhatItCannotTake) {
    // This test has no fixture to empty the log, and messages left by an earlier test could
    // satisfy the checks below.
    engine::Log::ClearCaptured();
    auto json = engine::json::Parse(R"({"defaultHeroes": [1], "randomLootBoxRate": "seven", "typo": 1,
        "upgradableItems": [{"type": "Sword"}]})");
    // Bad entries do not make the load fail. Each is reported with its path in the document, such
    // as upgradableItems[0].type, and a list that was left out is reported as empty.
    auto cfg = GameDataScriptable::FromJson(*json);
    ASSERT_TRUE(cfg);
    EXPECT_EQ(cfg->randomLootBoxRate, 7) << "the default stays";
    EXPECT_TRUE(engine::Log::Contains("GameDataConfig: randomLootBoxRate: not a number"));
    EXPECT_TRUE(engine::Log::Contains("GameDataConfig: typo: unknown key"));
    EXPECT_TRUE(engine::Log::Contains("GameDataConfig: upgradableItems[0].type: unknown item type Sword"));
    EXPECT_TRUE(engine::Log::Contains("GameDataConfig: randomLootBoxes is empty"));
    // A configuration that cannot be found gives a null pointer, unlike one with faulty content.
    EXPECT_EQ(GameDataScriptable::Load("Scriptables/NoSuchConfig"), nullptr);
}
