// The services through the real interface: the interstitial after a result, the menu's rewarded
// button, the no-lives popup's video, and the design events of the shop, heroes and play button.
#include "FakeServices.h"
#include "UiScenarioFixture.h"

#include "game/services/AdScreen.h"
#include "game/services/AdsInterstitial.h"
#include "game/services/AdsRewarded.h"
#include "game/services/OfflineAdNetwork.h"
#include "game/services/PlatformServices.h"
#include "game/ui/MenuSubPanel_Hero.h"
#include "game/ui/PopupController.h"
#include "game/ui/Popups.h"
#include "game/ui/TooltipController.h"

namespace ui_test {

using services::PlatformServices;

// Runs the game's interface against an offline ad network. The network is set in the constructor,
// so it is in place before StartAs starts the game; a test needing other odds calls Use again
// before StartAs.
class AdScenario : public UiScenario {
  protected:
    AdScenario() { Use({1.0, 0.0, 0.0}); }
    ~AdScenario() override {
        // An ad still up reports to its network when it goes: take it away while the network lives.
        if (AdScreen* open = Screen()) {
            Destroy(open->gameObject());
            // One tick lets the destroyed ad screen really go before the network is reset.
            engine.Tick(1.0f / 60.0f);
        }
        PlatformServices::ResetForTests();
        AdsInterstitial::ResetInstance();
        AdsRewarded::ResetInstance();
    }
    // The tests use the first value as the chance that an ad loads (1.0 for a ready one, 0.0 for
    // none) and the third as the chance that showing it fails.
    void Use(services::AdOdds odds) {
        PlatformServices::SetAds(std::make_shared<services::OfflineAdNetwork>(odds, 3));
    }
    AdScreen* Screen() const { return FindObjectOfType<AdScreen>(); }
    std::string Toast() const { return TooltipController::Instance()->message(); }
    // Win a one-wave battle and press continue on the result panel.
    void WinAndContinue() {
        EmptyWaves(1);
        PlayToBattle();
        // A failed ASSERT in this helper returns only from the helper, so the calling test carries
        // on and fails at its own next check.
        ASSERT_TRUE(RunUntil([this] { return Current() == "LevelWin"; }, 10.0f));
        auto* win = Panel<PanelLevelWin>();
        // The continue button appears later than the panel, so it gets a wait of its own before
        // the tap.
        ASSERT_TRUE(RunUntil([win] { return win->btnContinue->activeSelf(); }, 10.0f));
        engine.RunSeconds(0.5f);
        ASSERT_TRUE(Tap("ContinueButton"));
    }
    // From the configuration asset, before the game has loaded it.
    static int AdFree() {
        // Loaded once and kept for all tests in the process; if the asset can't be loaded, 5 is
        // used.
        static const int count = [] {
            auto config = GameDataScriptable::Load("Scriptables/GameDataConfig");
            return config ? config->adFreeLevels : 5;
        }();
        return count;
    }
    void InterstitialAfterAWin(bool pastAdFree);
    void NoLivesPopup(bool ready);
};

// The level check reads the record after the win is counted.
void AdScenario::InterstitialAfterAWin(bool pastAdFree) {
    // With 5 ad-free levels, a start at 3 becomes 4 after the win and shows no ad, while a start
    // at 4 becomes 5 and does. The two cases therefore sit on either side of the limit.
    StartAs(AdFree() - (pastAdFree ? 1 : 2), 6);
    ASSERT_TRUE(AdsInterstitial::Instance()->IsAdAvailable) << "loaded while the game started";
    WinAndContinue();
    // Stops at whichever comes first, the menu or an ad, so the two outcomes can be told apart
    // below.
    ASSERT_TRUE(RunUntil([this] { return Current() == "Menu" || Screen(); }, 4.0f));
    if (!pastAdFree) {
        EXPECT_EQ(Current(), "Menu");
        EXPECT_EQ(Screen(), nullptr);
        // Gives a late ad two more seconds to turn up over the menu.
        engine.RunSeconds(2.0f);
        EXPECT_EQ(Screen(), nullptr) << "no interstitial below the ad-free levels, even with one loaded";
        return;
    }
    AdScreen* ad = Screen();
    ASSERT_NE(ad, nullptr);
    EXPECT_NE(Current(), "Menu") << "the menu waits for the ad";
    EXPECT_FALSE(AdsInterstitial::Instance()->IsAdAvailable);
    EXPECT_FALSE(FindButton("AdCloseButton")) << "closable only after a few seconds";
    // Waits just past the moment the close button appears. Until it is tapped, the ad must keep
    // both the fade and the wait for the menu in place.
    engine.RunSeconds(AdScreen::INTERSTITIAL_CLOSABLE_AFTER + 0.1f);
    EXPECT_GT(ScreenFade::Instance()->Coverage(), 0.99f) << "the saving fade stays behind the ad";
    EXPECT_NE(Current(), "Menu");
    ASSERT_TRUE(Tap("AdCloseButton"));
    ASSERT_TRUE(RunUntil([this] { return Current() == "Menu"; }, 1.0f));
    EXPECT_EQ(Screen(), nullptr);
    engine.RunSeconds(29.0f);
    EXPECT_FALSE(AdsInterstitial::Instance()->IsAdAvailable) << "the next one loads 30 s later";
    // Together with the 29 s before, this is about 31.5 s after the ad closed, past the 30 s
    // reload delay.
    engine.RunSeconds(2.5f);
    EXPECT_TRUE(AdsInterstitial::Instance()->IsAdAvailable);
}

TEST_F(AdScenario, NoInterstitialForAPlayerStillBelowTheAdFreeLevels) { InterstitialAfterAWin(false); }
TEST_F(AdScenario, TheInterstitialComesBetweenAResultAndTheMenuPastTheAdFreeLevels) {
    InterstitialAfterAWin(true);
}

TEST_F(AdScenario, AFailedInterstitialStillReachesTheMenu) {
    // Replaces the constructor's network before the game starts. The interstitial fails to show,
    // and the way to the menu must not depend on it.
    Use({1.0, 0.0, 1.0});
    StartAs(AdFree(), 6);
    WinAndContinue();
    ASSERT_TRUE(RunUntil([this] { return Current() == "Menu"; }, 4.0f));
    EXPECT_EQ(Screen(), nullptr);
}

TEST_F(AdScenario, TheMenuRewardedButtonGivesGemsOnlyForAWatchedVideo) {
    StartAs(AdFree(), 6);
    PanelMenu* menu = Panel<PanelMenu>();
    ASSERT_TRUE(menu->rewardedBtn->activeSelf()) << "past the ad-free levels with a video ready";
    // Taken before any video, so both the skipped and the watched one are measured against the
    // same balance.
    const int gems = GameData::User()->wallet.hardCurrency;

    ASSERT_TRUE(Tap("RewardedButton"));
    EXPECT_FALSE(menu->rewardedBtn->activeSelf()) << "hidden until the menu shows again";
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(Screen()->kind(), AdScreen::Kind::Rewarded);
    // Three seconds in, the video is not finished, so it can only be skipped.
    engine.RunSeconds(3.0f);
    ASSERT_TRUE(Tap("AdSkipButton"));
    engine.RunSeconds(1.0f);
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(GameData::User()->wallet.hardCurrency, gems) << "a skipped video grants nothing";
    EXPECT_NE(Toast(), "Reward granted");

    // Waits out the reload delay that follows a skip, with 1.5 s to spare for loading.
    engine.RunSeconds(AdsRewarded::RELOAD_AFTER_FAILURE + 1.5f);
    ASSERT_TRUE(AdsRewarded::Instance()->IsAdAvailable) << "the next video after a skip";
    // A newly loaded video doesn't bring the button back by itself; the menu decides on it when
    // shown.
    menu->Show();
    ASSERT_TRUE(menu->rewardedBtn->activeSelf());
    ASSERT_TRUE(Tap("RewardedButton"));
    // Once the full length has run, the ad offers the close button, and closing it then grants the
    // reward.
    engine.RunSeconds(AdScreen::REWARDED_SECONDS + 0.2f);
    ASSERT_TRUE(Tap("AdCloseButton"));
    engine.RunFrames(3);
    EXPECT_EQ(GameData::User()->wallet.hardCurrency, gems + GameData::Config()->rewardedAdGems);
    EXPECT_EQ(Text(menu->totalGems), std::to_string(gems + GameData::Config()->rewardedAdGems));
    EXPECT_EQ(Toast(), "Reward granted");
    engine.RunSeconds(2.0f);
    menu->Show();
    EXPECT_FALSE(menu->rewardedBtn->activeSelf()) << "the cooldown hides it";
}

TEST_F(AdScenario, TheRewardedButtonStaysAwayWithinTheAdFreeLevels) {
    // One level short of the limit. A video is ready, so only the level can be what hides the
    // button.
    StartAs(AdFree() - 1, 6);
    EXPECT_TRUE(AdsRewarded::Instance()->IsAdAvailable);
    EXPECT_FALSE(Panel<PanelMenu>()->rewardedBtn->activeSelf());
}

void AdScenario::NoLivesPopup(bool ready) {
    Use({ready ? 1.0 : 0.0, 0.0, 0.0});
    // Starting with zero lives makes the play button open the no-lives popup instead of a battle.
    StartAs(AdFree(), 0);
    ASSERT_TRUE(Tap("PlayButton"));
    auto* popup = FindObjectOfType<Popup_NoLives>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->btnWatchAd->activeSelf(), ready);
    EXPECT_TRUE(popup->btnRefill->activeSelf());
    if (!ready) {
        // The hidden button can't be tapped, so its handler is called directly to show that it
        // copes with no video.
        popup->OnBtnWatchAd();
        EXPECT_EQ(Screen(), nullptr) << "nothing to show";
        return;
    }
    // The Ref turns false once the object is destroyed, so the popup's closing can be checked
    // without touching a dead pointer.
    Ref<GameObject> go = popup->gameObject();
    ASSERT_TRUE(Tap("WatchAdButton"));
    ASSERT_NE(Screen(), nullptr);
    engine.RunSeconds(AdScreen::REWARDED_SECONDS + 0.2f);
    ASSERT_TRUE(Tap("AdCloseButton"));
    engine.RunFrames(3);
    // The player started with no lives, so the total equals exactly what the ad gives.
    EXPECT_EQ(GameData::User()->userLives.current, GameData::Config()->numberOfLivesForAd);
    EXPECT_FALSE(go) << "the popup closes once the lives are in";
}

TEST_F(AdScenario, TheNoLivesPopupHidesTheVideoWhenNoneIsReady) { NoLivesPopup(false); }
TEST_F(AdScenario, TheNoLivesPopupRefillsLivesForAWatchedVideo) { NoLivesPopup(true); }

TEST_F(AdScenario, ThePanelsSendTheirDesignEvents) {
    // Installed before StartAs, so that the initialisation during the game's start is counted.
    auto analytics = std::make_shared<services_test::RecordingAnalytics>();
    PlatformServices::SetAnalytics(analytics);
    // No lives makes the play button refuse, and the filled wallet pays for the upgrades, the
    // power-up and the hero bought below.
    StartAs(7, 0, 2, [](User& u) { u.wallet = Wallet(5000, 100); });
    EXPECT_EQ(analytics->initialized, 1);
    ASSERT_TRUE(Tap("PlayButton"));
    EXPECT_TRUE(analytics->HasDesign("no_lives", std::nullopt));
    FindObjectOfType<Popup_NoLives>()->OnBtnClose();
    engine.RunFrames(2);

    Panel<PanelMenu>()->ActivateSubPanel("Goodies");
    engine.RunFrames(2);
    ASSERT_TRUE(Tap("UpgradeButton_Castle"));
    EXPECT_TRUE(analytics->HasDesign("upgrade_Castle", 1.0f));
    ASSERT_TRUE(Tap("UpgradeButton_Castle"));
    // The value rises with the second upgrade, from 1 to 2, so it isn't a fixed 1 per purchase.
    EXPECT_TRUE(analytics->HasDesign("upgrade_Castle", 2.0f));
    ASSERT_TRUE(Tap("BuyButton_PowerUpDynamite"));
    EXPECT_TRUE(analytics->HasDesign("buy_PowerUpDynamite", 1.0f));

    // Changes a copy and installs that, leaving the loaded configuration object as it was. The
    // list then holds a single hero.
    auto config = std::make_shared<GameDataScriptable>(*GameData::Config());
    config->purchasableHeroes = {{"merchant", 0, 100, 0}};
    GameData::SetConfig(config);
    Panel<PanelMenu>()->ActivateSubPanel("Hero");
    engine.RunFrames(2);
    Panel<MenuSubPanel_Hero>()->ShowHero("merchant");
    Panel<MenuSubPanel_Hero>()->OnBtnBuy();
    engine.RunSeconds(0.6f);
    ASSERT_TRUE(GameData::User()->inventory.HasHero("merchant"));
    EXPECT_TRUE(analytics->HasDesign("buy_merchant", 1.0f));
    int designs = 0;
    for (const auto& e : analytics->events)
        designs += e.kind == "design" ? 1 : 0;
    // The five are no_lives, two castle upgrades, the dynamite purchase and the hero.
    EXPECT_EQ(designs, 5) << "one event per success, none for refusals";
}

} // namespace ui_test

namespace ui_test {

// The ad screens and the buttons that lead to them as the software renderer draws them. With
// BOWKEEP_UI_SHOTS set to a folder, each is also written there as a PNG to look at.
class AdScreensLook : public AdScenario {
  protected:
    // The offscreen back end keeps a drawn image, which PixelOf and the screenshots read from.
    AdScreensLook() { engine.GetSystem<RenderSystem>()->SetBackend(RenderSystem::Backend::Offscreen); }
    RenderSystem& render() { return *engine.GetSystem<RenderSystem>(); }
    void Shot(const std::string& name) {
        // Draws even when no folder is set, so a pixel read after Shot sees the current screen.
        render().DrawNow();
        if (const char* dir = std::getenv("BOWKEEP_UI_SHOTS")) {
            EXPECT_TRUE(render().SaveScreenshot(std::string(dir) + "/" + name + ".png"));
        }
    }
    // The colour inside a button, left of its caption.
    Color32 PixelOf(const std::string& button) {
        Button* b = FindButton(button);
        // A missing button gives a default colour instead of a null access; the caller's colour
        // check then decides.
        if (!b) return {};
        const Rect r = b->GetComponent<RectTransform>()->screenRect();
        // Samples near the button's minimum corner: a rectangle starting at (100, 200) is read at
        // (108, 212).
        return render().ReadPixel(Vector2(r.min.x + 8.0f, r.min.y + 12.0f));
    }
    // Allows for shading: (200, 60, 60) passes, while (200, 120, 60) fails on its green.
    static bool Reddish(Color32 c) { return c.r > 150 && c.g < 110 && c.b < 110; }
};

TEST_F(AdScreensLook, MenuRewardedVideoAndHouseAd) {
    StartAs(AdFree(), 6);
    Shot("ads_menu_rewarded_button");
    ASSERT_NE(FindButton("RewardedButton"), nullptr);

    ASSERT_TRUE(Tap("RewardedButton"));
    // Six seconds is still within the video, so the skip button must be there and the close button
    // must not.
    engine.RunSeconds(6.0f);
    Shot("ads_rewarded_countdown");
    EXPECT_NE(FindButton("AdSkipButton"), nullptr);
    EXPECT_EQ(FindButton("AdCloseButton"), nullptr);
    ASSERT_TRUE(Tap("AdSkipButton"));

    // The player started at the ad-free limit, so this win is past it and an interstitial follows.
    WinAndContinue();
    ASSERT_TRUE(RunUntil([this] { return Screen() != nullptr; }, 4.0f));
    engine.RunSeconds(2.0f);
    Shot("ads_interstitial_waiting");
    // Added to the 2 s already waited, this always ends 2 s past the closable moment, whatever the
    // constant is.
    engine.RunSeconds(AdScreen::INTERSTITIAL_CLOSABLE_AFTER);
    Shot("ads_interstitial_closable");
    EXPECT_TRUE(Reddish(PixelOf("AdCloseButton")));
}

TEST_F(AdScreensLook, NoLivesPopupWithAndWithoutAVideo) {
    StartAs(AdFree(), 0);
    ASSERT_TRUE(Tap("PlayButton"));
    Shot("ads_no_lives_video_ready");
    EXPECT_NE(FindButton("WatchAdButton"), nullptr);
    // Closes the popup without using the video, so the same one is still ready for the second
    // visit.
    FindObjectOfType<Popup_NoLives>()->OnBtnClose();
    engine.RunFrames(2);
    // Watch one: until the next video loads, the popup offers only the gems.
    ASSERT_TRUE(Tap("PlayButton"));
    ASSERT_TRUE(Tap("WatchAdButton"));
    engine.RunSeconds(AdScreen::REWARDED_SECONDS + 0.2f);
    ASSERT_TRUE(Tap("AdCloseButton"));
    engine.RunFrames(3);
    // The watched video has just refilled the lives. They go back to zero so that the play button
    // opens the popup again instead of a battle.
    GameData::User()->userLives.current = 0;
    // Confirms that the next video hasn't loaded yet; otherwise the popup below would rightly
    // offer it.
    ASSERT_FALSE(AdsRewarded::Instance()->IsAdAvailable);
    ASSERT_TRUE(Tap("PlayButton"));
    Shot("ads_no_lives_no_video");
    EXPECT_EQ(FindButton("WatchAdButton"), nullptr);
    EXPECT_NE(FindButton("RefillLivesButton"), nullptr);
}

} // namespace ui_test
