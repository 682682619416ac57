/*
 * Runs the camera's shakes and animations in a small engine with fixed frames and compares
 * position, animator state and game events at chosen times. The shake moves the camera's local
 * position, while the animator and the controller sit on the rig above it. GameManager calls set
 * the animations off, and the event at the end of ZoomIn calls back into the controller, which
 * leads to the start of the battle. GameManager's statics are reset before and after each test,
 * since they outlive the engine.
 */
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "game/core/CameraController.h"
#include "game/core/GameManager.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {
struct CameraGameManager : GameManager {
    void Start() override {}
};
} // namespace

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::ResetStatics();
        engine.AddSystem<AnimationSystem>();
        gm = GameObject::Create("GameManager")->AddComponent<CameraGameManager>();
        GameObject* rig = GameObject::Create("Rig");
        anim = rig->AddComponent<Animator>();
        anim->AddState("ZoomIn", 1.0f, false);
        anim->AddState("GameWin", 1.0f, false);
        anim->AddState("GameFail", 1.0f, false);
        GameObject* cam = GameObject::Create("Camera", rig->transform());
        cam->transform()->SetLocalPosition(Vector3(1, 2, -10));
        shake = cam->AddComponent<CameraShake>();
        controller = rig->AddComponent<CameraController>();
        controller->cameraShake = shake;
        Ref<CameraController> ref = controller;
        anim->AddEvent("ZoomIn", 1.0f, [ref] { ref->OnInGamePosition(); });
        sub = GameManager::onGameEvent.Subscribe([this](GameEventType e) { seen.push_back(e); });
        engine.Tick(1.0f / 60);
    }
    void TearDown() override {
        sub.Reset();
        GameManager::ResetStatics();
    }
    Vector3 CameraPos() const { return shake->transform()->localPosition(); }
    std::string State() const { return std::string(anim->GetCurrentAnimatorStateInfo(0).name); }

    Engine engine;
    GameManager* gm = nullptr;
    Animator* anim = nullptr;
    CameraShake* shake = nullptr;
    CameraController* controller = nullptr;
    Subscription sub;
    std::vector<GameEventType> seen;
};

TEST_F(CameraTest, VeryHeavyShakeStaysInItsBoundsAndRestoresExactly) {
    controller->Shake(ShakeType::VeryHeavy);
    float maxOffset = 0.0f;
    for (int i = 0; i < 23; ++i) { // 0.38 s
        engine.Tick(1.0f / 60);
        const Vector3 d = CameraPos() - Vector3(1, 2, -10);
        maxOffset = std::max({maxOffset, std::fabs(d.x), std::fabs(d.y)});
        EXPECT_EQ(d.z, 0.0f);
    }
    EXPECT_GT(maxOffset, 0.0f);
    EXPECT_LE(maxOffset, 0.15f + 1e-6f);
    engine.RunFrames(3);
    EXPECT_EQ(CameraPos(), Vector3(1, 2, -10));
}

// A second shake that took the shifted camera as its home would leave it off centre for good; with
// three overlapping it still has to come back to exactly (1, 2, -10).
TEST_F(CameraTest, OverlappingShakesLeaveTheStartPosition) {
    controller->Shake(ShakeType::Heavy);
    engine.RunFrames(4);
    controller->Shake(ShakeType::Light);
    shake->ShakeBig();
    engine.RunFrames(40);
    EXPECT_EQ(CameraPos(), Vector3(1, 2, -10));
}

TEST_F(CameraTest, ZoomInAfterHalfASecondStartsTheBattleOnItsEvent) {
    gm->PrepareGame();
    // The zoom begins between 0.45 and 0.55 s after PrepareGame and lasts 1 s, so at 1.6 s its end
    // event has come, once.
    engine.RunSeconds(0.45f);
    EXPECT_NE(State(), "ZoomIn");
    engine.RunSeconds(0.1f);
    EXPECT_EQ(State(), "ZoomIn");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), GameEventType::OnGameStart), 0);
    engine.RunSeconds(1.05f);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), GameEventType::OnGameStart), 1);
}

TEST_F(CameraTest, WinShakesAtOnceAndPlaysItsAnimationLater) {
    gm->GameWin();
    engine.Tick(1.0f / 60);
    EXPECT_NE(CameraPos(), Vector3(1, 2, -10));
    engine.RunSeconds(0.4f);
    EXPECT_NE(State(), "GameWin");
    engine.RunSeconds(0.15f);
    EXPECT_EQ(State(), "GameWin");
    gm->GameOver();
    // GameOver comes while GameWin is showing; its own animation waits between 1.4 and 1.55 s,
    // longer than the roughly half second of a win.
    engine.RunSeconds(1.4f);
    EXPECT_EQ(State(), "GameWin");
    engine.RunSeconds(0.15f);
    EXPECT_EQ(State(), "GameFail");
}
