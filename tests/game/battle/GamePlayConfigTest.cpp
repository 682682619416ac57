/*
 * Checks the battle configuration from two sides: the built-in defaults and look-ups on the
 * shipped asset, then the reading of damaged JSON. A bad entry or value costs no more than itself,
 * while text without a usable root object gives no configuration.
 */
#include "engine/core/Prefab.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "game/battle/GamePlayConfigScriptable.h"

#include <gtest/gtest.h>

using namespace BackendCore;

TEST(GamePlayConfig, DefaultsLookupsAndTheShippedAsset) {
    GamePlayConfigScriptable fresh;
    EXPECT_FLOAT_EQ(fresh.fallOnOthersDamagePercent, 0.25f);
    EXPECT_FLOAT_EQ(fresh.hitGroundDamagePercent, 0.5f);
    EXPECT_EQ(fresh.fallOnOthersStunTime, 3);
    EXPECT_EQ(fresh.hitGroundStunTime, 3);

    auto shipped = GamePlayConfigScriptable::Load("Scriptables/GamePlayConfig");
    ASSERT_TRUE(shipped);
    EXPECT_EQ(shipped->enemyPrefabs.size(), 16u);
    EXPECT_EQ(shipped->GetEnemyPrefab(0), nullptr);
    EXPECT_EQ(shipped->GetInGameItemData(InventoryItemType::WeaponSecondary)->prefab, "Weapon_FireBow");
    EXPECT_EQ(shipped->GetInGameHeroData("ranger")->heroDisplayName, "Ranger");
    EXPECT_EQ(shipped->GetInGameHeroData("Ranger"), nullptr); // ordinal comparison
    EXPECT_EQ(shipped->GetSkillIcon(HeroSkillType::TripleArrowChance)->prefab, "SkillIcon_TripleArrowChance");
}

TEST(GamePlayConfig, BadEntriesAreSkippedAndBadTextRejected) {
    engine::Log::ClearCaptured();
    auto c = GamePlayConfigScriptable::FromJson(R"({
        "enemyPrefabs": [{"type": "GoblinWalk", "enemy": "A"}, {"type": 99, "enemy": "B"}, {"type": "Nope"}, 7],
        "fallOnOthersStunTime": "x"
    })");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->enemyPrefabs.size(), 1u);
    EXPECT_EQ(c->enemyPrefabs[0].type, UnitType::GoblinWalk);
    // Text where a number belongs leaves the default of 3 in place.
    EXPECT_EQ(c->fallOnOthersStunTime, 3);
    // Three of the four entries go: the number 99, the unknown name Nope and the bare 7, which is
    // no object.
    EXPECT_EQ(engine::Log::Count("GamePlayConfig: skipped an unreadable entry of enemyPrefabs"), 3);
    EXPECT_FALSE(GamePlayConfigScriptable::FromJson("{\"enemyPrefabs\": ["));
    // Well-formed JSON is not enough: the root has to be an object, and this one is an array.
    EXPECT_FALSE(GamePlayConfigScriptable::FromJson("[]"));
}
