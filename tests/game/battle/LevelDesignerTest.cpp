#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "game/backend/GameData.h"
#include "game/battle/GamePlayConfigScriptable.h"
#include "game/battle/LevelDesigner.h"
#include "game/core/GameManager.h"

#include <gtest/gtest.h>

using namespace BackendCore;
using engine::Log;

namespace {
engine::Prefab TestEnemy(const std::string& name, int hp) {
    return engine::Prefab{name, [name] { return engine::GameObject::Create(name); }, EnemyTemplateInfo{hp, 0}};
}
} // namespace

class LevelDesignerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::ClearCaptured();
        auto config = std::make_shared<GameDataScriptable>();
        config->changeThemeRate = 10;
        config->proceduralLevelConfig.levelDurationCurve = Curve::Constant(4);
        config->proceduralLevelConfig.inLevelDpsMultiplierCurve = Curve::Constant(1);
        config->proceduralLevelConfig.inBossLevelDpsMultiplierCurve = Curve::Constant(1);
        config->proceduralLevelConfig.playerMinimumDpsCurve = Curve::Constant(1000);
        config->unitUnlockData = {{UnitType::GoblinWalk, 0}, {UnitType::GoblinArcher, 5}, {UnitType::GoblinFly, 3}};
        this->config = config;
        GameData::SetConfig(config);

        for (auto [type, name, hp] : {std::tuple{UnitType::GoblinWalk, "T_GoblinWalk", 6},
                                      std::tuple{UnitType::GoblinArcher, "T_GoblinArcher", 6},
                                      std::tuple{UnitType::GoblinFly, "T_GoblinFly", 6},
                                      std::tuple{UnitType::GoblinBoss, "T_GoblinBoss", 100},
                                      std::tuple{UnitType::SkeletonBoss, "T_SkeletonBoss", 90}}) {
            engine::Prefabs::Register(TestEnemy(name, hp));
            gameplay.enemyPrefabs.push_back(UnitData{type, name});
        }
        GameManager::SetGamePlayConfig(std::make_shared<GamePlayConfigScriptable>(gameplay));
        designer = engine::GameObject::Create("LevelDesigner")->AddComponent<LevelDesigner>();
        designer->LoadEnemyHitPoints();
    }
    void TearDown() override {
        GameData::ResetForTests();
        GameManager::ResetStatics();
    }
    engine::Engine engine;
    std::shared_ptr<GameDataScriptable> config;
    GamePlayConfigScriptable gameplay;
    LevelDesigner* designer = nullptr;
};

TEST_F(LevelDesignerTest, WorkedFillGivesTwoTwoOneTwoUnits) {
    Level level = designer->BuildProceduralLevel(0, 1.0f, GameSceneType::Night_01, 10.0f, -1);
    ASSERT_EQ(level.waves.size(), 4u);
    std::vector<int> counts;
    for (auto w : level.waves) counts.push_back((w.x > 0) + (w.y > 0) + (w.z > 0));
    EXPECT_EQ(counts, (std::vector<int>{2, 2, 1, 2}));
    EXPECT_EQ(designer->debugStatsText(), "dDPS 1.00");
}

TEST_F(LevelDesignerTest, GivenDpsIgnoresTheMinimumCurve) {
    // The minimum curve says 1000: with it every wave would be full.
    Level level = designer->BuildProceduralLevel(0, 1.0f, GameSceneType::Night_01, 10.0f, -1);
    EXPECT_EQ(level.waves[2].y, 0.0f);
}

TEST_F(LevelDesignerTest, BossLevelsAndBossWaves) {
    struct Case {
        int levelIndex;
        int count;
        GameSceneType scene;
        int bossWave; // -1: no boss
        UnitType boss;
    };
    const Case cases[] = {
        {9, 12, GameSceneType::Day_01, 9, UnitType::GoblinBoss},
        {19, 3, GameSceneType::Night_01, 0, UnitType::SkeletonBoss},
        {29, 4, GameSceneType::Night_02, 3, UnitType::SkeletonBoss},
        {0, 4, GameSceneType::Night_01, -1, UnitType::SkeletonBoss},
        {10, 4, GameSceneType::Night_01, -1, UnitType::SkeletonBoss},
    };
    for (const Case& c : cases) {
        config->proceduralLevelConfig.levelDurationCurve = Curve::Constant(static_cast<float>(c.count));
        Log::ClearCaptured();
        // A huge target: every ordinary wave would take three units, the boss wave holds the boss alone.
        Level level = designer->BuildProceduralLevel(c.levelIndex, 1.0f, c.scene, 1e6f, -1);
        ASSERT_EQ(static_cast<int>(level.waves.size()), c.count);
        for (int i = 0; i < c.count; ++i) {
            const auto w = level.waves[static_cast<std::size_t>(i)];
            if (i == c.bossWave) {
                EXPECT_EQ(w, engine::Vector3(static_cast<float>(c.boss), 0, 0)) << c.levelIndex;
            } else {
                EXPECT_NE(w.x, static_cast<float>(c.boss)) << c.levelIndex;
                EXPECT_GT(w.z, 0.0f);
            }
        }
        EXPECT_EQ(Log::Contains("Boss"), c.bossWave >= 0);
        EXPECT_EQ(Log::Contains("BOSS ADDED"), c.bossWave >= 0);
    }
    // A forced boss of any type, whatever the level index.
    Level forced = designer->BuildProceduralLevel(2, 1.0f, GameSceneType::Night_01, 1.0f,
                                                  static_cast<int>(UnitType::GoblinBoss));
    EXPECT_EQ(forced.waves[3].x, static_cast<float>(UnitType::GoblinBoss));
}

TEST_F(LevelDesignerTest, UnlockListStopsAtFirstHigherLevel) {
    designer->GenerateUnitCollection(4, GameSceneType::Day_01);
    EXPECT_EQ(designer->CurrentUnitCollection().availableUnits, (std::vector<UnitType>{UnitType::GoblinWalk}));
    EXPECT_EQ(designer->CurrentUnitCollection().boss, UnitType::GoblinBoss);
    designer->GenerateUnitCollection(5, GameSceneType::Night_02);
    EXPECT_EQ(designer->CurrentUnitCollection().availableUnits,
              (std::vector<UnitType>{UnitType::GoblinWalk, UnitType::GoblinArcher, UnitType::GoblinFly}));
    EXPECT_EQ(designer->CurrentUnitCollection().boss, UnitType::SkeletonBoss);
}

TEST(LevelFormat, ReadsTestLevelsAndRejectsBadText) {
    auto level = Level::FromJson(R"({"scene": 1, "waves": [{"x": 9, "y": 0, "z": 0}, {"x": 16}]})");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->scene, GameSceneType::Day_01);
    ASSERT_EQ(level->waves.size(), 2u);
    EXPECT_EQ(level->waves[1], engine::Vector3(16, 0, 0));
    EXPECT_FALSE(Level::FromJson("{\"scene\": 7}"));
    EXPECT_FALSE(Level::FromJson("[1, 2"));
    EXPECT_EQ(FormatN2(1234.567f), "1,234.57");
    EXPECT_EQ(FormatN2(0.95f), "0.95");
}
