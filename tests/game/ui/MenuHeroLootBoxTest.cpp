// The menu's Hero and LootBox sub-panels on the real menu: hero selection and purchase rules, the
// loot-box rows through their states, countdowns, unlock-now prices and opening.
#include "UiScenarioFixture.h"

#include "game/fx/SoundManager.h"
#include "game/ui/MenuSubPanel_Hero.h"
#include "game/ui/MenuSubPanel_LootBox.h"
#include "game/ui/Popups.h"
#include "game/ui/TooltipController.h"

#include <algorithm>
#include <cstdlib>

using namespace ui_test;

namespace {
// A null or destroyed reference counts as hidden, and so does an active object under an inactive
// parent, since the check is on the whole hierarchy.
bool Shown(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

// Only the uid, the wait in minutes and the reward are set. A test that needs an unlocked box or a
// running timer sets those fields on the returned copy.
LootBox Box(const std::string& uid, float minutes, const std::string& hero = "") {
    LootBox box;
    box.uid = uid;
    box.data.unlockTime = minutes;
    box.data.rewardCoins = 60;
    box.data.rewardHero = hero;
    return box;
}
} // namespace

class MenuSubPanels : public UiScenario {
  protected:
    // Both hooks are static and outlive the test, while the lambdas that tests store in them
    // capture locals by reference. Left in place, they would let a later test write to variables
    // that are gone.
    ~MenuSubPanels() override {
        UiHeroSkillIcon::openAbilityPopup = nullptr;
        MenuSubPanel_LootBox::openLootBoxPopup = nullptr;
    }
    MenuSubPanel_Hero* Hero() const { return Panel<MenuSubPanel_Hero>(); }
    MenuSubPanel_LootBox* Boxes() const { return Panel<MenuSubPanel_LootBox>(); }
    PanelMenu* Menu() const { return Panel<PanelMenu>(); }
    std::string Toast() const {
        auto* tooltip = TooltipController::Instance();
        return tooltip ? tooltip->message() : "";
    }
    // Replaces the hero offers of the configuration (the provider reads the same one).
    void Offers(std::vector<PurchasableHero> offers) {
        // The change is made on a full copy, so every other setting carries over and a holder of
        // the earlier configuration sees no change.
        auto config = std::make_shared<GameDataScriptable>(*GameData::Config());
        config->purchasableHeroes = std::move(offers);
        GameData::SetConfig(config);
    }
    // Gives null for a hero not in the list. The callers use the result unchecked, so they must
    // ask only for listed heroes.
    UiHeroListItem* Item(const std::string& id) const {
        for (auto& item : Hero()->currentHeroes)
            if (item && item->itemId == id) return item.get();
        return nullptr;
    }
    // The lookup goes by uid, so a test can act on one chosen row even when several rows hold the
    // same buttons.
    UiLootBoxListItem* Row(const std::string& uid) const {
        for (auto& row : Boxes()->items())
            if (row && row->uid() == uid) return row.get();
        return nullptr;
    }
    // Visible controls of a row, in a fixed order: open, now, wait, timer icon, timer label.
    std::string Controls(const std::string& uid) const {
        UiLootBoxListItem* row = Row(uid);
        if (!row) return "<none>";
        std::string s;
        if (Shown(row->btnOpen)) s += "open ";
        if (Shown(row->btnUnlockNow)) s += "now ";
        if (Shown(row->btnWait)) s += "wait ";
        if (Shown(row->timerIcon)) s += "icon ";
        if (row->currentTimer && row->currentTimer->gameObject()->activeInHierarchy()) s += "timer ";
        return s;
    }
    // A failed ASSERT in here returns only from this helper. The calling test carries on, with the
    // failure already recorded.
    void OpenLootBoxes() {
        ASSERT_TRUE(Tap("TabLootBoxButton"));
        ASSERT_EQ(Menu()->currentSubPanel()->content->SubPanelId(), "LootBox");
    }
    Ticks Now() const { return ServerTimeSimulator::ServerTime(); }
    // Without a sound manager the result is -1, so a check for at least one sound fails instead of
    // reading as silence.
    int Sounds(SfxType type) const {
        SoundManager* sm = SoundManager::Find();
        return sm ? static_cast<int>(std::count(sm->played().begin(), sm->played().end(), type)) : -1;
    }
};

TEST_F(MenuSubPanels, OpeningPreviewsTheHeroInUseAndClearsTheBadge) {
    // The flag is set before the menu starts, so that opening the Hero panel has something to
    // clear. The read below defaults to -1, so only a stored 0 passes and a missing key does not.
    SettingsStore::Main().SetInt(GameManager::KEY_NEW_HERO, 1);
    StartAs(7, 6, 0, [](User& u) { u.inventory.heroes = {"ranger", "warden"}; });
    MenuSubPanel_Hero* hero = Hero();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(Menu()->currentSubPanel()->content.get(), hero);
    EXPECT_EQ(SettingsStore::Main().GetInt(GameManager::KEY_NEW_HERO, -1), 0);
    EXPECT_FALSE(Shown(Menu()->newHeroIcon));
    EXPECT_EQ(hero->currentlyVisibleHero(), "ranger");
    EXPECT_TRUE(Shown(hero->selected));
    EXPECT_EQ(Text(hero->selectedHeroNameLabel), "Ranger");

    // Owned first in inventory order, then the offers not owned, locked.
    std::vector<std::string> ids;
    for (auto& item : hero->currentHeroes)
        ids.push_back(item->itemId);
    EXPECT_EQ(ids, (std::vector<std::string>{"ranger", "warden", "merchant", "sharpshooter", "stormcaller",
                                             "champion"}));
    EXPECT_FALSE(Shown(Item("warden")->lockIcon));
    EXPECT_TRUE(Shown(Item("merchant")->lockIcon));
    EXPECT_TRUE(Shown(Item("ranger")->highlightedObject));
    EXPECT_FALSE(Shown(Item("warden")->highlightedObject));

    // The ranger's two skills with their sentences, shown together a moment later.
    ASSERT_EQ(hero->currentSkills.size(), 2u);
    EXPECT_EQ(Text(hero->currentSkills[0]->valueLabel), "5%");
    // The space after the percent sign is part of the expected sentence.
    EXPECT_EQ(Text(hero->currentSkills[0]->descriptionLabel), "Increases primary weapon damage by 5% ");
    engine.RunFrames(3);
    EXPECT_TRUE(hero->heroSkillContainer->activeSelf());
}

TEST_F(MenuSubPanels, TappingOwnedHeroesSelectsThemOnce) {
    StartAs(7, 6, 0, [](User& u) { u.inventory.heroes = {"ranger", "warden"}; });
    int selections = 0;
    // Declared after the counter that its lambda writes to, so it is destroyed before the counter.
    Subscription s = Inventory::onHeroSelected.Subscribe([&](const std::string&) { ++selections; });
    ASSERT_TRUE(Tap("HeroItemButton")); // the first entry: the hero already in use
    EXPECT_EQ(selections, 0);

    // A tap by button name reached the first entry, so this hero is clicked through its own
    // handler.
    Item("warden")->OnClick();
    engine.RunFrames(2);
    EXPECT_GE(selections, 1);
    EXPECT_EQ(GameData::User()->inventory.currentHeroId, "warden");
    EXPECT_TRUE(Shown(Hero()->selected));
    EXPECT_EQ(Hero()->currentSkills.size(), 2u);
    // The first click only has to announce the selection at least once. The count is taken here so
    // that the repeated click can be held to adding nothing at all.
    const int after = selections;
    Item("warden")->OnClick();
    EXPECT_EQ(selections, after);
}

TEST_F(MenuSubPanels, OffersShowPriceOrTheBattlesNotice) {
    StartAs(7, 6);
    // Plain values only: an array of cases holding strings trips GCC's uninitialised-use check at -O3.
    struct Case {
        // StartAs puts the player at level 7. A minimum of 10 therefore hides the buy button and
        // shows the notice, while a minimum of exactly 7 already sells: the limit is inclusive.
        int minLevel, softPrice, hardPrice;
        // The gem and coin values are compared only in rows where the buy button is expected, as
        // are the prices. In the notice row they are placeholders.
        bool buy, gem, coin, notice;
        const char* price;
        const char* noticeText;
    } cases[] = {
        {10, 2500, 0, false, false, false, true, "", "Finish 10 battles first"},
        {7, 2500, 0, true, false, true, false, "2500", ""},
        {4, 2500, 60, true, true, false, false, "60", ""}, // both prices: gems only
        {0, 0, 0, true, false, true, false, "0", ""},
    };
    for (const Case& c : cases) {
        // Packs the row into one number for the failure message: level 7 at 2500 coins reads
        // 702500, and level 4 at 2500 coins and 60 gems reads 402560.
        SCOPED_TRACE(c.minLevel * 100000 + c.softPrice + c.hardPrice);
        // The offer must be in place before ShowHero, which fills the button, icons and notice
        // checked below.
        Offers({PurchasableHero{"merchant", c.minLevel, c.softPrice, c.hardPrice}});
        Hero()->ShowHero("merchant");
        EXPECT_EQ(Shown(Hero()->buyBtn), c.buy);
        EXPECT_FALSE(Shown(Hero()->selected));
        if (c.buy) {
            EXPECT_EQ(Shown(Hero()->buyIconGem), c.gem);
            EXPECT_EQ(Shown(Hero()->buyIconCoin), c.coin);
            EXPECT_EQ(Text(Hero()->buyPriceLabel), c.price);
        }
        EXPECT_EQ(Shown(Hero()->unlockLevelObject), c.notice);
        if (c.notice) {
            EXPECT_EQ(Text(Hero()->unlockLevelText), c.noticeText);
        }
    }
}

TEST_F(MenuSubPanels, BuyingChecksTheWalletThenBuysAndSelects) {
    StartAs(7, 6, 0, [](User& u) { u.wallet = Wallet(3000, 12); });
    // Against 3000 coins and 12 gems each offer has one outcome: 2500 coins can be paid and leave
    // 500, 60 gems are too many, and so are 9000 coins.
    Offers({{"merchant", 4, 2500, 0}, {"sharpshooter", 4, 0, 60}, {"stormcaller", 4, 9000, 0}});
    WaitingScreen* waiting = WaitingScreen::instance();
    ASSERT_NE(waiting, nullptr);

    Hero()->ShowHero("stormcaller");
    ASSERT_TRUE(Tap("BuyHeroButton"));
    EXPECT_EQ(Toast(), "Not enough coins");
    Hero()->ShowHero("sharpshooter");
    Hero()->OnBtnBuy();
    EXPECT_EQ(Toast(), "Not enough gems");
    // Both refusals come from the wallet check, before the waiting screen goes up.
    EXPECT_FALSE(waiting->IsShown());

    Hero()->ShowHero("merchant");
    ASSERT_TRUE(Tap("BuyHeroButton"));
    EXPECT_TRUE(waiting->IsShown());
    EXPECT_FALSE(GameData::User()->inventory.HasHero("merchant")); // after the pause
    // Long enough for the simulated backend to answer. The purchase, the selection and the closed
    // waiting screen are all checked after it.
    engine.RunSeconds(0.6f);
    EXPECT_FALSE(waiting->IsShown());
    const User* user = GameData::User();
    EXPECT_TRUE(user->inventory.HasHero("merchant"));
    EXPECT_EQ(user->inventory.currentHeroId, "merchant");
    EXPECT_EQ(user->wallet.softCurrency, 500);
    EXPECT_EQ(Hero()->currentlyVisibleHero(), "merchant");
    EXPECT_TRUE(Shown(Hero()->selected));
    EXPECT_FALSE(Shown(Item("merchant")->lockIcon));
    EXPECT_EQ(Hero()->currentHeroes.size(), 4u); // ranger, merchant, then the two still for sale
    EXPECT_GE(Sounds(SfxType::Purchase), 1);
    EXPECT_GE(Sounds(SfxType::Confetti), 1);
}

TEST_F(MenuSubPanels, AFreeHeroGoesStraightToTheBackendAndAFailureKeepsTheList) {
    StartAs(7, 6, 0, [](User& u) { u.wallet = Wallet(0, 0); });
    // Neither price: no wallet check; the backend grants no free hero, so the purchase fails.
    Offers({{"merchant", 0, 0, 0}});
    // Counted before the attempt, so the later comparison needs no fixed number of entries.
    const std::size_t listed = Hero()->currentHeroes.size();
    Hero()->ShowHero("merchant");
    Hero()->OnBtnBuy();
    // The waiting screen is the sign that the request went out despite an empty wallet. A purchase
    // refused by the wallet check never gets this far.
    EXPECT_TRUE(WaitingScreen::instance()->IsShown());
    engine.RunSeconds(0.6f);
    EXPECT_FALSE(WaitingScreen::instance()->IsShown());
    EXPECT_EQ(Toast(), "Something went wrong");
    EXPECT_FALSE(GameData::User()->inventory.HasHero("merchant"));
    EXPECT_EQ(Hero()->currentHeroes.size(), listed);
    EXPECT_EQ(Hero()->currentlyVisibleHero(), "merchant");
}

TEST_F(MenuSubPanels, SkillIconsExplainEachSkill) {
    std::string out;
    // Description needs no running menu, so it is tried before StartAs. It writes the amount into
    // the sentence as given, percent sign included.
    ASSERT_TRUE(UiHeroSkillIcon::Description(HeroSkillType::ExtraHp, "20%", out));
    EXPECT_EQ(out, "Adds 20% extra health points to your castle.");
    ASSERT_TRUE(UiHeroSkillIcon::Description(HeroSkillType::TripleArrowChance, "15%", out));
    EXPECT_EQ(out, "This hero has a 15% chance to shoot 3 arrows at once.");
    // A type without a sentence is reported by the return value. What is left in the output string
    // is not checked.
    EXPECT_FALSE(UiHeroSkillIcon::Description(static_cast<HeroSkillType>(42), "1%", out));

    StartAs(7, 6);
    HeroSkillType seenType{};
    std::string seenAmount;
    UiHeroSkillIcon::openAbilityPopup = [&](HeroSkillType t, const std::string& a) {
        seenType = t;
        seenAmount = a;
    };
    ASSERT_FALSE(Hero()->currentSkills.empty());
    // The skill icons appear a moment after the list is built, so the tap has to wait for them.
    engine.RunFrames(2);
    ASSERT_TRUE(Tap("SkillIconButton"));
    EXPECT_EQ(seenType, HeroSkillType::ExtraDamage);
    // The hook gets the bare number. The percent sign belongs to the label on the icon.
    EXPECT_EQ(seenAmount, "5");
}

TEST(LootBoxRowText, WaitTimeShowsHoursMinutesSeconds) {
    // Parts that are zero are left out, but the hour part keeps its trailing space: 60 minutes
    // give "1h ". Hours are what remains after whole days, so 1500 minutes, which are 25 hours,
    // also give "1h ". Zero minutes give an empty text.
    const std::pair<float, const char*> cases[] = {{90.0f, "1h 30m"}, {60.0f, "1h "},   {0.5f, "30s"},
                                                   {45.0f, "45m"},    {1500.0f, "1h "}, {0.0f, ""}};
    for (auto [minutes, text] : cases)
        EXPECT_EQ(UiLootBoxListItem::WaitTimeText(minutes), text) << minutes;
}

TEST_F(MenuSubPanels, RowsFollowTheRunningTimerAndGetTheirWaitButtonBack) {
    SettingsStore::Main().SetInt(GameManager::KEY_NEW_LOOT_BOX, 1);
    const Ticks start = clock->Now();
    StartAs(7, 6, 0, [start](User& u) {
        LootBox ready = Box("ready", 5.0f);
        ready.unlocked = true;
        LootBox running = Box("running", 30.0f);
        running.currentTimer.timerStart = start;
        // The timer's own stamps decide when this box is ready. It ends after 12 seconds, whatever
        // the 30 minutes in the box's data say.
        running.currentTimer.timerEnd = start + 12 * ticks::PerSecond;
        u.inventory.lootBoxes = {ready, running, Box("waiting", 90.0f)};
    });
    OpenLootBoxes();
    EXPECT_EQ(SettingsStore::Main().GetInt(GameManager::KEY_NEW_LOOT_BOX, -1), 0);
    EXPECT_FALSE(Shown(Menu()->newLootBoxIcon));
    EXPECT_TRUE(Shown(Boxes()->lootBoxContent));
    EXPECT_FALSE(Shown(Boxes()->noLootBoxesContent));

    EXPECT_EQ(Controls("ready"), "open ");
    EXPECT_EQ(Controls("running"), "now icon timer ");
    EXPECT_EQ(Controls("waiting"), "now "); // no wait button while another timer runs
    // The wait time is filled in even while the wait button itself is hidden.
    EXPECT_EQ(Text(Row("waiting")->btnWaitTimeLabel), "1h 30m");
    EXPECT_EQ(Text(Row("waiting")->labelUnlockNowPrice),
              std::to_string(GameData::Config()->GetUnlockNowCost(90.0f)));
    const std::string timer = Text(Row("running")->currentTimer);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // The seconds are not compared exactly, because time goes on while the menu runs.
    EXPECT_EQ(timer.rfind("TIME LEFT\n", 0), 0u) << timer;
    EXPECT_NE(timer.find("s "), std::string::npos) << timer;
    // Less than 12 seconds remain, and the price expected is the one for zero minutes.
    EXPECT_EQ(Text(Row("running")->labelUnlockNowPrice),
              std::to_string(GameData::Config()->GetUnlockNowCost(0)));
    EXPECT_TRUE(Row("running")->ticking());

    clock->Advance(20 * ticks::PerSecond);
    // Set after the clock has moved, so the server time stands at 11 of the timer's 12 seconds.
    // The 2.2 seconds that run next carry it past the end.
    ServerTimeSimulator::SetServerTime(start + 11 * ticks::PerSecond);
    engine.RunSeconds(2.2f);
    EXPECT_EQ(Controls("running"), "open ");
    EXPECT_FALSE(Row("running")->ticking());
    // With no timer running, the other row offers its wait button again without the panel being
    // reopened.
    EXPECT_EQ(Controls("waiting"), "now wait ");
}

TEST_F(MenuSubPanels, StartingATimerRunsOneBoxAtATime) {
    StartAs(7, 6, 0, [](User& u) { u.inventory.lootBoxes = {Box("a", 60.0f), Box("b", 0.5f)}; });
    OpenLootBoxes();
    EXPECT_EQ(Controls("a"), "now wait ");
    EXPECT_EQ(Text(Row("a")->btnWaitTimeLabel), "1h ");
    EXPECT_EQ(Text(Row("b")->btnWaitTimeLabel), "30s");
    Row("a")->OnBtnStartTimer();
    EXPECT_TRUE(WaitingScreen::instance()->IsShown());
    engine.RunSeconds(0.3f);
    EXPECT_FALSE(WaitingScreen::instance()->IsShown());
    EXPECT_EQ(Controls("a"), "now icon timer ");
    EXPECT_EQ(Controls("b"), "now ");
    // The menu has a countdown label of its own. Only its being filled is checked, since the text
    // changes with time.
    EXPECT_EQ(Text(Menu()->lootBoxTimer).empty(), false);

    // The wait button of this row is hidden by now, so calling the handler directly shows that the
    // handler itself refuses a second timer. The box already counting down is refused too, with a
    // different message.
    Row("b")->OnBtnStartTimer();
    EXPECT_TRUE(Log::Contains("There is already running timer!"));
    Row("a")->OnBtnStartTimer();
    EXPECT_TRUE(Log::Contains("This loot box is unlocked or currently opening!"));
    EXPECT_FALSE(WaitingScreen::instance()->IsShown());
}

TEST_F(MenuSubPanels, UnlockingNowNeedsTheGems) {
    // Gems for the short box only (the stored record is the one the backend reads).
    StartAs(7, 6, 0, [](User& u) {
        u.wallet = Wallet(0, 0);
        u.inventory.lootBoxes = {Box("long", 600.0f), Box("short", 5.0f)};
    });
    const int cost = GameData::Config()->GetUnlockNowCost(5.0f);
    // The short box must be the cheaper one. Otherwise the same gems would also pay for the long
    // box, and the refusal below could not happen.
    ASSERT_LT(cost, GameData::Config()->GetUnlockNowCost(600.0f));
    // The price is known only once the configuration is loaded, so the gems are added after
    // StartAs. They go into the user in memory and into the stored save, which must agree.
    GameData::User()->wallet.SetCurrencies(0, cost);
    {
        // Relies on StartAs having stored a readable save, as the result is used unchecked.
        User stored = *SaveFormat::Read(SettingsStore::Main().GetString("PLAYER_SAVE", "")).user;
        stored.wallet = Wallet(0, cost);
        SettingsStore::Main().SetString("PLAYER_SAVE", SaveFormat::Write(stored));
    }
    OpenLootBoxes();
    Row("long")->OnBtnUnlockNow();
    EXPECT_EQ(Toast(), "You don't have enough gems.");
    EXPECT_FALSE(WaitingScreen::instance()->IsShown());
    // Longer than the wait that suffices for the successful unlock below, so a request sent by
    // mistake would have had time to take effect.
    engine.RunSeconds(1.2f);
    EXPECT_FALSE(GameData::User()->inventory.FindLootBox("long")->unlocked);

    Row("short")->OnBtnUnlockNow();
    EXPECT_TRUE(WaitingScreen::instance()->IsShown());
    engine.RunSeconds(1.1f);
    EXPECT_FALSE(WaitingScreen::instance()->IsShown());
    EXPECT_TRUE(GameData::User()->inventory.FindLootBox("short")->unlocked);
    // The wallet held exactly the price, so having just enough is accepted and nothing is left.
    EXPECT_EQ(GameData::User()->wallet.hardCurrency, 0);
    EXPECT_EQ(Controls("short"), "open ");
    EXPECT_EQ(Controls("long"), "now wait ");
    EXPECT_GE(Sounds(SfxType::Purchase), 1);
}

TEST_F(MenuSubPanels, OpeningTheLastBoxShowsTheEmptyViewAndLightsTheHeroBadge) {
    StartAs(7, 6, 0, [](User& u) {
        LootBox box = Box("hero", 5.0f, "merchant");
        box.unlocked = true;
        u.inventory.lootBoxes = {box};
    });
    OpenLootBoxes();
    // Stays empty unless the popup hook is called, which tells a missing call from a reward with
    // empty fields.
    std::optional<LootBoxData> reward;
    MenuSubPanel_LootBox::openLootBoxPopup = [&](const LootBoxData& d) { reward = d; };
    UiLootBoxListItem* row = Row("hero");
    // The row is destroyed during the test. This reference turns false when its object goes, where
    // the plain row pointer could no longer be used.
    Ref<GameObject> rowObject = row->gameObject();
    ASSERT_TRUE(Tap("LootBoxOpenButton"));
    EXPECT_TRUE(WaitingScreen::instance()->IsShown());
    engine.RunSeconds(0.6f);
    EXPECT_FALSE(WaitingScreen::instance()->IsShown());
    EXPECT_TRUE(GameData::User()->inventory.lootBoxes.empty());
    EXPECT_TRUE(Shown(Boxes()->noLootBoxesContent));
    EXPECT_FALSE(Shown(Boxes()->lootBoxContent));
    EXPECT_EQ(SettingsStore::Main().GetInt(GameManager::KEY_NEW_HERO, 0), 1);
    // Looks at the badge's own switch, so the result does not depend on whether its parents are
    // active.
    EXPECT_TRUE(Menu()->newHeroIcon->activeSelf());
    // Has to stop the test on failure, because the reward is dereferenced from here on.
    ASSERT_TRUE(reward.has_value());
    EXPECT_EQ(reward->rewardHero, "merchant");
    EXPECT_TRUE(rowObject); // goes a second later
    engine.RunSeconds(1.1f);
    EXPECT_FALSE(rowObject);

    // Without a popup the reward is told in the toast.
    EXPECT_EQ(MenuSubPanel_LootBox::RewardText(*reward), "+60 coins new hero merchant");
}

TEST_F(MenuSubPanels, NoBoxesShowsTheEmptyView) {
    StartAs(7, 6);
    OpenLootBoxes();
    EXPECT_TRUE(Shown(Boxes()->noLootBoxesContent));
    EXPECT_FALSE(Shown(Boxes()->lootBoxContent));
    EXPECT_TRUE(Boxes()->items().empty());
}

// The two sub-panels as the software renderer draws them; with BOWKEEP_UI_SHOTS set to a folder
// each is also written there as a PNG.
class MenuSubPanelScreens : public MenuSubPanels {
  protected:
    // The fixture's constructor runs before the test starts the menu, so every frame of it is
    // drawn by the offscreen backend.
    MenuSubPanelScreens() { engine.GetSystem<RenderSystem>()->SetBackend(RenderSystem::Backend::Offscreen); }
    // The frame is drawn even when no folder is set, and the pixel checks depend on that: Pixel
    // reads what was drawn last and draws nothing itself.
    void Shot(const std::string& name) {
        RenderSystem& render = *engine.GetSystem<RenderSystem>();
        render.DrawNow();
        if (const char* dir = std::getenv("BOWKEEP_UI_SHOTS")) {
            EXPECT_TRUE(render.SaveScreenshot(std::string(dir) + "/" + name + ".png"));
        }
    }
    // Samples 8 units in from the left edge and 30 off the centre line: a button spanning x 100 to
    // 300 and y 200 to 280 is read at (108, 210). The button must be more than 60 high for the
    // point to lie on it.
    Color32 Pixel(const std::string& button) {
        Button* b = FindButton(button);
        if (!b) return {};
        const Rect r = b->GetComponent<RectTransform>()->screenRect();
        return engine.GetSystem<RenderSystem>()->ReadPixel(Vector2(r.min.x + 8.0f, r.center().y - 30.0f));
    }
};

TEST_F(MenuSubPanelScreens, HeroAndChests) {
    const Ticks start = clock->Now();
    StartAs(7, 6, 0, [start](User& u) {
        u.wallet = Wallet(3000, 40);
        u.inventory.heroes = {"ranger", "warden"};
        LootBox ready = Box("ready", 5.0f);
        ready.unlocked = true;
        LootBox running = Box("running", 30.0f);
        running.currentTimer.timerStart = start;
        // Far longer than the test runs, so this row is still counting down when its picture is
        // taken.
        running.currentTimer.timerEnd = start + 25 * ticks::PerMinute;
        u.inventory.lootBoxes = {ready, running, Box("waiting", 90.0f)};
    });
    engine.RunSeconds(0.5f);
    Shot("menu_hero");
    Hero()->ShowHero("merchant");
    engine.RunSeconds(0.5f);
    Shot("menu_hero_offer");
    const Color32 buy = Pixel("BuyHeroButton");
    const Color32 green = Color32::From(Color::RGB8(0x43, 0xB6, 0x49));
    // The green channel of the expected colour is 182, so 142 to 222 passes. The margin leaves
    // room for shading.
    EXPECT_NEAR(buy.g, green.g, 40);
    EXPECT_NEAR(buy.r, green.r, 40);
    OpenLootBoxes();
    engine.RunSeconds(1.5f);
    Shot("menu_chests");
    const Color32 open = Pixel("LootBoxOpenButton");
    const Color32 gold = Color32::From(Color::RGB8(0xF2, 0xC2, 0x30));
    EXPECT_NEAR(open.r, gold.r, 40);
    EXPECT_NEAR(open.g, gold.g, 40);
}

TEST_F(MenuSubPanels, RewardsAndSkillsOpenTheirPopups) {
    // No popup hook is replaced in this test, so the real popups have to open.
    StartAs(7, 6, 0, [](User& u) {
        LootBox box = Box("coins", 5.0f);
        box.unlocked = true;
        u.inventory.lootBoxes = {box};
    });
    engine.RunFrames(3);
    ASSERT_TRUE(Tap("SkillIconButton"));
    auto* ability = FindObjectOfType<Popup_Ability>();
    ASSERT_NE(ability, nullptr);
    // The popup is modal: a tap beside it closes it and presses nothing under it.
    engine.RunSeconds(0.5f);
    // The tap reports success although the popup catches it, so the result does not say that the
    // tab was pressed. The panel id on the next line does.
    EXPECT_TRUE(Tap("TabLootBoxButton"));
    EXPECT_EQ(Menu()->currentSubPanel()->content->SubPanelId(), "Hero");
    engine.RunFrames(2);
    EXPECT_EQ(FindObjectOfType<Popup_Ability>(), nullptr) << "closed by the tap outside it";

    // The same tab works once the popup is gone; the helper checks that the panel really changed.
    OpenLootBoxes();
    Row("coins")->OnBtnOpen();
    engine.RunSeconds(0.6f);
    EXPECT_NE(FindObjectOfType<Popup_LootBox>(), nullptr);
}
