/*
 * Checks that the GameManager's calls raise the right events in order, that pausing changes the
 * time scale after its event, and that singletons and delayed calls survive or end with their
 * objects. The fixture records each event together with the time scale at that moment. Manager
 * events and the vibration device are static, so both are reset around each test.
 */
#include "engine/core/Engine.h"
#include "game/core/GameManager.h"
#include "game/core/LateInvoker.h"
#include "game/core/VibrationDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace engine;

class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::ResetStatics();
        auto device = std::make_unique<Veltrano::RecordingVibrationDevice>();
        // The device is handed over to VibrationDevice on the next line; this plain pointer stays
        // for reading the recorded pulses until TearDown installs null.
        vibration = device.get();
        Veltrano::VibrationDevice::Install(std::move(device));
        gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
        sub = GameManager::onGameEvent.Subscribe([this](GameEventType e) {
            events.push_back(e);
            // Read inside the handler, because the order of event and scale change cannot be told
            // afterwards.
            scales.push_back(Time::timeScale());
        });
    }
    void TearDown() override {
        sub.Reset();
        GameManager::ResetStatics();
        Veltrano::VibrationDevice::Install(nullptr);
    }
    Engine engine;
    GameManager* gm = nullptr;
    Veltrano::RecordingVibrationDevice* vibration = nullptr;
    Subscription sub;
    std::vector<GameEventType> events;
    std::vector<float> scales;
};

TEST_F(GameManagerTest, CreationKeepsObjectSetsFrameRateAndVibratesOnce) {
    EXPECT_TRUE(gm->gameObject()->persistent());
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_EQ(vibration->pulses, (std::vector<long>{-1}));
}

TEST_F(GameManagerTest, EachOperationRaisesItsEvent) {
    gm->PrepareGame();
    gm->OnGamePrepared();
    gm->OnCameraInGamePosition();
    gm->GameWin();
    gm->GameWin();
    gm->GameOver();
    gm->CancelGameAndLoadMenu();
    // Nine calls give eight events: a failed initialization raises nothing, while a repeated win
    // raises its event again.
    gm->OnInitializeGameResult(false);
    gm->OnInitializeGameResult(true);
    EXPECT_EQ(events, (std::vector<GameEventType>{GameEventType::OnPrepareNewGame, GameEventType::OnGamePrepared,
                                                  GameEventType::OnGameStart, GameEventType::OnGameWin,
                                                  GameEventType::OnGameWin, GameEventType::OnGameFail,
                                                  GameEventType::OnGameCancel, GameEventType::OnGameInitialized}));
}

TEST_F(GameManagerTest, PauseObserversSeeScaleOneAndScaleChangesAfter) {
    gm->Pause();
    // Observers of the pause still see scale 1, and observers of the resume still see 0. A resume
    // without a pause raises its event all the same and leaves the scale at 1.
    EXPECT_EQ(scales.back(), 1.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    gm->Resume();
    EXPECT_EQ(scales.back(), 0.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    gm->Resume(); // without a pause
    EXPECT_EQ(events.back(), GameEventType::OnResume);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameManagerTest, SelfUnsubscribingHandlerGetsThatEventOnly) {
    int calls = 0;
    Subscription self;
    self = GameManager::onGameEvent.Subscribe([&](GameEventType) {
        ++calls;
        // The handler drops its own subscription while the event is being delivered, so delivery
        // must cope with its list changing underneath it.
        self.Reset();
    });
    gm->GameWin();
    gm->GameWin();
    EXPECT_EQ(calls, 1);
}

namespace {
struct BattleThing : Veltrano::Singleton<BattleThing> {
    int id = 0;
};
} // namespace

TEST_F(GameManagerTest, SingletonFoundAgainAfterItsObjectIsReplaced) {
    // The instance is static and could be left from earlier, so it is cleared first to make the
    // lookup fail and log once.
    BattleThing::ResetInstance();
    Log::ClearCaptured();
    EXPECT_EQ(BattleThing::Instance(), nullptr);
    EXPECT_EQ(Log::Count("Can't find object of type: (anonymous namespace)::BattleThing"), 1);
    GameObject* first = GameObject::Create("first");
    first->AddComponent<BattleThing>()->id = 1;
    EXPECT_EQ(BattleThing::Instance()->id, 1);
    // The destroyed object had been found before. After a frame has run, the next lookup must give
    // up the remembered instance and find the new one, with id 2.
    Destroy(first);
    engine.Tick(0.016f);
    GameObject::Create("second")->AddComponent<BattleThing>()->id = 2;
    EXPECT_EQ(BattleThing::Instance()->id, 2);
    EXPECT_EQ(GameManager::Instance(), gm);
}

TEST_F(GameManagerTest, LateInvokerWaitsOnGameTimeAndDropsWithItsObject) {
    GameObject* go = GameObject::Create("LateInvoker");
    go->AddComponent<LateInvoker>();
    ASSERT_NE(LateInvoker::instance(), nullptr);
    std::vector<int> fired;
    // The longer delay is queued first, so the result {1, 2} shows that calls fire by their due
    // time and not by the order they were added. The null action must be accepted without harm.
    LateInvoker::instance()->Invoke(0.3f, [&] { fired.push_back(2); });
    LateInvoker::instance()->Invoke(0.1f, [&] { fired.push_back(1); });
    LateInvoker::instance()->Invoke(0.1f, nullptr);
    gm->Pause();
    engine.RunFrames(60);
    EXPECT_TRUE(fired.empty());
    gm->Resume();
    engine.RunFrames(30);
    EXPECT_EQ(fired, (std::vector<int>{1, 2}));
    // The third action is still waiting when its object is destroyed. It must not fire later, so
    // the count stays at 2.
    LateInvoker::instance()->Invoke(0.1f, [&] { fired.push_back(3); });
    Destroy(go);
    engine.RunFrames(30);
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_EQ(LateInvoker::instance(), nullptr);
}
