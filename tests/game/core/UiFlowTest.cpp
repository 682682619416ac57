/*
 * Drives the interface through GameManager calls and checks which panel is current after given
 * times. The controller switches among six small panels by id, at once, after a wait or under a
 * screen fade, whose action runs when the event at the end of FadeIn calls OnFade. Singletons and
 * statics are reset before the objects are made, because they would otherwise carry over from the
 * test before.
 */
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "game/backend/GameData.h"
#include "game/core/GameManager.h"
#include "game/ui/BasicPanels.h"
#include "game/ui/ScreenFade.h"
#include "game/ui/UIController.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct FlowGameManager : GameManager {
    void Start() override {}
};

// A panel that counts how often it is shown and hidden.
struct CountingPanel : Veltrano::BaseUiPanel {
    std::string id;
    int shows = 0, hides = 0;
    std::string panelId() const override { return id; }
    // Counts the call before passing it on, so a call that changes nothing visible is counted too.
    void Show() override {
        ++shows;
        BaseUiPanel::Show();
    }
    void Hide() override {
        ++hides;
        BaseUiPanel::Hide();
    }
};
} // namespace

class UiFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::ResetStatics();
        Veltrano::BaseUiController::ResetInstance();
        ScreenFade::ResetInstance();
        BackendCore::GameData::ResetForTests();
        engine.AddSystem<AnimationSystem>();
        gm = GameObject::Create("GameManager")->AddComponent<FlowGameManager>();
        {
            // The ids, the panel container and the fade's animator are set after AddComponent, so
            // the scope covers the building and the wiring together.
            Engine::Batch batch(engine);
            GameObject* root = GameObject::Create("Interface");
            GameObject* container = GameObject::Create("Panels", root->transform());
            for (const char* id : {"Empty", "Menu", "InGame", "LevelWin", "LevelFail", "Initializing"}) {
                auto* p = GameObject::Create(id, container->transform())->AddComponent<CountingPanel>();
                p->id = id;
                panels[id] = p;
            }
            ui = root->AddComponent<UIController>();
            ui->panelContainer = container;
            GameObject* fadeObject = GameObject::Create("ScreenFade");
            auto* anim = fadeObject->AddComponent<Animator>();
            anim->AddState("FadeIn", 0.5f, false);
            anim->AddState("FadeOut", 0.5f, false);
            fade = fadeObject->AddComponent<ScreenFade>();
            fade->animator = anim;
            Ref<ScreenFade> ref = fade;
            anim->AddEvent("FadeIn", 1.0f, [ref] { ref->OnFade(); });
        }
    }
    void TearDown() override {
        GameManager::ResetStatics();
        BackendCore::GameData::ResetForTests();
    }
    std::string Current() const { return ui->CurrentPanel() ? ui->CurrentPanel()->panelId() : ""; }

    Engine engine;
    GameManager* gm = nullptr;
    UIController* ui = nullptr;
    ScreenFade* fade = nullptr;
    std::map<std::string, CountingPanel*> panels;
};

TEST_F(UiFlowTest, StartsOnInitializingAndSwitchingToCurrentDoesNothing) {
    EXPECT_EQ(Current(), "Initializing");
    CountingPanel* init = panels["Initializing"];
    // The panel is already up after set-up, so the counts are compared with these values and not
    // with zero.
    const int shows = init->shows, hides = init->hides;
    ui->SwitchPanel("Initializing");
    EXPECT_EQ(init->shows, shows);
    EXPECT_EQ(init->hides, hides);
    for (auto& [id, p] : panels) EXPECT_EQ(p->gameObject()->activeSelf(), id == "Initializing") << id;
}

TEST_F(UiFlowTest, WinReplacesAPendingFailAndWaitsOnRealTime) {
    gm->GameOver();
    EXPECT_EQ(Current(), "Empty");
    engine.RunSeconds(1.0f);
    // The fail is one second old and still waiting. The win starts its own wait of about two
    // seconds, with Empty still up after 1.9 s and LevelWin there after 2.1; LevelFail is not
    // shown even later, so the old switch is gone.
    gm->GameWin();
    gm->Pause(); // the switch waits on real time
    engine.RunSeconds(1.9f);
    EXPECT_EQ(Current(), "Empty");
    engine.RunSeconds(0.2f);
    EXPECT_EQ(Current(), "LevelWin");
    engine.RunSeconds(2.0f);
    EXPECT_EQ(Current(), "LevelWin");
    EXPECT_EQ(panels["LevelFail"]->shows, 0);
}

TEST_F(UiFlowTest, FlowEventsPickTheirPanels) {
    gm->PrepareGame();
    EXPECT_EQ(Current(), "Empty");
    gm->OnGamePrepared();
    EXPECT_EQ(Current(), "InGame");
    gm->Pause();
    EXPECT_EQ(Current(), "InGame");
    gm->Resume();
    gm->CancelGameAndLoadMenu();
    EXPECT_EQ(Current(), "Menu");
}

TEST_F(UiFlowTest, ReturningPlayerFadesToTheMenuButLevelZeroDoesNot) {
    auto user = std::make_shared<BackendCore::User>();
    user->isNew = false;
    user->lastUnlockedLevel = 0;
    BackendCore::GameData::SetUser(user);
    gm->OnInitializeGameResult(true);
    engine.RunSeconds(1.0f);
    EXPECT_NE(Current(), "Menu");

    user->lastUnlockedLevel = 2;
    gm->OnInitializeGameResult(true);
    EXPECT_EQ(fade->caption(), "");
    // FadeIn lasts 0.5 s and its event sits at the end, so at 0.4 s the menu is not yet there and
    // at 0.6 s it is.
    engine.RunSeconds(0.4f);
    EXPECT_NE(Current(), "Menu");
    engine.RunSeconds(0.2f); // covered: the action switched
    EXPECT_EQ(Current(), "Menu");
    EXPECT_GT(fade->Coverage(), 0.9f);
    engine.RunSeconds(0.6f); // fade-out 0.5 s after covering
    EXPECT_LT(fade->Coverage(), 0.9f);
}

TEST_F(UiFlowTest, FadeKeepsOnePendingActionAndItsCaption) {
    int first = 0, second = 0;
    // A second FadeIn replaces the waiting action and the caption, so just the later action runs.
    // The last argument is false, which leaves the screen covered.
    fade->FadeIn([&] { ++first; }, "LEVEL 1", false);
    fade->FadeIn([&] { ++second; }, "LOADING", false);
    engine.RunSeconds(0.6f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(fade->caption(), "LOADING");
    engine.RunSeconds(1.0f);
    EXPECT_GT(fade->Coverage(), 0.9f); // no auto fade-out
}
