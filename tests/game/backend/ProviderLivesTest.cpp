// Lives: refill arithmetic with its rounding, consuming, and refills for a video or for gems.
#include "BackendFixture.h"

using namespace BackendTest;

namespace {
// Timers are kept in ticks, so the tests multiply their second counts by this.
constexpr Ticks Sec = ticks::PerSecond;
}

// Calls the refill arithmetic directly on LivesData values, without Init() or a request. The
// fixture supplies just the clock and the config.
class LivesArithmeticTest : public BackendFixture {
  protected:
    // Takes the start before the end, while Timer lists its end first; the swap in the braces
    // below is needed.
    LivesData Lives(int current, Ticks start, Ticks end) {
        LivesData l;
        l.current = current;
        l.timer = {end, start};
        return l;
    }
};

// Three lives are missing at 60 seconds each, hence the end at T+180. After 90 seconds one life is
// credited and the count restarts at T+90, so the 30 seconds beyond the full interval are not
// carried into the next life.
TEST_F(LivesArithmeticTest, CreditedLivesRestartTheCount) {
    const Ticks T = clock->Now();
    LivesData l = Lives(3, T, T + 180 * Sec);
    l.RecalculateLiveTimer(T + 90 * Sec, *clock, 60);
    EXPECT_EQ(l.current, 4);
    EXPECT_EQ(l.timer.timerStart, T + 90 * Sec);
    EXPECT_EQ(l.timer.timerEnd, T + 180 * Sec) << "timerEnd is carried over to the second";
    EXPECT_EQ(l.GetTimeToNextEnergyRefill(T + 90 * Sec, 60), 60 * Sec) << "next life at T+150, not T+120";
}

// Elapsed time is rounded to whole seconds before it is divided by the interval: 59.4 becomes 59
// and earns nothing, 59.5 becomes 60 and earns a life, 118.5 becomes 118 and still earns one,
// 119.5 becomes 120 and earns two. A time 30 seconds before the start takes no life away.
TEST_F(LivesArithmeticTest, ElapsedSecondsRoundHalfToEven) {
    const Ticks T = clock->Now();
    struct Case {
        double at;
        int lives;
    };
    const Case cases[] = {{59.4, 3}, {59.5, 4}, {60.5, 4}, {118.5, 4}, {119.5, 5}, {120.5, 5}, {-30, 3}};
    for (const auto& c : cases) {
        // A fresh value for each case, because crediting a life moves timerStart and would shift
        // the next case.
        LivesData l = Lives(3, T, T + 180 * Sec);
        l.RecalculateLiveTimer(T + ticks::FromSeconds(c.at), *clock, 60);
        EXPECT_EQ(l.current, c.lives) << c.at;
    }
}

// An hour is worth 60 lives, but the count stops at 6. A full count has no running timer and
// reports 0 as the time to the next life.
TEST_F(LivesArithmeticTest, FillingUpClearsTheTimer) {
    const Ticks T = clock->Now();
    LivesData l = Lives(5, T, T + 60 * Sec);
    l.RecalculateLiveTimer(T + 3600 * Sec, *clock, 60);
    EXPECT_EQ(l.current, 6);
    EXPECT_EQ(l.timer, Timer{});
    EXPECT_EQ(l.GetTimeToNextEnergyRefill(T, 60), 0);
}

// The time passed in is 0, yet the timer starts at the clock's own time. Two missing lives give an
// end 120 seconds later. A default LivesData is already full, so no timer starts for it.
TEST_F(LivesArithmeticTest, StoppedTimerStartsFromTheDeviceClock) {
    LivesData l;
    l.current = 4;
    l.RecalculateLiveTimer(0, *clock, 60);
    EXPECT_EQ(l.timer.timerStart, clock->Now());
    EXPECT_EQ(l.timer.timerEnd, clock->Now() + 120 * Sec);
    LivesData full;
    full.RecalculateLiveTimer(clock->Now(), *clock, 60);
    EXPECT_EQ(full.timer, Timer{});
}

// Uses the extremes of the tick range. The huge elapsed time must fill the lives to 6 and no
// further, and a start far in the future must credit nothing and leave a positive wait. A refill
// long overdue must give a negative wait and not wrap round to a positive one.
TEST_F(LivesArithmeticTest, HostileTimesDoNotOverflow) {
    LivesData l = Lives(0, 1, ticks::Max);
    l.RecalculateLiveTimer(ticks::Max, *clock, 1);
    EXPECT_EQ(l.current, 6);
    LivesData back = Lives(2, ticks::Max, ticks::Max);
    back.RecalculateLiveTimer(0, *clock, 60);
    EXPECT_EQ(back.current, 2);
    EXPECT_GT(back.GetTimeToNextEnergyRefill(0, 60), 0);
    EXPECT_LT(Lives(2, 1, 2).GetTimeToNextEnergyRefill(ticks::Max, 60), 0);
}

// These overloads take no interval and use the configured 30 seconds. One life is credited at
// T+30, so at T+40 the next is 20 seconds away.
TEST_F(LivesArithmeticTest, GameCopyUsesTheConfiguredIntervalAndClock) {
    config->liveRefillTimeInSeconds = 30;
    const Ticks T = clock->Now();
    LivesData l = Lives(3, T, T + 90 * Sec);
    l.RecalculateLiveTimer(T + 30 * Sec);
    EXPECT_EQ(l.current, 4);
    EXPECT_EQ(l.GetTimeToNextEnergyRefill(T + 40 * Sec), 20 * Sec);
}

using ProviderLivesTest = BackendFixture;

// Taking a life from a full six starts a timer for the one missing life, 60 seconds long.
TEST_F(ProviderLivesTest, ConsumeStartsTheTimerAndFailsAtZero) {
    Init();
    const Ticks T = clock->Now();
    auto r = Ask<ConsumeLiveResponse>([&](auto cb) { provider->ConsumeLive(cb); });
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.lives, 5);
    EXPECT_EQ(r.totalLives, 6);
    EXPECT_EQ(r.serverTime, T);
    EXPECT_EQ(r.liveTimer, (Timer{T + 60 * Sec, T}));

    // No lives, with the refill timer stopped or running: a failure that saves nothing.
    for (Timer timer : {Timer{}, Timer{clock->Now() + 360 * Sec, clock->Now()}}) {
        Edit([&](User& u) {
            u.userLives.current = 0;
            u.userLives.timer = timer;
        });
        // Compares the raw saved text, so a write of any changed field would show. In the stopped
        // case the answer carries a running timer that must not reach the save.
        const std::string stored = store.GetString("PLAYER_SAVE");
        auto zero = Ask<ConsumeLiveResponse>([&](auto cb) { provider->ConsumeLive(cb); });
        EXPECT_FALSE(zero.success);
        EXPECT_EQ(zero.lives, 0);
        EXPECT_EQ(zero.totalLives, 6);
        EXPECT_TRUE(zero.liveTimer.IsRunning());
        EXPECT_EQ(store.GetString("PLAYER_SAVE"), stored);
    }
}

// A video gives two lives, capped at six: 5 becomes 6 and the timer is cleared, 1 becomes 3. With
// full lives the request is refused.
TEST_F(ProviderLivesTest, VideoRefill) {
    Init();
    Edit([&](User& u) {
        u.userLives.current = 5;
        u.userLives.timer = {clock->Now() + 60 * Sec, clock->Now()};
    });
    auto r = Ask<RefillLivesResponse>([&](auto cb) { provider->RefillLivesForVideo(cb); });
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.currentLives, 6);
    EXPECT_EQ(r.maxLives, 6);
    EXPECT_EQ(r.timer, Timer{});

    // Since this refill doesn't reach the maximum, the timer must come back exactly as it was set
    // here.
    const Timer running{clock->Now() + 300 * Sec, clock->Now()};
    Edit([&](User& u) {
        u.userLives.current = 1;
        u.userLives.timer = running;
    });
    auto one = Ask<RefillLivesResponse>([&](auto cb) { provider->RefillLivesForVideo(cb); });
    EXPECT_EQ(one.currentLives, 3);
    EXPECT_EQ(one.timer, running);

    Edit([](User& u) { u.userLives = LivesData{}; });
    EXPECT_FALSE(Ask<RefillLivesResponse>([&](auto cb) { provider->RefillLivesForVideo(cb); }).success);
}

// Filling up costs 10 gems whether or not a single life is missing is not tested; here four are.
// Full lives are refused before any gems are taken, 9 gems are too few, and exactly 10 are enough
// and leave 0.
TEST_F(ProviderLivesTest, GemRefill) {
    Init();
    Edit([](User& u) { u.wallet.hardCurrency = 10; });
    auto full = Ask<RefillLivesResponse>([&](auto cb) { provider->RefillAllLives(cb); });
    EXPECT_FALSE(full.success) << "lives are full";
    EXPECT_EQ(full.hardCurrency, 10);

    Edit([&](User& u) {
        u.userLives.current = 2;
        u.userLives.timer = {clock->Now() + 240 * Sec, clock->Now()};
        u.wallet.hardCurrency = 9;
    });
    auto poor = Ask<RefillLivesResponse>([&](auto cb) { provider->RefillAllLives(cb); });
    EXPECT_FALSE(poor.success);
    EXPECT_EQ(poor.hardCurrency, 9);
    EXPECT_EQ(poor.currentLives, 2);

    Edit([](User& u) { u.wallet.hardCurrency = 10; });
    auto paid = Ask<RefillLivesResponse>([&](auto cb) { provider->RefillAllLives(cb); });
    EXPECT_TRUE(paid.success);
    EXPECT_EQ(paid.hardCurrency, 0);
    EXPECT_EQ(paid.currentLives, 6);
    EXPECT_EQ(paid.timer, Timer{});
}

// The clock is moved first, so the answer must follow the current time and not the time at set-up.
TEST_F(ProviderLivesTest, ServerTimeIsTheDeviceClock) {
    clock->AdvanceSeconds(1234);
    auto r = Ask<GetServerTimeResponse>([&](auto cb) { provider->GetServerTime(cb); });
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.serverTime, clock->Now());
}
