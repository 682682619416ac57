// The ad components against a scripted advertising service: start-up retries, reload delays,
// placements and which completions reach the caller.
#include "FakeServices.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "game/services/AdsInitializer.h"
#include "game/services/AdsInterstitial.h"
#include "game/services/AdsRewarded.h"
#include "game/services/PlatformServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace services_test {

using engine::Log;
using engine::Time;

// These tests drive the interstitial and rewarded components, both on one object, and read back
// from a fake service which loads they asked for and when. Ready() starts the service. The tests
// then report load and show results, either straight to a component or through the listeners the
// fake holds in ads->show and ads->loaders, and step the engine to see when the next load comes.
// The service, the initializer and the two components keep static state, so the constructor clears
// it and installs the fake before it adds any component.
class AdsTest : public ::testing::Test {
  protected:
    AdsTest() {
        Log::ClearCaptured();
        AdsInitializer::ResetForTests();
        AdsInterstitial::ResetInstance();
        AdsRewarded::ResetInstance();
        PlatformServices::SetAds(ads);
        go = engine.CreateObject("Ads", nullptr);
        interstitial = go->AddComponent<AdsInterstitial>();
        rewarded = go->AddComponent<AdsRewarded>();
    }
    ~AdsTest() override {
        // A frame runs after Destroy and before the resets, so teardown work left for the next
        // frame still finds the fake service in place.
        engine::Destroy(go);
        engine.Tick(1 / 60.f);
        PlatformServices::ResetForTests();
        AdsInitializer::ResetForTests();
    }
    // Starts the service for both components and lets every load land.
    void Ready() {
        // autoInit scripts the fake's answer to a start: 1 is a success, and the tests below use
        // -1 for a failure.
        ads->autoInit = 1;
        go->AddComponent<AdsInitializer>();
        engine.RunFrames(2);
    }
    // Loads of a placement after t0, rounded to the frame.
    std::vector<double> LoadsOf(const std::string& placement, double after) const {
        std::vector<double> out;
        // The comparison is strict, so a load made at exactly `after` is not counted. The times
        // returned are seconds since `after`, not engine time.
        for (const auto& c : ads->calls)
            if (c.what == "load" && c.placement == placement && c.at > after) out.push_back(c.at - after);
        return out;
    }

    // Declared first, so the engine outlives every other member when the fixture is taken down.
    engine::Engine engine;
    std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
    engine::GameObject* go = nullptr;
    AdsInterstitial* interstitial = nullptr;
    AdsRewarded* rewarded = nullptr;
};

TEST_F(AdsTest, AFailingStartIsTriedFiveMoreTimesFiveSecondsApartThenGivenUp) {
    ads->autoInit = -1;
    int failures = 0;
    auto sub = AdsInitializer::onInitialized.Subscribe([&](bool ok) { failures += ok ? 0 : 1; });
    auto* init = go->AddComponent<AdsInitializer>();
    // The attempts fall at about 0, 5, 10, 15, 20 and 25 s. The 35 s that are left would show a
    // retry too many.
    engine.RunSeconds(60.0f);
    const std::vector<double> times = ads->Times("init");
    ASSERT_EQ(times.size(), 6u) << "one start and five retries, never a sixth";
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 5.0, 0.05);
    // Listeners hear of each failed attempt, not just of the final giving up.
    EXPECT_EQ(failures, 6);
    EXPECT_EQ(Log::Count("InitializeAds", engine::LogLevel::Info), 6);
    EXPECT_TRUE(Log::Contains("Ads initialization failed: INTERNAL_ERROR - offline"));
    EXPECT_EQ(init->retryCounter(), 0);
    EXPECT_EQ(init->gameId(), init->_androidGameId);
    EXPECT_FALSE(interstitial->IsAdAvailable);
    EXPECT_EQ(ads->Count("load"), 0) << "a failed start loads nothing";
}

TEST_F(AdsTest, AStartThatSucceedsAfterAFailureLoadsBothAds) {
    ads->autoInit = -1;
    go->AddComponent<AdsInitializer>();
    engine.Tick(1 / 60.f);
    // The first attempt has failed by now, so only the answer to the retry changes. The retry
    // comes five seconds after the failure, and 5.1 s leaves it a few frames to spare.
    ads->autoInit = 1;
    engine.RunSeconds(5.1f);
    EXPECT_EQ(ads->Count("init"), 2);
    EXPECT_EQ(LoadsOf("Interstitial_Android", 0).size(), 1u);
    EXPECT_EQ(LoadsOf("Rewarded_Android", 0).size(), 1u);
    EXPECT_TRUE(Log::Contains("Ads initialization complete.", engine::LogLevel::Info));
}

// What ends a show or a load, and when the interstitial loads next.
TEST_F(AdsTest, InterstitialReloadsThirtySecondsAfterAShowAndFifteenAfterAFailure) {
    struct Case {
        const char* what;
        // Seconds from the result to the next load, and how often the ShowAd callback runs. A
        // failed load has no show behind it, so nobody is called.
        double reload;
        int completions;
    };
    const Case cases[] = {
        {"completed", 30.0, 1}, {"skipped", 30.0, 1}, {"show failed", 15.0, 1}, {"load failed", 15.0, 0}};
    Ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The load is reported by hand, so each case starts with an ad ready whatever the case
        // before it left behind.
        interstitial->OnAdsAdLoaded("Interstitial_Android");
        ASSERT_TRUE(interstitial->IsAdAvailable);
        int completions = 0;
        const std::string what = c.what;
        if (what != "load failed") {
            interstitial->ShowAd([&] { ++completions; });
            EXPECT_FALSE(interstitial->IsAdAvailable) << "a requested show is no longer available";
        }
        // Taken after the show request and just before the result, because the wait counts from
        // the result.
        const double t0 = Time::timeAsDouble();
        if (what == "completed")
            ads->show->OnAdsShowComplete("Interstitial_Android", AdsShowCompletionState::Completed);
        // The placement is a foreign one on purpose: the interstitial ends its show on any
        // completion, where the rewarded ad checks the placement.
        if (what == "skipped") ads->show->OnAdsShowComplete("other", AdsShowCompletionState::Skipped);
        if (what == "show failed")
            ads->show->OnAdsShowFailure("Interstitial_Android", AdsShowError::NotReady, "gone");
        if (what == "load failed")
            interstitial->OnAdsFailedToLoad("Interstitial_Android", AdsLoadError::NoFill, "none");
        EXPECT_FALSE(interstitial->IsAdAvailable);
        EXPECT_EQ(completions, c.completions);
        // The load is pinned from both sides. For a 30 s wait nothing may come by 29.8 s, and
        // exactly one load must have come by 30.2 s.
        engine.RunSeconds(static_cast<float>(c.reload) - 0.2f);
        EXPECT_TRUE(LoadsOf("Interstitial_Android", t0).empty()) << "loaded again too early";
        engine.RunSeconds(0.4f);
        const auto loads = LoadsOf("Interstitial_Android", t0);
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_NEAR(loads[0], c.reload, 0.05);
        EXPECT_EQ(completions, c.completions) << "the callback runs once per report";
    }
}

TEST_F(AdsTest, EachRescheduleReplacesThePendingLoad) {
    Ready();
    ads->loaders["Interstitial_Android"]->OnAdsFailedToLoad("Interstitial_Android", AdsLoadError::NoFill,
                                                            "none");
    engine.RunSeconds(10.0f);
    const double t0 = Time::timeAsDouble();
    ads->loaders["Interstitial_Android"]->OnAdsFailedToLoad("Interstitial_Android", AdsLoadError::NoFill,
                                                            "none");
    engine.RunSeconds(16.0f);
    // Measured from the first failure, whose own retry would come at 15 s. The second failure, at
    // 10 s, moves it to 10 + 15 = 25 s. Had both timers survived, two loads would be found here.
    const auto loads = LoadsOf("Interstitial_Android", t0 - 10.0);
    ASSERT_EQ(loads.size(), 1u) << "only the later failure's retry runs";
    EXPECT_NEAR(loads[0], 25.0, 0.05);
}

TEST_F(AdsTest, EachLoaderTakesOnlyItsOwnPlacement) {
    Ready();
    interstitial->OnAdsAdLoaded("Rewarded_Android");
    EXPECT_FALSE(interstitial->IsAdAvailable) << "another placement's ad is not this one";
    interstitial->OnAdsAdLoaded("Interstitial_Android");
    EXPECT_TRUE(interstitial->IsAdAvailable);
    rewarded->OnAdsAdLoaded("Interstitial_Android");
    // The same kind of ad under the other platform's placement is refused too.
    rewarded->OnAdsAdLoaded("Rewarded_iOS");
    EXPECT_FALSE(rewarded->IsAdAvailable) << "another placement's ad is not this one";
    rewarded->OnAdsAdLoaded("Rewarded_Android");
    EXPECT_TRUE(rewarded->IsAdAvailable);
}

// Only a video watched to the end on this placement calls back with true; a failed show calls back
// with false; skips call nothing.
TEST_F(AdsTest, RewardedCallsBackOnlyForAFinishedVideoOrAFailedShow) {
    struct Case {
        const char* what;
        const char* placement;
        AdsShowCompletionState state;
        std::vector<bool> calls;
        double reload; // seconds to the next load
    };
    const Case cases[] = {
        {"skipped", "Rewarded_Android", AdsShowCompletionState::Skipped, {}, 20.0},
        {"unknown", "Rewarded_Android", AdsShowCompletionState::Unknown, {}, 20.0},
        {"other placement", "Rewarded_iOS", AdsShowCompletionState::Completed, {}, -1.0},
        {"completed", "Rewarded_Android", AdsShowCompletionState::Completed, {true}, 0.0},
    };
    Ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rewarded->OnAdsAdLoaded("Rewarded_Android");
        std::vector<bool> calls;
        rewarded->ShowAd([&](bool ok) { calls.push_back(ok); });
        EXPECT_FALSE(rewarded->IsAdAvailable);
        // LoadsOf leaves out loads at exactly its start time, and the load after a finished video
        // comes in this same instant. Stepping back a millisecond lets it count.
        const double t0 = Time::timeAsDouble() - 0.001;
        ads->show->OnAdsShowComplete(c.placement, c.state);
        EXPECT_EQ(calls, c.calls);
        // Zero expects a load at once and a positive value expects one after that wait. The -1 of
        // the foreign placement takes neither branch, so that case checks only the callbacks.
        if (c.reload == 0.0) {
            EXPECT_EQ(LoadsOf("Rewarded_Android", t0).size(), 1u) << "the next video loads at once";
        } else if (c.reload > 0.0) {
            EXPECT_TRUE(LoadsOf("Rewarded_Android", t0).empty());
            engine.RunSeconds(static_cast<float>(c.reload) + 0.1f);
            EXPECT_EQ(LoadsOf("Rewarded_Android", t0).size(), 1u) << "a used-up video is fetched again";
        }
        // This outlasts the 20 s reload wait, so a late second callback would show up here and not
        // in the next case.
        engine.RunSeconds(25.0f);
        EXPECT_EQ(calls, c.calls);
    }

    rewarded->OnAdsAdLoaded("Rewarded_Android");
    std::vector<bool> calls;
    rewarded->ShowAd([&](bool ok) { calls.push_back(ok); });
    const double t0 = Time::timeAsDouble();
    // A failed show answers the caller at once, then waits the same 20 s as a skipped one: no load
    // by 19.8 s, one by 20.2 s.
    ads->show->OnAdsShowFailure("Rewarded_Android", AdsShowError::VideoPlayerError, "broken");
    EXPECT_EQ(calls, std::vector<bool>{false});
    engine.RunSeconds(19.8f);
    EXPECT_TRUE(LoadsOf("Rewarded_Android", t0).empty());
    engine.RunSeconds(0.4f);
    EXPECT_EQ(LoadsOf("Rewarded_Android", t0).size(), 1u);
}

TEST_F(AdsTest, WithoutAServiceNothingIsEverAvailableAndShowsEndAtOnce) {
    // The components were added while the fake was installed. The service is taken away before the
    // initializer is added, so no start can reach the fake.
    PlatformServices::SetAds(nullptr);
    go->AddComponent<AdsInitializer>();
    engine.RunSeconds(1.0f);
    EXPECT_TRUE(Log::Contains("Ads: no advertising service on this platform", engine::LogLevel::Info));
    int interstitialDone = 0;
    std::vector<bool> rewardedDone;
    interstitial->ShowAd([&] { ++interstitialDone; });
    rewarded->ShowAd([&](bool ok) { rewardedDone.push_back(ok); });
    // No frame runs between the ShowAd calls and these checks, so both callbacks must run inside
    // ShowAd itself. A caller that waits for one is never left hanging.
    EXPECT_EQ(interstitialDone, 1);
    EXPECT_EQ(rewardedDone, std::vector<bool>{false});
    EXPECT_FALSE(interstitial->IsAdAvailable);
    EXPECT_FALSE(rewarded->IsAdAvailable);
}

} // namespace services_test

namespace services_test {
// A rewarded video that failed to load is asked for again after its wait, and again after each
// further failure, so the button comes back once the network does.
TEST_F(AdsTest, RewardedRetriesEveryFailedLoad) {
    Ready();
    // One round would also pass if only the first failure were retried. The later rounds prove
    // that each failure starts a new wait.
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        // A fresh start time per round keeps the loads of earlier rounds out of the count.
        const double t0 = Time::timeAsDouble();
        rewarded->OnAdsFailedToLoad("Rewarded_Android", AdsLoadError::NoFill, "none");
        EXPECT_FALSE(rewarded->IsAdAvailable);
        engine.RunSeconds(AdsRewarded::RELOAD_AFTER_FAILURE - 0.2f);
        EXPECT_TRUE(LoadsOf("Rewarded_Android", t0).empty()) << "asked again too early";
        engine.RunSeconds(0.4f);
        const auto loads = LoadsOf("Rewarded_Android", t0);
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_NEAR(loads[0], AdsRewarded::RELOAD_AFTER_FAILURE, 0.05);
    }
    rewarded->OnAdsAdLoaded("Rewarded_Android");
    EXPECT_TRUE(rewarded->IsAdAvailable);
}
} // namespace services_test
