// The simulated server clock: one second per repeating call on game time, reset by provider times.
#include "BackendFixture.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "game/backend/ServerTimeSimulator.h"

using namespace BackendTest;

// Drives the simulator component with a real engine while the fixture's manual clock plays the
// device's time, so the two can be moved apart. Ticks of game time advance the simulated clock and
// raise an event that the tests collect, and an answer from the provider sets it to the manual
// clock. The simulator's state is static: it is reset before the test subscribes and creates the
// component, and again before the fixture is taken down.
class ServerTimeSimulatorTest : public BackendFixture {
  protected:
    void SetUp() override {
        BackendFixture::SetUp();
        ServerTimeSimulator::ResetForTests();
        _sub = ServerTimeSimulator::onSimulatedServerTimeUpdated.Subscribe(
            [this](Ticks t) { raised.push_back(t); });
        simulator = engine.CreateObject("ServerTimeSimulator", nullptr)->AddComponent<ServerTimeSimulator>();
    }
    void TearDown() override {
        ServerTimeSimulator::ResetForTests();
        BackendFixture::TearDown();
    }

    engine::Engine engine;
    ServerTimeSimulator* simulator = nullptr;
    std::vector<Ticks> raised;

  private:
    engine::Subscription _sub;
};

TEST_F(ServerTimeSimulatorTest, AdvancesOneSecondPerCallWhateverTheDeviceClockDoes) {
    const Ticks start = clock->Now();
    engine.Tick(1 / 60.f);
    ASSERT_EQ(raised.size(), 1u) << "the first call comes at once";
    EXPECT_EQ(raised[0], start + ticks::PerSecond);
    clock->AdvanceSeconds(3600);
    engine.RunSeconds(3.0f);
    // One call from the first tick and three from the three seconds make four. The hour added to
    // the device clock leaves no trace.
    ASSERT_EQ(raised.size(), 4u);
    EXPECT_EQ(ServerTimeSimulator::ServerTime(), start + 4 * ticks::PerSecond);
    EXPECT_EQ(ServerTimeSimulator::Instance(), simulator);
}

TEST_F(ServerTimeSimulatorTest, ProviderTimesResetItAndPauseStopsIt) {
    engine.Tick(1 / 60.f);
    GameData::InitializeGameData(BackendProviderType::LocalSave, config);
    EXPECT_EQ(ServerTimeSimulator::ServerTime(), clock->Now());
    // With a scale of 0 the five seconds bring no game time, so no repeating call falls due. The
    // scale is global, so it is set back afterwards.
    engine::Time::SetTimeScale(0.0f);
    engine.RunSeconds(5.0f);
    EXPECT_EQ(ServerTimeSimulator::ServerTime(), clock->Now()) << "the clock stands still while paused";
    engine::Time::SetTimeScale(1.0f);

    clock->AdvanceSeconds(600);
    simulator->OnApplicationPause(true);
    // Going into pause asks for nothing, so the simulated time is still 600 seconds behind.
    EXPECT_NE(ServerTimeSimulator::ServerTime(), clock->Now());
    simulator->OnApplicationPause(false);
    EXPECT_EQ(ServerTimeSimulator::ServerTime(), clock->Now()) << "a resume asks the provider for its time";

    // The platform's notice of a return from the background does the same.
    clock->AdvanceSeconds(300);
    engine.applicationPaused.Invoke(true);
    engine.applicationPaused.Invoke(false);
    EXPECT_EQ(ServerTimeSimulator::ServerTime(), clock->Now());
}

TEST_F(ServerTimeSimulatorTest, DestroyedSimulatorNoLongerListens) {
    engine::Destroy(simulator->gameObject());
    // A tick passes before the handlers are counted, so a removal put off to the end of the frame
    // is done by then.
    engine.Tick(1 / 60.f);
    EXPECT_EQ(GameData::onServerTimeUpdated.HandlerCount(), 0u);
}
