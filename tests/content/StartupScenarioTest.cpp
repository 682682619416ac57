/*
 * Plays the game's start on simulated time, without a render backend, and checks which game events
 * arrive, in what order and when. SetUp clears the saved settings and the static state, then
 * subscribes a recorder before Start loads the scene, so the first event is caught too. A test
 * that needs a save writes it between the two. The fixture's two vectors grow together: the same
 * index in both is one event and its game time.
 */
#include "content/Content.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "game/backend/GameData.h"
#include "game/backend/SaveFormat.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/BaseUiController.h"

#include <gtest/gtest.h>

using namespace engine;
using BackendCore::GameData;

class StartupScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::ClearCaptured();
        SettingsStore::Main().DeleteAll();
        // Static state outlives the engine of a single test, so it is reset here as well as in
        // TearDown.
        GameData::ResetForTests();
        GameManager::ResetStatics();
        engine.AddSystem<PhysicsSystem>();
        engine.AddSystem<AnimationSystem>();
        engine.AddSystem<RenderSystem>(RenderSystem::Backend::None);
        sub = GameManager::onGameEvent.Subscribe([this](GameEventType e) {
            seen.push_back(e);
            when.push_back(Time::time());
        });
    }
    void TearDown() override {
        // Recording stops before the resets. The subscription is declared ahead of the vectors and
        // so destroyed after them; ending it here keeps a late event from reaching vectors that
        // are gone.
        sub.Reset();
        GameManager::ResetStatics();
        LevelController::ResetStatics();
        TutorialController::ResetStatics();
        GameData::ResetForTests();
        SettingsStore::Main().DeleteAll();
    }
    void Start() {
        content::RegisterContent();
        engine.LoadSceneNow(content::kStartScene);
    }
    bool Saw(GameEventType e) const { return std::find(seen.begin(), seen.end(), e) != seen.end(); }
    // Gives the time of the first such event, or -1 if it never came, which is below any time the
    // game clock reaches.
    float TimeOf(GameEventType e) const {
        for (std::size_t i = 0; i < seen.size(); ++i)
            if (seen[i] == e) return when[i];
        return -1.0f;
    }

    Engine engine;
    Subscription sub;
    std::vector<GameEventType> seen;
    std::vector<float> when;
};

TEST_F(StartupScenario, NewPlayerIsFadedIntoTheFirstBattle) {
    Start();
    // The two runs, 2.9 s and then 0.2 s, close in on the backend's wait from both sides: nothing
    // at 2.9 s, a user at 3.1 s.
    engine.RunSeconds(2.9f);
    EXPECT_EQ(GameData::User(), nullptr); // the backend waits three seconds
    EXPECT_TRUE(seen.empty());
    engine.RunSeconds(0.2f);
    ASSERT_NE(GameData::User(), nullptr);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), GameEventType::OnGameInitialized);
    EXPECT_GE(TimeOf(GameEventType::OnGameInitialized), 3.0f);

    engine.RunSeconds(6.0f);
    const std::vector<GameEventType> flow = {GameEventType::OnGameInitialized,
                                             GameEventType::OnPrepareNewGame, GameEventType::OnGamePrepared,
                                             GameEventType::OnGameStart};
    // Guards the begin() + 4 below. Only the first four events are compared, so later ones may
    // follow.
    ASSERT_GE(seen.size(), flow.size());
    EXPECT_EQ(std::vector<GameEventType>(seen.begin(), seen.begin() + 4), flow);
    EXPECT_GT(TimeOf(GameEventType::OnPrepareNewGame),
              TimeOf(GameEventType::OnGameInitialized)); // after the fade
    EXPECT_GE(TimeOf(GameEventType::OnGameStart) - TimeOf(GameEventType::OnPrepareNewGame),
              0.5f); // the zoom-in
    EXPECT_TRUE(Log::Contains(" PROGRESSION: Procedural,   user level: 0", LogLevel::Info));
    EXPECT_EQ(engine.activeSceneName(), "Night_01");
    LevelController* lc = LevelManager::Instance()->GetLevelController();
    ASSERT_NE(lc, nullptr);
    EXPECT_TRUE(lc->inGame());
    // The first battle opens with the bow lesson; its waves wait for it.
    EXPECT_EQ(TutorialController::CurrentStage(), TutorialStage::LearningBow);
    EXPECT_EQ(lc->currentWave(), 0);
}

TEST_F(StartupScenario, ReturningPlayerGetsTheMenuFadeAndNoBattle) {
    // A player who has won three levels.
    BackendCore::User user;
    // A player who is not new, with unlocked levels, is what leads to the menu instead of the
    // first battle.
    user.lastUnlockedLevel = 3;
    user.isNew = false;
    user.inventory.currentHeroId = "archer";
    // Written through the game's own save format under the key the backend reads, so the test goes
    // through real loading.
    SettingsStore::Main().SetString("PLAYER_SAVE", BackendCore::SaveFormat::Write(user));
    Start();
    // About three seconds for the backend and three more for the fade, or for a battle to start by
    // mistake.
    engine.RunSeconds(6.0f);
    // The whole list is compared, so a single OnPrepareNewGame would fail the test.
    EXPECT_EQ(seen, (std::vector<GameEventType>{GameEventType::OnGameInitialized}));
    ASSERT_NE(GameData::User(), nullptr);
    EXPECT_EQ(GameData::User()->lastUnlockedLevel, 3);
    // The fade has shown the menu.
    auto* ui = Veltrano::BaseUiController::Instance();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->CurrentPanel(), nullptr);
    EXPECT_EQ(ui->CurrentPanel()->panelId(), "Menu");
    // A started battle would have switched to its own scene, as the new player's does.
    EXPECT_EQ(engine.activeSceneName(), content::kStartScene);
}
