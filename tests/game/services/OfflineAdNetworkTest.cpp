// The desktop ad network: its odds, its answers in game time, and its two screens.
#include "FakeServices.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "game/services/AdScreen.h"
#include "game/services/OfflineAdNetwork.h"

#include <gtest/gtest.h>

namespace services_test {

namespace {
// Hears every report, as text.
class Listener : public IAdsInitializationListener, public IAdsLoadListener, public IAdsShowListener {
  public:
    void OnInitializationComplete() override { heard.push_back("init"); }
    // The free-text message is dropped here and in the other failure reports, so the tests pin the
    // error code and not its wording.
    void OnInitializationFailed(AdsInitializationError e, const std::string&) override {
        heard.push_back(std::string("init failed ") + ToString(e));
    }
    void OnAdsAdLoaded(const std::string& p) override { heard.push_back("loaded " + p); }
    void OnAdsFailedToLoad(const std::string& p, AdsLoadError e, const std::string&) override {
        heard.push_back("load failed " + p + " " + ToString(e));
    }
    void OnAdsShowFailure(const std::string& p, AdsShowError e, const std::string&) override {
        heard.push_back("show failed " + p + " " + ToString(e));
    }
    void OnAdsShowStart(const std::string& p) override { heard.push_back("start " + p); }
    void OnAdsShowClick(const std::string& p) override { heard.push_back("click " + p); }
    void OnAdsShowComplete(const std::string& p, AdsShowCompletionState s) override {
        heard.push_back("complete " + p + " " + ToString(s));
    }
    // Nothing heard yet reads as an empty string, so a missing report fails the comparison instead
    // of calling back() on an empty vector.
    std::string last() const { return heard.empty() ? "" : heard.back(); }
    std::vector<std::string> heard;
};
} // namespace

class OfflineAdNetworkTest : public ::testing::Test {
  protected:
    OfflineAdNetworkTest() {
        // Both names build the same bare object, so the kind a test reads from its screen cannot
        // come from the prefab.
        for (const char* name : {OfflineAdNetwork::INTERSTITIAL_SCREEN, OfflineAdNetwork::REWARDED_SCREEN})
            engine::Prefabs::Register({name, [] {
                                           engine::GameObject* go = engine::GameObject::Create("AdScreen");
                                           go->AddComponent<AdScreen>();
                                           return go;
                                       }});
    }
    ~OfflineAdNetworkTest() override {
        // Registration goes through static calls and is not tied to the fixture, so each name is
        // taken out again before the next test registers it.
        engine::Prefabs::Remove(OfflineAdNetwork::INTERSTITIAL_SCREEN);
        engine::Prefabs::Remove(OfflineAdNetwork::REWARDED_SCREEN);
    }
    // Returns a network that has already answered: the extra 0.05 s carries game time past the
    // initialization delay, so "init" is in the listener before a test loads anything. The fixed
    // default seed keeps the draws repeatable.
    std::unique_ptr<OfflineAdNetwork> Network(AdOdds odds, std::uint32_t seed = 1) {
        auto n = std::make_unique<OfflineAdNetwork>(odds, seed);
        n->Initialize("game", true, &listener);
        engine.RunSeconds(OfflineAdNetwork::INITIALIZE_SECONDS + 0.05f);
        return n;
    }
    AdScreen* Screen() { return engine::FindObjectOfType<AdScreen>(); }

    engine::Engine engine;
    Listener listener;
};

TEST_F(OfflineAdNetworkTest, TheOddsDecideLoadsAndShows) {
    struct Case {
        const char* what;
        AdOdds odds;
        const char* afterLoad;
        const char* afterShow;
    };
    // The odds are, in order, the chance of a fill, of a load error and of a show error. Zeros and
    // ones make each row certain whatever the seed. With {1, 1, 0} the load fails with
    // INTERNAL_ERROR despite the sure fill, so the load error outranks it.
    const Case cases[] = {
        {"all good", {1.0, 0.0, 0.0}, "loaded Interstitial_Android", "start Interstitial_Android"},
        {"no fill",
         {0.0, 0.0, 0.0},
         "load failed Interstitial_Android NO_FILL",
         "show failed Interstitial_Android NOT_READY"},
        {"load broken",
         {1.0, 1.0, 0.0},
         "load failed Interstitial_Android INTERNAL_ERROR",
         "show failed Interstitial_Android NOT_READY"},
        {"show broken",
         {1.0, 0.0, 1.0},
         "loaded Interstitial_Android",
         "show failed Interstitial_Android VIDEO_PLAYER_ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one listener, so old reports must go before the new network's "init" is
        // checked.
        listener.heard.clear();
        auto network = Network(c.odds);
        EXPECT_EQ(listener.last(), "init");
        network->Load("Interstitial_Android", &listener);
        // Stops 0.1 s short of the answer; the 0.2 s that follow end 0.1 s past it.
        engine.RunSeconds(OfflineAdNetwork::LOAD_SECONDS - 0.1f);
        EXPECT_EQ(listener.last(), "init") << "loads take a moment of game time";
        engine.RunSeconds(0.2f);
        EXPECT_EQ(listener.last(), c.afterLoad);
        network->Show("Interstitial_Android", &listener);
        engine.Tick(1 / 60.f);
        EXPECT_EQ(listener.last(), c.afterShow);
        EXPECT_EQ(Screen() != nullptr, network->showing());
        // Only the row that really shows an ad gets here. Its screen lives in the engine, so it
        // has to be closed before the next row looks for one.
        if (AdScreen* screen = Screen()) {
            engine.RunSeconds(AdScreen::INTERSTITIAL_CLOSABLE_AFTER + 0.1f);
            screen->OnBtnClose();
            engine.Tick(1 / 60.f);
        }
        EXPECT_EQ(Screen(), nullptr);
    }
}

TEST_F(OfflineAdNetworkTest, TheHouseAdClosesOnlyAfterAFewSecondsAndThenCompletes) {
    auto network = Network({1.0, 0.0, 0.0});
    network->Load("Interstitial_Android", &listener);
    engine.RunSeconds(1.1f);
    network->Show("Interstitial_Android", &listener);
    AdScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->kind(), AdScreen::Kind::Interstitial);
    // The second request is refused while the first screen stays up, and that first show still
    // reports its completion at the end.
    network->Show("Interstitial_Android", &listener);
    engine.Tick(1 / 60.f);
    EXPECT_EQ(listener.last(), "show failed Interstitial_Android ALREADY_SHOWING");
    // With the two single frames around it, this leaves the screen about 0.17 s short of closable;
    // the later 0.3 s take it about 0.13 s past.
    engine.RunSeconds(AdScreen::INTERSTITIAL_CLOSABLE_AFTER - 0.2f);
    screen->OnBtnClose();
    // The frame gives an accepted close time to take effect, so a screen still standing proves the
    // press was refused.
    engine.Tick(1 / 60.f);
    ASSERT_EQ(Screen(), screen) << "not closable yet";
    EXPECT_FALSE(screen->Closable());
    engine.RunSeconds(0.3f);
    EXPECT_TRUE(screen->Closable());
    screen->OnBtnClose();
    engine.Tick(1 / 60.f);
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(listener.last(), "complete Interstitial_Android COMPLETED");
    EXPECT_FALSE(network->showing());
}

TEST_F(OfflineAdNetworkTest, ARewardedVideoIsSkippedWithoutRewardOrWatchedToTheEnd) {
    auto network = Network({1.0, 0.0, 0.0});
    // One network serves both passes, so the second has to load again: the first pass used up its
    // ad.
    for (bool watch : {false, true}) {
        SCOPED_TRACE(watch ? "watched" : "skipped");
        network->Load("Rewarded_Android", &listener);
        engine.RunSeconds(1.1f);
        network->Show("Rewarded_Android", &listener);
        AdScreen* screen = Screen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->kind(), AdScreen::Kind::Rewarded);
        engine.RunSeconds(5.0f);
        EXPECT_NEAR(screen->SecondsLeft(), AdScreen::REWARDED_SECONDS - 5.0f, 0.05f);
        screen->OnBtnClose();
        EXPECT_EQ(listener.last(), "start Rewarded_Android") << "no closing a video halfway";
        if (!watch) {
            screen->OnBtnSkip();
            engine.Tick(1 / 60.f);
            EXPECT_EQ(listener.last(), "complete Rewarded_Android SKIPPED");
        } else {
            // Together with the 5 s already run, this ends 0.1 s after the video's full length.
            engine.RunSeconds(AdScreen::REWARDED_SECONDS - 5.0f + 0.1f);
            EXPECT_TRUE(screen->Watched());
            // At the end the buttons trade roles: skip is now ignored, and close, refused halfway,
            // reports COMPLETED.
            screen->OnBtnSkip();
            EXPECT_EQ(listener.last(), "start Rewarded_Android") << "nothing left to skip";
            screen->OnBtnClose();
            engine.Tick(1 / 60.f);
            EXPECT_EQ(listener.last(), "complete Rewarded_Android COMPLETED");
        }
        EXPECT_EQ(Screen(), nullptr);
        EXPECT_FALSE(network->loaded("Rewarded_Android")) << "a shown ad is used up";
    }
}

TEST_F(OfflineAdNetworkTest, AForgottenListenerHearsNothingMore) {
    auto network = Network({1.0, 0.0, 0.0});
    // A listener is forgotten by each interface it listened through, as the ad components do.
    network->Load("Rewarded_Android", &listener);
    // The cast picks which of the listener's three interfaces is forgotten. It happens before the
    // load is due, and the 2 s that follow would have brought the answer.
    network->Forget(static_cast<IAdsLoadListener*>(&listener));
    engine.RunSeconds(2.0f);
    EXPECT_EQ(listener.last(), "init");
    network->Load("Rewarded_Android", &listener);
    engine.RunSeconds(1.1f);
    network->Show("Rewarded_Android", &listener);
    // No frame runs between Show and this call, yet "start" is expected below, so Show reports the
    // start before it returns. Only the ending is silenced.
    network->Forget(static_cast<IAdsShowListener*>(&listener));
    // The screen goes without either button being pressed, so the network has to notice the loss
    // itself to become free again.
    engine::Destroy(Screen()->gameObject());
    engine.Tick(1 / 60.f);
    EXPECT_EQ(listener.last(), "start Rewarded_Android");
    EXPECT_FALSE(network->showing()) << "a screen taken away frees the network";
}

TEST_F(OfflineAdNetworkTest, TheSameSeedGivesTheSameAds) {
    auto run = [&](std::uint32_t seed) {
        listener.heard.clear();
        auto network = Network({0.5, 0.2, 0.0}, seed);
        for (int i = 0; i < 12; ++i) {
            network->Load("Interstitial_Android", &listener);
            // Long enough for each load to be answered before the next is asked.
            engine.RunSeconds(1.1f);
        }
        // Returned as a copy, so the first run's list survives the clear() at the start of the
        // second.
        return listener.heard;
    };
    const auto a = run(7);
    EXPECT_EQ(a, run(7));
    // Seed 7 has to give a mix, neither 0 nor 12 loads out of 12; otherwise two equal runs would
    // prove little about the seed.
    EXPECT_NE(std::count(a.begin(), a.end(), "loaded Interstitial_Android"), 0);
    EXPECT_NE(std::count(a.begin(), a.end(), "loaded Interstitial_Android"), 12);
}

} // namespace services_test
