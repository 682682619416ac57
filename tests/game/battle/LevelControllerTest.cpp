/*
 * Drives whole battles through the game manager, level manager and level controller, with a dummy
 * enemy and waves written as JSON in the test. StartBattle loads the scene and starts the waves,
 * simulated time makes them spawn, and kills are announced through the static unit event instead
 * of fighting. The outcome is read from the controller's counters and from the game events
 * recorded in seen. Timing matters: the first wave comes 0.1 s after the start and the next ones
 * at one-second steps, so the waits are chosen to fall between two ticks.
 */
#include "game/battle/LevelController.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/util/Random.h"
#include "game/backend/GameData.h"
#include "game/battle/GamePlayConfigScriptable.h"
#include "game/battle/LevelDesigner.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/enemies/BaseUnit.h"
#include "game/tutorial/TutorialController.h"

#include <gtest/gtest.h>

using namespace BackendCore;
using namespace engine;

namespace {
// Stands in for an enemy: counts as spawned, dies when the test says so.
struct DummyUnit : Component {};

// The flow spine without its start-up sequence (no configuration loading, no backend).
struct QuietGameManager : GameManager {
    void Start() override {}
};

// Serves as the scene Night_01 and is called when that scene loads, so the level controller does
// not exist until StartBattle has run a frame.
void BuildTestBattle() {
    GameObject* spawn = GameObject::Create("Spawn");
    spawn->transform()->SetPosition(Vector3(33, 0, 0));
    GameObject* lcObject = GameObject::Create("LevelController");
    lcObject->AddComponent<LevelController>()->levelReferences.groundSpawnPoint = spawn;
}
} // namespace

class LevelControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::ClearCaptured();
        // Settings are kept outside the fixture, so a theme id from another test would carry over;
        // TearDown clears them again.
        SettingsStore::Main().DeleteAll();
        auto config = std::make_shared<GameDataScriptable>();
        UpgradableItem castle;
        castle.type = InventoryItemType::Castle;
        castle.properties.push_back({"HP", Vector2(100, 300)});
        // Four prices make four levels, so the range from 100 to 300 HP grows by 50 per level.
        castle.upgradePrices = {10, 20, 30, 40};
        config->upgradableItems.push_back(castle);
        HeroData hero;
        hero.id = "hero";
        // Both values are percentages: 20 turns 200 HP into 240, and 25 turns 37 coins into a
        // bonus of 9.
        hero.skills = {{HeroSkillType::ExtraHp, 20}, {HeroSkillType::ExtraCoinBonus, 25}};
        config->heroes.push_back(hero);
        config->proceduralLevelConfig.waveBreakAfter = Vector2(1000, 1000); // no breaks unless a test asks
        config->proceduralLevelConfig.waveBreakDuration = Vector2(1, 1);
        // A drop needs a draw below the chance and the lowest draw is 0, so nothing drops unless a
        // test raises this.
        config->chanceToGetCollectible = 0;
        config->randomLootBoxRate = 7;
        // The fixture shares the object with GameData, so a test can change the rules through
        // config after SetUp.
        this->config = config;
        GameData::SetConfig(config);
        auto user = std::make_shared<User>();
        user->inventory.currentHeroId = "hero";
        // SetItem takes the amount before the level: one castle at level 2.
        user->inventory.SetItem(InventoryItemType::Castle, 1, 2);
        user->inventory.lootBoxCounter = 3;
        this->user = user;
        GameData::SetUser(user);

        Prefabs::Register(Prefab{"T_Unit",
                                 [] {
                                     GameObject* go = GameObject::Create("unit");
                                     go->AddComponent<DummyUnit>();
                                     return go;
                                 },
                                 EnemyTemplateInfo{10, 0}});
        GamePlayConfigScriptable gameplay;
        gameplay.enemyPrefabs.push_back(UnitData{UnitType::GoblinWalk, "T_Unit"});
        GameManager::SetGamePlayConfig(std::make_shared<GamePlayConfigScriptable>(gameplay));

        Engine::RegisterScene("Night_01", BuildTestBattle);
        GameObject* gmObject = GameObject::Create("GameManager");
        gm = gmObject->AddComponent<QuietGameManager>();
        GameObject* lmObject = GameObject::Create("LevelManager");
        // StartBattle loads a scene, and the level manager has to survive that.
        DontDestroyOnLoad(lmObject);
        lm = lmObject->AddComponent<LevelManager>();
        lmObject->AddComponent<LevelDesigner>();
        // The callback captures this fixture, so the subscription has to end before the fixture
        // does. TearDown resets it first.
        events = GameManager::onGameEvent.Subscribe([this](GameEventType e) { seen.push_back(e); });
    }
    void TearDown() override {
        events.Reset();
        GameManager::ResetStatics();
        LevelController::ResetStatics();
        GameData::ResetForTests();
        SettingsStore::Main().DeleteAll();
    }

    // Prepares a battle of the given waves (9 = GoblinWalk, 0 = empty) and starts it.
    LevelController* StartBattle(const std::string& waves) {
        lm->levelTestingData.enabled = true;
        lm->levelTestingData.manualLevel = true;
        // The text in waves is pasted between the brackets, so several waves are separated by
        // commas as in any JSON array.
        lm->levelTestingData.json = "{\"scene\": 0, \"waves\": [" + waves + "]}";
        gm->PrepareGame();
        engine.Tick(1.0f / 60); // the scene loads at the end of the frame
        LevelController* lc = lm->GetLevelController();
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a pointer.
        EXPECT_NE(lc, nullptr);
        // The waves start counting from here; without this call the battle is prepared but does
        // not run.
        gm->OnCameraInGamePosition();
        return lc;
    }
    // Announces a death without removing a unit, so the dummies stay in the level container and a
    // kill can be counted even when nothing has spawned.
    void KillOne() { BaseUnit::onUnitDestroyed.Invoke(Vector3(10, 0, 0)); }
    int Count(GameEventType e) const { return static_cast<int>(std::count(seen.begin(), seen.end(), e)); }

    Engine engine;
    std::shared_ptr<GameDataScriptable> config;
    std::shared_ptr<User> user;
    GameManager* gm = nullptr;
    LevelManager* lm = nullptr;
    Subscription events;
    std::vector<GameEventType> seen;
};

TEST_F(LevelControllerTest, CastleHitPointsFromCastleItemAndHeroSkill) {
    LevelController* lc = StartBattle("{\"x\": 9}");
    EXPECT_FLOAT_EQ(lc->BaseCastleHp, 240.0f); // 200 at level 2 of 4, plus 20 %
    EXPECT_FLOAT_EQ(lc->CurrentCastleHp, 240.0f);

    user->inventory.SetItem(InventoryItemType::Castle, 1, 7); // above the table: capped at level 4
    // Computes the hit points again from the changed inventory: 300 at the capped level, plus 20
    // %, makes 360.
    lc->InitializeGame();
    EXPECT_FLOAT_EQ(lc->BaseCastleHp, 360.0f);
}

TEST_F(LevelControllerTest, WavesSpawnOncePerSecondAndTheLastKillWins) {
    LevelController* lc = StartBattle("{\"x\": 9, \"y\": 9}, {\"x\": 9}");
    EXPECT_EQ(seen.front(), GameEventType::OnPrepareNewGame);
    EXPECT_EQ(Count(GameEventType::OnGamePrepared), 1);
    engine.RunSeconds(0.2f);
    // The tick at 0.1 s spawns the whole first wave at once, here the two units under x and y.
    EXPECT_EQ(lc->spawnedUnits(), 2);
    EXPECT_EQ(lc->currentWave(), 1);
    // Brings the battle to 1.2 s, just past the second tick at 1.1 s.
    engine.RunSeconds(1.0f);
    EXPECT_EQ(lc->spawnedUnits(), 3);
    EXPECT_TRUE(lc->allWavesSpawned());
    // Spawned units are placed under the level container, which is what clears them away with the
    // level.
    EXPECT_EQ(lm->LevelContainer()->childCount(), 3);
    KillOne();
    KillOne();
    EXPECT_EQ(Count(GameEventType::OnGameWin), 0);
    KillOne();
    EXPECT_EQ(Count(GameEventType::OnGameWin), 1);
    EXPECT_FALSE(lc->inGame());
    EXPECT_FALSE(lm->InGame());
    KillOne(); // after the end: ignored
    EXPECT_EQ(lc->killedUnits(), 3);
}

TEST_F(LevelControllerTest, EmptyLastWaveWinsOnItsTickWhenAllAreDead) {
    LevelController* lc = StartBattle("{\"x\": 9}, {\"x\": 9}, {\"x\": 0}");
    // By 1.2 s two of the three waves have come, so both living units can be killed while the
    // empty wave is still due.
    engine.RunSeconds(1.2f);
    KillOne();
    KillOne();
    // Everything on the field is dead, but a wave is outstanding, so the battle goes on.
    EXPECT_EQ(Count(GameEventType::OnGameWin), 0);
    // The tick at 2.1 s counts the empty wave. No kill can follow it, so the tick itself has to
    // check for the win.
    engine.RunSeconds(1.0f);
    EXPECT_EQ(lc->currentWave(), 3);
    EXPECT_EQ(Count(GameEventType::OnGameWin), 1);
}

TEST_F(LevelControllerTest, BreaksLoseTicksAndMissingTemplatesAreLogged) {
    config->proceduralLevelConfig.waveBreakAfter = Vector2(0.5f, 0.5f);
    config->proceduralLevelConfig.waveBreakDuration = Vector2(2.2f, 2.2f);
    // The second wave asks for type 3, which has no entry in the test configuration.
    LevelController* lc = StartBattle("{\"x\": 9}, {\"x\": 3}, {\"x\": 9}, {\"x\": 9}");
    engine.RunSeconds(0.3f); // tick at 0.1 spawned wave 0
    EXPECT_EQ(lc->currentWave(), 1);
    engine.RunSeconds(2.0f); // break from 0.5 to 2.7: the ticks at 1.1 and 2.1 are lost
    EXPECT_TRUE(lc->inBreak());
    EXPECT_EQ(lc->currentWave(), 1);
    engine.RunSeconds(0.9f); // tick at 3.1
    // A wave whose unit cannot be found is still used up, so the battle does not get stuck on it.
    EXPECT_EQ(lc->currentWave(), 2);
    EXPECT_TRUE(Log::Contains("Can't find unit with enum index: 3"));
    EXPECT_EQ(lc->spawnedUnits(), 1); // the missing type is never counted
}

TEST_F(LevelControllerTest, FallingCastleFailsOnceAndLaterHitsAreIgnored) {
    LevelController* lc = StartBattle("{\"x\": 9}");
    int hpUpdates = 0;
    // Held in a local so that the subscription lasts for the test and ends before hpUpdates goes
    // out of scope.
    auto sub = LevelController::onPlayerHpUpdated.Subscribe([&] { ++hpUpdates; });
    lc->PerformPlayerDamage(235.0f);
    EXPECT_NEAR(lc->CurrentCastleHp, 5.0f, 1e-3);
    // 8 points on the remaining 5 stop at 0 and do not go negative. This second hit is the one
    // that ends the battle.
    lc->PerformPlayerDamage(8.0f);
    EXPECT_FLOAT_EQ(lc->CurrentCastleHp, 0.0f);
    lc->PerformPlayerDamage(8.0f);
    EXPECT_EQ(Count(GameEventType::OnGameFail), 1);
    // Two updates for three hits: the hit after the fall returns before it reports anything.
    EXPECT_EQ(hpUpdates, 2);
    EXPECT_FALSE(lc->inGame());
    engine.RunSeconds(2.0f);
    // No time had passed before the castle fell, so not even the first tick at 0.1 s took place.
    EXPECT_EQ(lc->spawnedUnits(), 0); // spawning stopped by the fail
}

TEST_F(LevelControllerTest, SessionResultFields) {
    LevelController* lc = StartBattle("{\"x\": 0}");
    lc->AddSessionCoins(37);
    engine.RunSeconds(0.2f); // the only wave is empty and nothing lives: a win
    EXPECT_EQ(Count(GameEventType::OnGameWin), 1);
    // Set after the win so that the share left is easy to check: 60 of 240 is 0.25.
    lc->CurrentCastleHp = 60.0f;
    SessionResult r = lc->GenerateSessionResult();
    EXPECT_TRUE(r.levelComplete);
    EXPECT_EQ(r.coins, 37);
    // 25 % of 37 is 9.25, and the fraction is dropped.
    EXPECT_EQ(r.coinBonus, 9);
    EXPECT_EQ(r.killedEnemies, 0);
    EXPECT_FLOAT_EQ(r.hpPercentLeft, 0.25f);
    // The counter in the inventory stands at 3, and the result shows it with this battle added;
    // the goal of 7 is randomLootBoxRate.
    EXPECT_EQ(r.nextLootBoxValue, 4);
    EXPECT_EQ(r.nextLootBoxGoal, 7);
}

TEST_F(LevelControllerTest, ThemesCycleAndPersistAndCancelRestoresTimeScale) {
    // Stored before the second level manager is created, which then starts on theme 2. That is the
    // last one, so unlocking the next wraps round to 0.
    SettingsStore::Main().SetInt(LevelManager::KEY_THEME_ID, 2);
    GameObject* other = GameObject::Create("LevelManager2");
    auto* themed = other->AddComponent<LevelManager>();
    EXPECT_EQ(themed->CurrentGameScene(), GameSceneType::Night_02);
    themed->UnlockNextTheme();
    EXPECT_EQ(SettingsStore::Main().GetInt(LevelManager::KEY_THEME_ID), 0);
    EXPECT_EQ(themed->CurrentGameScene(), GameSceneType::Night_01);
    Destroy(other);
    // Lets the extra level manager disappear before the fixture's own one starts a battle.
    engine.Tick(1.0f / 60);

    StartBattle("{\"x\": 9}");
    gm->Pause();
    EXPECT_FALSE(lm->InGame());
    gm->CancelGameAndLoadMenu();
    // Cancelling from a pause has to set the time scale back to 1, or the menu would inherit the
    // paused clock.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The menu loads at the end of the frame, and the level container is gone after that.
    engine.Tick(1.0f / 60);
    EXPECT_EQ(lm->LevelContainer(), nullptr);
}

// Collectibles the player's power-ups can drop: every kill but the one that completes the level
// draws from 0 to 150, and a draw below the chance leaves one a unit above the fallen enemy.
class LevelControllerDropTest : public LevelControllerTest {
  protected:
    void SetUp() override {
        LevelControllerTest::SetUp();
        Prefabs::Register(Prefab{"T_Collectible", [] { return GameObject::Create("collectible"); }});
        // The new configuration replaces the one from the base class as a whole, so the goblin
        // entry has to be repeated here.
        GamePlayConfigScriptable gameplay;
        gameplay.enemyPrefabs.push_back(UnitData{UnitType::GoblinWalk, "T_Unit"});
        gameplay.collectibleData = {{InventoryItemType::PowerUpDynamite, "T_Collectible"},
                                    {InventoryItemType::PowerUpFreeze, "T_Collectible"}};
        GameManager::SetGamePlayConfig(std::make_shared<GamePlayConfigScriptable>(gameplay));
        // Two dynamites at level 0. Freeze has a template too but is not owned, which lets a test
        // check that it is left out.
        user->inventory.SetItem(InventoryItemType::PowerUpDynamite, 2, 0);
    }
    void TearDown() override {
        Prefabs::Remove("T_Collectible");
        LevelControllerTest::TearDown();
    }
    // Tells drops from enemies by the object name, so the name has to match the T_Collectible
    // template. Needs a running battle, since it reads the level container.
    std::vector<Vector3> Drops() const {
        std::vector<Vector3> at;
        for (Transform* child : lm->LevelContainer()->children())
            if (child->gameObject()->name() == "collectible") at.push_back(child->position());
        return at;
    }
};

TEST_F(LevelControllerDropTest, EveryKillButTheCompletingOneDrawsForADrop) {
    config->chanceToGetCollectible = 151; // every draw of 0 to 150 is below it
    LevelController* lc = StartBattle("{\"x\": 9, \"y\": 9}");
    ASSERT_EQ(lc->availableCollectibles.size(), 1u) << "only the power-up the player owns";
    engine.RunSeconds(0.2f);
    ASSERT_TRUE(lc->allWavesSpawned());
    BaseUnit::onUnitDestroyed.Invoke(Vector3(12, 0.5f, 0));
    ASSERT_EQ(Drops().size(), 1u);
    EXPECT_EQ(Drops()[0], Vector3(12, 1.5f, 0)) << "one unit above the fallen enemy";
    // Both kills would draw below 151, so a missing second drop can come only from the rule for
    // the completing kill.
    BaseUnit::onUnitDestroyed.Invoke(Vector3(14, 0.5f, 0)); // the last one: the battle is won
    EXPECT_EQ(Count(GameEventType::OnGameWin), 1);
    EXPECT_EQ(Drops().size(), 1u) << "the completing kill never drops";
}

TEST_F(LevelControllerDropTest, AChanceOfTenDropsOnAboutOneKillInFifteen) {
    const struct {
        // The expected number is 3000 * chance / 151: about 199 for 10 and about 1490 for 75. A
        // chance of 0 allows no drop at all.
        int chance;
        int low, high; // of 3000 kills; 10 of 151 draws is 6.6 %, about 199
    } cases[] = {{0, 0, 0}, {10, 160, 240}, {75, 1400, 1580}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chance);
        // Each case starts from the same seed, so the counts repeat and the bounds cannot fail by
        // chance.
        engine::Random::InitState(5);
        config->chanceToGetCollectible = c.chance;
        // No time runs after the start, so waves stay outstanding and 3000 kills do not end the
        // battle.
        StartBattle("{\"x\": 9}, {\"x\": 9}"); // the second wave never comes: no kill completes
        for (int i = 0; i < 3000; ++i)
            KillOne();
        const int drops = static_cast<int>(Drops().size());
        EXPECT_GE(drops, c.low);
        EXPECT_LE(drops, c.high);
        // Leaving the battle removes the level container with its drops, so the next case counts
        // from zero.
        gm->CancelGameAndLoadMenu();
        engine.Tick(1.0f / 60);
    }
}

// The first battle and the dynamite lesson hold their waves until the lesson is over.
TEST_F(LevelControllerTest, TutorialLessonsHoldTheWavesUntilTheyEnd) {
    // Each case names the stage at the start of the battle, the stage that releases the waves, and
    // whether they are held at all. For ReadyToBattle the ends value goes unused.
    const struct {
        TutorialStage during, ends;
        bool held;
    } cases[] = {
        {TutorialStage::LearningBow, TutorialStage::BaseTutorialDone, true},
        {TutorialStage::DynamiteDrop, TutorialStage::SecondaryTutorialDone, true},
        {TutorialStage::ReadyToBattle, TutorialStage::BaseTutorialDone, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.during));
        // The announced stage is static, so the previous case has to be wiped before the next one
        // is set.
        TutorialController::ResetStatics();
        // Announced before the battle starts, because the start is where the waves are held or let
        // go.
        TutorialController::AnnounceStage(c.during);
        // Without this the message logged by an earlier held case would satisfy the check of the
        // last one.
        Log::ClearCaptured();
        LevelController* lc = StartBattle("{\"x\": 9}, {\"x\": 9}");
        engine.RunSeconds(3.0f);
        // Three seconds are enough for both waves, due at 0.1 s and 1.1 s, so 0 shows that they
        // are being held and not merely late.
        EXPECT_EQ(lc->spawnedUnits(), c.held ? 0 : 2);
        EXPECT_EQ(Log::Contains("Tutorial level spawn waves manually"), c.held);
        EXPECT_TRUE(lc->inGame());
        if (c.held) {
            TutorialController::AnnounceStage(TutorialStage::UseFire); // a later step of the lesson
            // Longer than one wave interval, so a wave wrongly released by this stage would show
            // up.
            engine.RunSeconds(1.5f);
            EXPECT_EQ(lc->spawnedUnits(), 0);
            TutorialController::AnnounceStage(c.ends);
            engine.RunSeconds(0.2f);
            EXPECT_EQ(lc->spawnedUnits(), 1) << "the first wave comes 0.1 s after the lesson";
            // Now 1.2 s after the lesson, past the second tick at 1.1 s: the released waves keep
            // the usual rhythm.
            engine.RunSeconds(1.0f);
            EXPECT_EQ(lc->spawnedUnits(), 2);
        }
        gm->CancelGameAndLoadMenu();
        engine.Tick(1.0f / 60);
    }
    // The fixture's TearDown does not reset the tutorial, so the last stage would otherwise reach
    // the tests that follow.
    TutorialController::ResetStatics();
}
