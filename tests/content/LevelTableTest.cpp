/*
 * Builds the procedural levels 0 to 60 from the shipped configuration, adds up the units and hit
 * points of their waves, and checks how they grow. The user data and the play configuration are
 * put in place before the designer loads its hit points and builds anything. The table it prints
 * on the way shows the whole curve when a balance change breaks a check.
 */
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/io/SettingsStore.h"
#include "engine/util/Random.h"
#include "game/backend/GameData.h"
#include "game/battle/GamePlayConfigScriptable.h"
#include "game/battle/LevelDesigner.h"
#include "game/core/GameManager.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace BackendCore;
using namespace engine;

// The shipped configuration, a new player's bows: levels get longer and fuller as the index grows,
// and every tenth level ends in a boss.
TEST(LevelTable, ShippedLevelsRiseSmoothlyFromZeroToSixty) {
    Engine engine;
    SettingsStore::Main().DeleteAll();
    GameData::ResetForTests();
    content::RegisterContent();
    GameData::InitializeGameData(BackendProviderType::LocalSave, GameDataScriptable::Load("Scriptables/GameDataConfig"));
    ASSERT_NE(GameData::User(), nullptr);
    GameManager::SetGamePlayConfig(GamePlayConfigScriptable::Load("Scriptables/GamePlayConfig"));
    auto* designer = GameObject::Create("LevelDesigner")->AddComponent<LevelDesigner>();
    designer->LoadEnemyHitPoints();
    // A fixed seed, so that random draws repeat from run to run.
    Random::InitState(60);

    std::printf("level waves units hp  boss\n");
    int previousWaves = 0;
    double firstTen = 0, lastTen = 0;
    for (int index = 0; index <= 60; ++index) {
        Level level = designer->BuildProceduralLevel(index, 1.0f, GameSceneType::Night_01, -1.0f, -1);
        int units = 0, hp = 0;
        bool boss = false;
        for (const Vector3& w : level.waves) {
            // A wave is a vector used as three unit slots: a positive component is a unit type
            // stored as a float, zero or less an empty slot.
            for (float slot : {w.x, w.y, w.z}) {
                if (slot <= 0) continue;
                ++units;
                const auto* unit = [&]() -> const UnitData* {
                    // The comparison is exact, so a slot such as 2.5 matches no template and fails
                    // the assertion below.
                    for (const auto& u : GameManager::GamePlayConfig()->enemyPrefabs)
                        if (static_cast<float>(u.type) == slot) return &u;
                    return nullptr;
                }();
                ASSERT_NE(unit, nullptr) << "level " << index << " names a unit without a template";
                hp += unit->InitialTotalHp();
                boss |= unit->type == UnitType::GoblinBoss || unit->type == UnitType::SkeletonBoss;
            }
        }
        std::printf("%5d %5zu %5d %5d %s\n", index, level.waves.size(), units, hp, boss ? "boss" : "");
        EXPECT_GE(static_cast<int>(level.waves.size()), previousWaves) << index;
        previousWaves = static_cast<int>(level.waves.size());
        EXPECT_GT(units, 0) << index;
        // At a rate of 10 the bosses come at indices 9, 19 and so on up to 59. The index >= 1 part
        // matters only at a rate of 1, where it keeps level 0 free of a boss.
        EXPECT_EQ(boss, index >= 1 && (index + 1) % GameData::Config()->changeThemeRate == 0) << index;
        // Indices 0 to 9 against 51 to 60: ten levels on each side with one boss level in each at
        // a rate of 10, so the sums compare directly.
        if (index < 10) firstTen += hp;
        if (index > 50) lastTen += hp;
    }
    EXPECT_GT(lastTen, 3.0 * firstTen);
    GameManager::ResetStatics();
    GameData::ResetForTests();
}
