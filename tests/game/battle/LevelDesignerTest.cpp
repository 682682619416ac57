/*
 * Builds procedural levels from a small hand-made configuration and checks which units land in
 * which wave, where bosses go, which units are unlocked and what damage per second the player is
 * credited with. The base fixture fills GameData and GameManager first and creates the designer
 * last; tests then alter the shared configuration object and build again. A second fixture adds a
 * user with two bows and a hero, so that the target is estimated instead of handed in. The last
 * test uses no fixture and covers reading level text and formatting numbers.
 */
#include "game/battle/LevelDesigner.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "game/backend/GameData.h"
#include "game/battle/GamePlayConfigScriptable.h"
#include "game/core/GameManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace BackendCore;
using engine::Log;

namespace {
// The factory captures the name by value, so it stays valid after this call returns. The hit
// points travel in the template info, not on the created object, which is bare.
engine::Prefab TestEnemy(const std::string& name, int hp) {
    return engine::Prefab{name, [name] { return engine::GameObject::Create(name); },
                          EnemyTemplateInfo{hp, 0}};
}
} // namespace

class LevelDesignerTest : public ::testing::Test {
  protected:
    // Order matters: the configuration, the prefabs and the unit list must be in place before
    // LoadEnemyHitPoints runs.
    void SetUp() override {
        Log::ClearCaptured();
        auto config = std::make_shared<GameDataScriptable>();
        // Ten levels per theme puts the boss levels of the tests at indexes 9, 19 and 29, the last
        // of each ten.
        config->changeThemeRate = 10;
        config->proceduralLevelConfig.levelDurationCurve = Curve::Constant(4);
        config->proceduralLevelConfig.inLevelDpsMultiplierCurve = Curve::Constant(1);
        config->proceduralLevelConfig.inBossLevelDpsMultiplierCurve = Curve::Constant(1);
        config->proceduralLevelConfig.playerMinimumDpsCurve = Curve::Constant(1000);
        // The unlock levels are deliberately out of order, 5 before 3; the unlock list test
        // depends on it.
        config->unitUnlockData = {
            {UnitType::GoblinWalk, 0}, {UnitType::GoblinArcher, 5}, {UnitType::GoblinFly, 3}};
        // The member and GameData refer to the same object, so a test can change a curve after
        // SetUp and the next build uses it.
        this->config = config;
        GameData::SetConfig(config);

        // The three ordinary units all have 6 hit points, which makes the expected unit counts a
        // plain division by 6.
        for (auto [type, name, hp] : {std::tuple{UnitType::GoblinWalk, "T_GoblinWalk", 6},
                                      std::tuple{UnitType::GoblinArcher, "T_GoblinArcher", 6},
                                      std::tuple{UnitType::GoblinFly, "T_GoblinFly", 6},
                                      std::tuple{UnitType::GoblinBoss, "T_GoblinBoss", 100},
                                      std::tuple{UnitType::SkeletonBoss, "T_SkeletonBoss", 90}}) {
            // The prefab and the unit entry must carry the same name, as the name is what links a
            // unit type to its hit points.
            engine::Prefabs::Register(TestEnemy(name, hp));
            gameplay.enemyPrefabs.push_back(UnitData{type, name});
        }
        // The manager receives a copy, so later changes to the gameplay member would not reach it.
        GameManager::SetGamePlayConfig(std::make_shared<GamePlayConfigScriptable>(gameplay));
        designer = engine::GameObject::Create("LevelDesigner")->AddComponent<LevelDesigner>();
        designer->LoadEnemyHitPoints();
    }
    // The configuration and user live in statics and would otherwise leak into the next test.
    void TearDown() override {
        GameData::ResetForTests();
        GameManager::ResetStatics();
    }
    // Declared first, so it is built before the other members and destroyed after them.
    engine::Engine engine;
    std::shared_ptr<GameDataScriptable> config;
    GamePlayConfigScriptable gameplay;
    // Not owned here: the component belongs to the object created in SetUp.
    LevelDesigner* designer = nullptr;
};

// With a target of 10 per wave and 6 hit points per unit, the running totals to reach are 10, 20,
// 30 and 40. The fewest units that reach them are 2, 4, 5 and 7 in all, hence 2, 2, 1 and 2 per
// wave: the surplus of early waves is carried forward.
TEST_F(LevelDesignerTest, WorkedFillGivesTwoTwoOneTwoUnits) {
    Level level = designer->BuildProceduralLevel(0, 1.0f, GameSceneType::Night_01, 10.0f, -1);
    ASSERT_EQ(level.waves.size(), 4u);
    std::vector<int> counts;
    // A wave is a vector of up to three unit types; a component of zero is an empty slot.
    for (auto w : level.waves)
        counts.push_back((w.x > 0) + (w.y > 0) + (w.z > 0));
    EXPECT_EQ(counts, (std::vector<int>{2, 2, 1, 2}));
    EXPECT_EQ(designer->debugStatsText(), "dDPS 1.00");
}

TEST_F(LevelDesignerTest, GivenDpsIgnoresTheMinimumCurve) {
    // The minimum curve says 1000: with it every wave would be full.
    Level level = designer->BuildProceduralLevel(0, 1.0f, GameSceneType::Night_01, 10.0f, -1);
    // The third wave holds one unit, so its second slot is empty. A target of 1000 would need far
    // more than the 18 hit points three slots can give.
    EXPECT_EQ(level.waves[2].y, 0.0f);
}

TEST_F(LevelDesignerTest, BossLevelsAndBossWaves) {
    struct Case {
        int levelIndex;
        int count;
        GameSceneType scene;
        int bossWave; // -1: no boss
        // In rows without a boss, this is the type that must not turn up in the first slot.
        UnitType boss;
    };
    // In the boss rows the boss wave is the largest multiple of three below the wave count: 12
    // gives 9, 3 gives 0 and 4 gives 3. The day scene brings the goblin boss, the night scenes the
    // skeleton boss.
    const Case cases[] = {
        {9, 12, GameSceneType::Day_01, 9, UnitType::GoblinBoss},
        {19, 3, GameSceneType::Night_01, 0, UnitType::SkeletonBoss},
        {29, 4, GameSceneType::Night_02, 3, UnitType::SkeletonBoss},
        {0, 4, GameSceneType::Night_01, -1, UnitType::SkeletonBoss},
        {10, 4, GameSceneType::Night_01, -1, UnitType::SkeletonBoss},
    };
    for (const Case& c : cases) {
        config->proceduralLevelConfig.levelDurationCurve = Curve::Constant(static_cast<float>(c.count));
        // Without this, the messages of an earlier boss row would still be found in the rows that
        // expect none.
        Log::ClearCaptured();
        // A huge target: every ordinary wave would take three units, the boss wave holds the boss alone.
        Level level = designer->BuildProceduralLevel(c.levelIndex, 1.0f, c.scene, 1e6f, -1);
        ASSERT_EQ(static_cast<int>(level.waves.size()), c.count);
        for (int i = 0; i < c.count; ++i) {
            const auto w = level.waves[static_cast<std::size_t>(i)];
            if (i == c.bossWave) {
                // Comparing the whole vector also proves that the other two slots are empty.
                EXPECT_EQ(w, engine::Vector3(static_cast<float>(c.boss), 0, 0)) << c.levelIndex;
            } else {
                EXPECT_NE(w.x, static_cast<float>(c.boss)) << c.levelIndex;
                // A filled third slot means a full wave.
                EXPECT_GT(w.z, 0.0f);
            }
        }
        EXPECT_EQ(Log::Contains("Boss"), c.bossWave >= 0);
        EXPECT_EQ(Log::Contains("BOSS ADDED"), c.bossWave >= 0);
    }
    // A forced boss of any type, whatever the level index.
    Level forced = designer->BuildProceduralLevel(2, 1.0f, GameSceneType::Night_01, 1.0f,
                                                  static_cast<int>(UnitType::GoblinBoss));
    // Index 2 is no boss level and a night scene would pick the skeleton boss, so the goblin boss
    // can only come from the last argument. The curve still gives four waves from the last row, so
    // the boss wave is index 3.
    EXPECT_EQ(forced.waves[3].x, static_cast<float>(UnitType::GoblinBoss));
}

TEST_F(LevelDesignerTest, UnlockListStopsAtFirstHigherLevel) {
    // At level 4 the scan stops at the archer, which needs 5, and never reaches the flyer,
    // although that needs only 3.
    designer->GenerateUnitCollection(4, GameSceneType::Day_01);
    EXPECT_EQ(designer->CurrentUnitCollection().availableUnits,
              (std::vector<UnitType>{UnitType::GoblinWalk}));
    EXPECT_EQ(designer->CurrentUnitCollection().boss, UnitType::GoblinBoss);
    // The unlock level itself counts as reached: 5 admits the archer, and the flyer behind it
    // follows.
    designer->GenerateUnitCollection(5, GameSceneType::Night_02);
    EXPECT_EQ(designer->CurrentUnitCollection().availableUnits,
              (std::vector<UnitType>{UnitType::GoblinWalk, UnitType::GoblinArcher, UnitType::GoblinFly}));
    EXPECT_EQ(designer->CurrentUnitCollection().boss, UnitType::SkeletonBoss);
}

// The player the DPS is estimated for: a primary bow at level 2 of 5 (damage 14, reload 0.8 s), a
// fire bow at level 1 of 2 (damage 45, reload 2.5 s) and a hero with 25 % extra damage. The hero's
// critical chance and the bows' triple arrows never enter the estimate.
class LevelDesignerDpsTest : public LevelDesignerTest {
  protected:
    void SetUp() override {
        // The base part must run first, since it creates the configuration that is extended below.
        LevelDesignerTest::SetUp();
        UpgradableItem primary;
        primary.type = InventoryItemType::WeaponPrimary;
        // A property runs from x at level 0 to y at the top level. At level 2 of 5, damage is 10 +
        // 10 × 2/5 = 14 and reload is 1.0 − 0.5 × 2/5 = 0.8.
        primary.properties = {{"Damage", engine::Vector2(10, 20)},
                              {"ReloadTime", engine::Vector2(1.0f, 0.5f)}};
        // The number of prices sets the top level, here 5; the prices themselves play no part in
        // the estimate.
        primary.upgradePrices = {1, 2, 3, 4, 5};
        UpgradableItem secondary;
        secondary.type = InventoryItemType::WeaponSecondary;
        secondary.properties = {{"Damage", engine::Vector2(30, 60)},
                                {"ReloadTime", engine::Vector2(3.0f, 2.0f)}};
        secondary.upgradePrices = {1, 2};
        config->upgradableItems = {primary, secondary};
        HeroData hero;
        hero.id = "archer";
        hero.skills = {{HeroSkillType::ExtraDamage, 25},
                       {HeroSkillType::CriticalDamageChance, 40},
                       {HeroSkillType::TripleArrowChance, 30}};
        HeroData plain;
        plain.id = "plain";
        config->heroes = {hero, plain};
        user = std::make_shared<User>();
        user->inventory.currentHeroId = "archer";
        // The last argument is the upgrade level.
        user->inventory.SetItem(InventoryItemType::WeaponPrimary, 1, 2);
        user->inventory.SetItem(InventoryItemType::WeaponSecondary, 1, 1);
        GameData::SetUser(user);
    }
    // Units placed over a long level of 6-hit-point units whose every wave aims at the target:
    // about 1000 × target / 6, which tells the target to a few hundredths.
    int UnitsPlaced(float multiplier, float playerDps = -1.0f) {
        // Many waves shrink the rounding error, as the surplus is carried on. The target must stay
        // below 18, three units of 6, or every wave is full and the count says nothing about the
        // target.
        config->proceduralLevelConfig.levelDurationCurve = Curve::Constant(1000);
        Level level = designer->BuildProceduralLevel(0, multiplier, GameSceneType::Night_01, playerDps, -1);
        int units = 0;
        for (auto w : level.waves)
            units += (w.x > 0) + (w.y > 0) + (w.z > 0);
        return units;
    }
    std::shared_ptr<User> user;
};

TEST_F(LevelDesignerDpsTest, PrimaryWastesThreeTenthsOfASecondSecondaryNothingHeroAddsDamage) {
    // Expected values are damage over reload time, with 0.3 s added for the primary bow only.
    // First row: 14 × 1.25 = 17.5 over 1.1 s gives 15.91, and 45 × 1.25 = 56.25 over 2.5 s gives
    // 22.5.
    const struct {
        const char* hero;
        int primaryLevel, secondaryLevel;
        float primary, secondary;
    } cases[] = {
        {"archer", 2, 1, 17.5f / (0.8f + 0.3f), 56.25f / 2.5f},
        {"plain", 2, 1, 14.0f / (0.8f + 0.3f), 45.0f / 2.5f},
        {"archer", 0, 0, 12.5f / (1.0f + 0.3f), 37.5f / 3.0f},
        {"plain", 5, 2, 20.0f / (0.5f + 0.3f), 60.0f / 2.0f}, // top levels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hero) + " " + std::to_string(c.primaryLevel) + "/" +
                     std::to_string(c.secondaryLevel));
        user->inventory.currentHeroId = c.hero;
        user->inventory.SetItem(InventoryItemType::WeaponPrimary, 1, c.primaryLevel);
        user->inventory.SetItem(InventoryItemType::WeaponSecondary, 1, c.secondaryLevel);
        // The same designer serves all rows, so the estimate has to follow the current hero and
        // levels at each call.
        EXPECT_NEAR(designer->GetPlayerPrimaryWeaponDPS(), c.primary, 1e-4f);
        EXPECT_NEAR(designer->GetPlayerSecondaryWeaponDPS(), c.secondary, 1e-4f);
    }
}

TEST_F(LevelDesignerDpsTest, EstimatedTargetIsBothBowsTimesTheMultiplierRaisedToTheMinimum) {
    const float both = 17.5f / 1.1f + 22.5f; // 38.41
    // The minimum is compared after the multiplier and is not scaled by it: in the second row 0.25
    // × 38.41 = 9.60 is raised to the full 15.
    const struct {
        float multiplier, minimum, target;
    } cases[] = {
        {0.25f, 1.0f, 0.25f * both}, // the estimate above the minimum
        {0.25f, 15.0f, 15.0f},       // the minimum raises it
        {0.1f, 0.0f, 0.1f * both},   // no minimum at all
        {0.4f, 15.0f, 0.4f * both},  // a minimum just below the estimate (15.36) leaves it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minimum);
        config->proceduralLevelConfig.playerMinimumDpsCurve = Curve::Constant(c.minimum);
        EXPECT_NEAR(UnitsPlaced(c.multiplier), 1000.0f * c.target / 6.0f, 1.5f);
    }
    // A DPS handed in skips both the estimate and the minimum.
    config->proceduralLevelConfig.playerMinimumDpsCurve = Curve::Constant(15.0f);
    // The multiplier still applies: 0.5 × 12 = 6, one unit per wave. The minimum of 15 would have
    // given about 2500 units.
    EXPECT_NEAR(UnitsPlaced(0.5f, 12.0f), 1000.0f * 6.0f / 6.0f, 1.5f);
}

TEST(LevelFormat, ReadsTestLevelsAndRejectsBadText) {
    // The second wave leaves out y and z, which must then read as zero.
    auto level = Level::FromJson(R"({"scene": 1, "waves": [{"x": 9, "y": 0, "z": 0}, {"x": 16}]})");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->scene, GameSceneType::Day_01);
    ASSERT_EQ(level->waves.size(), 2u);
    EXPECT_EQ(level->waves[1], engine::Vector3(16, 0, 0));
    // Text that can't be accepted gives an empty result rather than an exception.
    EXPECT_FALSE(Level::FromJson("{\"scene\": 7}"));
    EXPECT_FALSE(Level::FromJson("[1, 2"));
    EXPECT_EQ(FormatN2(1234.567f), "1,234.57");
    EXPECT_EQ(FormatN2(0.95f), "0.95");
}
