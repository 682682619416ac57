// The menu's shop and settings sub-panels and the popups, driven through the real interface.
#include "UiScenarioFixture.h"
#include "content/ui/UiKit.h"

#include "game/backend/GameDataScriptable.h"
#include "game/ui/MenuSubPanel_Goodies.h"
#include "game/ui/MenuSubPanel_Settings.h"
#include "game/ui/PopupController.h"
#include "game/ui/Popups.h"
#include "game/ui/SwipeDetector.h"
#include "game/ui/TooltipController.h"

#include <cstdlib>

namespace ui_test {

// Helpers shared by the tests below. They read the live panels, the player's data and the stored
// record separately, so a test can tell a change on screen from a change in the save.
class UiShop : public UiScenario {
  protected:
    // The rewarded-video hooks are static, and one test fills them with lambdas that capture its
    // locals by reference. Clearing them here, which also happens after a failed ASSERT, keeps a
    // later test from calling into a finished stack frame.
    ~UiShop() override { RewardedVideo::ResetForTests(); }

    // Two frames pass between activating the panel and handing it out, so tests don't read cards
    // in the same frame that opened them.
    MenuSubPanel_Goodies* OpenShop() {
        Panel<PanelMenu>()->ActivateSubPanel("Goodies");
        engine.RunFrames(2);
        return Panel<MenuSubPanel_Goodies>();
    }
    // The pointer is borrowed from the panel's own list. Tests that cause a redraw look the card
    // up again instead of keeping an old pointer. Null means no card has this type.
    UiGoodiesItem* Card(InventoryItemType type) {
        for (auto& item : Panel<MenuSubPanel_Goodies>()->items)
            if (item && item->itemType == type) return item.get();
        return nullptr;
    }
    // Counts the pips whose bar is switched on, which equals the stored level: an item at level 0
    // has none, the castle stored at 3 has three.
    static int FilledPips(const UiGoodiesItem* card) {
        int n = 0;
        for (const auto& pip : card->progressBarItems())
            if (pip && pip->bar && pip->bar->activeSelf()) ++n;
        return n;
    }
    std::string Toast() const { return TooltipController::Instance()->message(); }
    // Null when the player does not have the item at all, which the unlock test at the end uses to
    // prove that the win granted it.
    const InventoryItem* Item(InventoryItemType type) const {
        return GameData::User()->inventory.GetItem(type);
    }
    // The save as raw text, or an empty string if there is none. Comparing it before and after a
    // tap shows whether the tap changed what is stored.
    std::string StoredRecord() const { return SettingsStore::Main().GetString("PLAYER_SAVE", ""); }
    // One price per upgrade, so stored levels run from 0 to this count, and the shown level from 1
    // to this count plus one.
    int Steps(InventoryItemType type) const {
        return static_cast<int>(GameData::Config()->GetUpgradableItemData(type)->upgradePrices.size());
    }
    // The price of going from `level` to `level + 1`. The index is used as given, so it must be at
    // least 0 and below Steps() for the same item.
    int Price(InventoryItemType type, int level) const {
        return GameData::Config()
            ->GetUpgradableItemData(type)
            ->upgradePrices[static_cast<std::size_t>(level)];
    }
    // A Ref turns false once its object is destroyed, whereas a raw popup pointer cannot be asked.
    // Take the Ref before closing the popup, then test it here.
    bool Alive(const Ref<GameObject>& go) const { return static_cast<bool>(go); }
};

TEST_F(UiShop, CardsShowLevelPipsPriceMaxedOutLockAndBuyRow) {
    // Raised before the start so that opening the shop has a flag to clear.
    SettingsStore::Main().SetInt(GameManager::KEY_NEW_GOODIES, 1);
    StartAs(3, 6, 2, [](User& u) {
        u.inventory.SetItem(InventoryItemType::WeaponSecondary, 1, 1000); // beyond the last step
        u.inventory.SetItem(InventoryItemType::Castle, 1, 3);
    });
    OpenShop();
    // The default of -1 tells a written 0 from a key that was merely deleted: the shop has to
    // store the 0.
    EXPECT_EQ(SettingsStore::Main().GetInt(GameManager::KEY_NEW_GOODIES, -1), 0);
    EXPECT_FALSE(Panel<PanelMenu>()->newGoodiesIcon->activeSelf());

    UiGoodiesItem* bow = Card(InventoryItemType::WeaponPrimary);
    ASSERT_NE(bow, nullptr);
    // The label adds one to the stored level, so a stored 0 reads as level 1. The leading space is
    // part of the text.
    EXPECT_EQ(Text(bow->labelItemLevel), " level 1");
    EXPECT_EQ(static_cast<int>(bow->progressBarItems().size()), Steps(InventoryItemType::WeaponPrimary));
    EXPECT_EQ(FilledPips(bow), 0);
    EXPECT_TRUE(bow->btnUpgrade->activeSelf());
    EXPECT_FALSE(bow->btnMaxedOut->activeSelf());
    EXPECT_EQ(Text(bow->labelItemUpgradeCost), std::to_string(Price(InventoryItemType::WeaponPrimary, 0)));
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" test. The damage figure itself is left open and may change with the configuration.
    EXPECT_EQ(Text(bow->labelItemStats).rfind("STATS:\n Damage: ", 0), 0u) << Text(bow->labelItemStats);

    // A stored level past the end reads as fully upgraded, every pip filled.
    UiGoodiesItem* fire = Card(InventoryItemType::WeaponSecondary);
    const int steps = Steps(InventoryItemType::WeaponSecondary);
    EXPECT_FALSE(fire->btnUpgrade->activeSelf());
    EXPECT_TRUE(fire->btnMaxedOut->activeSelf());
    EXPECT_EQ(FilledPips(fire), steps);
    // The label is capped too: the stored 1000 shows as one more than the number of steps, not as
    // 1001.
    EXPECT_EQ(Text(fire->labelItemLevel), " level " + std::to_string(steps + 1));

    // The castle can be upgraded but not bought.
    UiGoodiesItem* castle = Card(InventoryItemType::Castle);
    EXPECT_EQ(FilledPips(castle), 3);
    EXPECT_FALSE(castle->btnBuy->activeSelf());
    EXPECT_EQ(Text(castle->currentAmount), "");

    UiGoodiesItem* dynamite = Card(InventoryItemType::PowerUpDynamite);
    EXPECT_TRUE(dynamite->btnBuy->activeSelf());
    EXPECT_EQ(Text(dynamite->currentAmount), "YOU HAVE 2");
    EXPECT_EQ(Text(dynamite->priceLabel), "30");

    // Not owned: only the locked face, although it can be bought.
    UiGoodiesItem* freeze = Card(InventoryItemType::PowerUpFreeze);
    EXPECT_TRUE(freeze->contentLocked->activeSelf());
    EXPECT_FALSE(freeze->contentUnlocked->activeSelf());
}

TEST_F(UiShop, UpgradeSpendsCoinsAndRedrawsOrRefusesWhenOneCoinShort) {
    StartAs(3, 6);
    OpenShop();
    const int price = Price(InventoryItemType::WeaponPrimary, 0);
    // Only the wallet in memory changes here. One coin under the price is the tightest case that
    // must be refused; the exact price further down must pass.
    GameData::User()->wallet.SetSoftCurrency(price - 1);
    // Taken after the wallet was changed, so a difference can only come from the tap.
    const std::string before = StoredRecord();
    ASSERT_TRUE(Tap("UpgradeButton_WeaponPrimary"));
    EXPECT_EQ(Toast(), "Not enough coins..");
    EXPECT_EQ(Item(InventoryItemType::WeaponPrimary)->level, 0);
    EXPECT_EQ(StoredRecord(), before); // nothing was sent

    GameData::User()->wallet.SetSoftCurrency(price);
    // The provider reads the stored record: give it the coins too.
    SettingsStore::Main().SetString("PLAYER_SAVE", SaveFormat::Write(*GameData::User()));
    ASSERT_TRUE(Tap("UpgradeButton_WeaponPrimary"));
    EXPECT_EQ(Item(InventoryItemType::WeaponPrimary)->level, 1);
    // Paying with exactly the price leaves nothing, which also shows that the cost is taken once.
    EXPECT_EQ(GameData::User()->wallet.softCurrency, 0);
    // Looked up afresh, so the test does not depend on the redraw keeping the same card object.
    UiGoodiesItem* bow = Card(InventoryItemType::WeaponPrimary);
    EXPECT_EQ(Text(bow->labelItemLevel), " level 2");
    EXPECT_EQ(FilledPips(bow), 1);
    // The next step's price is read at index 1, so the configuration needs at least two upgrade
    // steps for this weapon.
    EXPECT_EQ(Text(bow->labelItemUpgradeCost), std::to_string(Price(InventoryItemType::WeaponPrimary, 1)));
    EXPECT_FALSE(WaitingScreen::instance()->IsShown());
    const auto& played = SoundManager::Find()->played();
    // The whole list of played sounds is searched rather than its last entry, so other sounds
    // around the purchase don't matter.
    EXPECT_NE(std::find(played.begin(), played.end(), SfxType::Purchase), played.end());
}

TEST_F(UiShop, BuyingACharge) {
    // Thirty coins is the exact price of one charge. Set before the start, they are in both the
    // live user and the stored record, so no extra save is needed as in the upgrade test.
    StartAs(3, 6, 2, [](User& u) { u.wallet.softCurrency = 30; });
    OpenShop();
    ASSERT_TRUE(Tap("BuyButton_PowerUpDynamite"));
    EXPECT_EQ(Toast(), "Purchased!");
    EXPECT_EQ(Text(Card(InventoryItemType::PowerUpDynamite)->currentAmount), "YOU HAVE 3");
    EXPECT_EQ(GameData::User()->wallet.softCurrency, 0);
    // Now one coin short of another.
    ASSERT_TRUE(Tap("BuyButton_PowerUpDynamite"));
    // Three dots here, two in the refusal of an upgrade: the two messages are separate texts and
    // are compared exactly.
    EXPECT_EQ(Toast(), "Not enough coins...");
    EXPECT_EQ(Item(InventoryItemType::PowerUpDynamite)->amount, 3);
}

TEST_F(UiShop, SettingsTogglesNameTheNextPressAndPersist) {
    StartAs(3, 6);
    Panel<PanelMenu>()->ActivateSubPanel("Settings");
    engine.RunFrames(2);
    auto* settings = Panel<MenuSubPanel_Settings>();
    // The label names what a press will do, not the current state: "AUDIO OFF" means that sound is
    // on now.
    EXPECT_EQ(Text(settings->labelAudio), "AUDIO OFF");
    EXPECT_EQ(Text(settings->labelVibration), "VIBRATION OFF");
    ASSERT_TRUE(Tap("AudioButton"));
    EXPECT_EQ(Text(settings->labelAudio), "AUDIO ON");
    EXPECT_EQ(SoundManager::Find()->masterVolume, 0);
    // Reading with a default of -1 proves that the 0 was really written and is not just a missing
    // key.
    EXPECT_EQ(SettingsStore::Main().GetInt(SoundManager::MUSIC_KEY, -1), 0);
    ASSERT_TRUE(Tap("VibrationButton"));
    EXPECT_EQ(Text(settings->labelVibration), "VIBRATION ON");
    EXPECT_FALSE(Veltrano::CrossPlatformVibration::IsEnabled());
    // Read back from the store, as the next start would.
    Veltrano::CrossPlatformVibration::ResetForTests();
    EXPECT_FALSE(Veltrano::CrossPlatformVibration::IsEnabled());
    ASSERT_TRUE(Tap("AudioButton"));
    EXPECT_EQ(Text(settings->labelAudio), "AUDIO OFF");
}

// One tap erases nothing: the player confirms, or keeps everything. Once erased, the game starts over
// from a fresh record as on a first start, instead of refusing every request until a restart.
TEST_F(UiShop, ResetAsksFirstThenStartsOverFromAFreshRecord) {
    StartAs(3, 6);
    // A key outside the player's record. It shows that cancelling keeps the other settings as
    // well, and that confirming wipes them along with the save.
    SettingsStore::Main().SetInt(GameManager::KEY_NEW_HERO, 1);
    Panel<PanelMenu>()->ActivateSubPanel("Settings");
    engine.RunFrames(2);
    auto* settings = Panel<MenuSubPanel_Settings>();
    ASSERT_TRUE(Tap("ResetDataButton"));
    EXPECT_TRUE(settings->confirming());
    EXPECT_TRUE(SettingsStore::Main().HasKey("PLAYER_SAVE")) << "nothing erased yet";
    ASSERT_TRUE(Tap("CancelResetButton"));
    EXPECT_FALSE(settings->confirming());
    EXPECT_TRUE(SettingsStore::Main().HasKey(GameManager::KEY_NEW_HERO));
    EXPECT_EQ(GameData::User()->lastUnlockedLevel, 3);

    // Cancelling has closed the question, so the reset has to be asked for again before it can be
    // confirmed.
    ASSERT_TRUE(Tap("ResetDataButton"));
    ASSERT_TRUE(Tap("ConfirmResetButton"));
    EXPECT_FALSE(SettingsStore::Main().HasKey(GameManager::KEY_NEW_HERO));
    ASSERT_NE(GameData::User(), nullptr);
    EXPECT_EQ(GameData::User()->lastUnlockedLevel, 0) << "the game holds the fresh record";
    // The memory and the store are checked separately, because requests work on the stored record:
    // a fresh user in memory alone would not be enough to play on.
    auto stored = SaveFormat::Read(SettingsStore::Main().GetString("PLAYER_SAVE", ""));
    ASSERT_TRUE(stored.user) << "and so does the store";
    EXPECT_EQ(stored.user->lastUnlockedLevel, 0);
    EXPECT_TRUE(RunUntil([this] { return Saw(GameEventType::OnGameStart); }, 12.0f))
        << "a new player goes into the first lesson";
}

TEST_F(UiShop, NoLivesPopupRefillsForGemsOrRefusesWithTooFew) {
    // Starting without lives makes the Play button open this popup. Nine gems must be too few and
    // the ten given later must suffice, so both numbers have to follow the refill cost if it
    // changes.
    StartAs(3, 0, 0, [](User& u) { u.wallet.hardCurrency = 9; });
    ASSERT_TRUE(Tap("PlayButton"));
    auto* popup = FindObjectOfType<Popup_NoLives>();
    ASSERT_NE(popup, nullptr);
    // Kept so that the test can still ask whether the popup exists after it has closed itself.
    Ref<GameObject> go = popup->gameObject();
    EXPECT_TRUE(SwipeDetector::Instance()->Pause);
    EXPECT_EQ(Text(popup->btnRefillAllLabel), std::to_string(GameData::Config()->refillAllLivesCost));
    EXPECT_EQ(Text(popup->btnWatchAddLabel),
              "+" + std::to_string(GameData::Config()->numberOfLivesForAd) + " lives");
    EXPECT_FALSE(Text(popup->livesTimer).empty());
    // No video is ready here: only the refill button is offered, in the middle, grey while the gems
    // fall short.
    EXPECT_FALSE(popup->btnWatchAd->activeSelf());
    EXPECT_TRUE(popup->btnRefill->activeSelf());
    // A frame passes before the position is read, so the layout can settle with only one button
    // showing.
    engine.RunFrames(1);
    EXPECT_NEAR(popup->btnRefill->GetComponent<RectTransform>()->screenRect().center().x,
                Input::screenSize().x * 0.5f, 1.0f);
    // The same Image is checked again after the gems arrive, so the popup must recolour this
    // button in place.
    Image* refillFace = FindButton("RefillLivesButton")->GetComponent<Image>();
    EXPECT_NE(refillFace->color, content::ui::palette::Primary);

    // A refused refill must leave the stored record untouched and the popup open, so that the
    // player can still choose something else.
    const std::string before = StoredRecord();
    ASSERT_TRUE(Tap("RefillLivesButton"));
    EXPECT_EQ(Toast(), "Not enough gems");
    EXPECT_EQ(StoredRecord(), before);
    EXPECT_TRUE(Alive(go));

    GameData::User()->wallet.SetHardCurrency(10);
    SettingsStore::Main().SetString("PLAYER_SAVE", SaveFormat::Write(*GameData::User()));
    engine.RunFrames(1);
    EXPECT_EQ(refillFace->color, content::ui::palette::Primary) << "what the player can use is bright";
    ASSERT_TRUE(Tap("RefillLivesButton"));
    engine.RunFrames(2);
    EXPECT_EQ(GameData::User()->userLives.current, GameData::User()->userLives.max);
    EXPECT_FALSE(Alive(go));
    EXPECT_FALSE(SwipeDetector::Instance()->Pause);
}

TEST_F(UiShop, NoLivesPopupWatchesAVideoWhenOneIsReady) {
    StartAs(3, 0);
    bool ready = true, watched = false;
    // Both hooks capture the locals by reference, so flipping `watched` later changes the next
    // result without installing the hooks again.
    RewardedVideo::isAvailable = [&] { return ready; };
    // The callback runs at once, inside the tap, so no waiting is needed for the video to end.
    RewardedVideo::show = [&](std::function<void(bool)> done) { done(watched); };
    auto* popup = PopupController::Instance()->CreateNoLivesPopup();
    Ref<GameObject> go = popup->gameObject();
    engine.RunFrames(2);
    // With no gems the free video is the bright button, not the refill.
    EXPECT_EQ(FindButton("WatchAdButton")->GetComponent<Image>()->color, content::ui::palette::Primary);
    EXPECT_NE(FindButton("RefillLivesButton")->GetComponent<Image>()->color, content::ui::palette::Primary);
    ASSERT_TRUE(Tap("WatchAdButton"));
    // A video that was not watched to the end gives nothing and keeps the popup open for another
    // try.
    EXPECT_EQ(Toast(), "Try again later...");
    EXPECT_TRUE(Alive(go));
    watched = true;
    ASSERT_TRUE(Tap("WatchAdButton"));
    engine.RunFrames(2);
    // The player started with no lives, so the count now equals the video's reward exactly.
    EXPECT_EQ(GameData::User()->userLives.current, GameData::Config()->numberOfLivesForAd);
    EXPECT_FALSE(Alive(go));
    EXPECT_EQ(Toast(), "+" + std::to_string(GameData::Config()->numberOfLivesForAd) + " lives")
        << "the player hears what the video gave";
}

// A popup with a close also closes on a tap on the dim around it; the chest's reward only once its
// button shows. The shop greys what the wallet cannot pay.
TEST_F(UiShop, TapsOutsideClosePopupsAndUnaffordableButtonsLookSpent) {
    StartAs(3, 6);
    // Halfway across the screen and 40 pixels from its edge, a point that has to stay clear of
    // every card used here.
    const Vector2 outside(Input::screenSize().x * 0.5f, 40.0f);
    for (InventoryItemType item : {InventoryItemType::WeaponPrimary, InventoryItemType::Castle}) {
        Ref<GameObject> go = PopupController::Instance()->CreateNewItemPopup(item)->gameObject();
        engine.RunSeconds(0.5f);
        // Measured from the close button, so the tap lands on the card's body and not on the
        // button itself.
        ScriptedPointer::Tap(CenterOf("PopupCloseButton") - Vector2(150.0f, 200.0f), 2); // on the card
        engine.RunFrames(5);
        EXPECT_TRUE(Alive(go)) << "a tap on the card keeps it";
        ScriptedPointer::Tap(outside, 2);
        engine.RunFrames(5);
        EXPECT_FALSE(Alive(go));
    }
    LootBoxData data;
    data.rewardCoins = 60;
    Ref<GameObject> chest = PopupController::Instance()->CreateLootBoxPopup(data)->gameObject();
    // At 0.3 seconds the chest is still opening. The further 3.5 seconds bring it to about 3.8,
    // past the three seconds after which its close button appears.
    engine.RunSeconds(0.3f);
    ScriptedPointer::Tap(outside, 2);
    engine.RunFrames(5);
    EXPECT_TRUE(Alive(chest)) << "not before its reward is shown";
    engine.RunSeconds(3.5f);
    ScriptedPointer::Tap(outside, 2);
    engine.RunFrames(5);
    EXPECT_FALSE(Alive(chest));

    OpenShop();
    // Changes the wallet directly while the shop is open: the button has to follow it within two
    // frames, without the panel being opened again.
    GameData::User()->wallet.SetSoftCurrency(0);
    engine.RunFrames(2);
    Image* face = FindButton("UpgradeButton_WeaponPrimary")->GetComponent<Image>();
    EXPECT_NE(face->color, content::ui::palette::Primary);
    GameData::User()->wallet.SetSoftCurrency(100000);
    engine.RunFrames(2);
    EXPECT_EQ(face->color, content::ui::palette::Primary);
}

TEST_F(UiShop, NoLivesPopupStopsItsCountdownWhenTheLastLifeRefills) {
    // Five lives is one short of full, so a single refill interval completes the set and ends the
    // countdown.
    StartAs(3, 5);
    auto* popup = PopupController::Instance()->CreateNoLivesPopup();
    ASSERT_TRUE(popup->livesTickSubscribed());
    EXPECT_TRUE(popup->btnRefill->activeSelf());
    // One second more than a full interval, so the result does not hang on how the exact boundary
    // is treated.
    const Ticks later =
        ticks::Add(ServerTimeSimulator::ServerTime(), ticks::FromSeconds(LivesData::RefillSeconds() + 1));
    clock->Set(later);
    // The clock is moved and the update called by hand with the same time, so the test needs no
    // real waiting and both agree on "now".
    popup->UpdateLivesUi(later);
    EXPECT_EQ(GameData::User()->userLives.current, GameData::User()->userLives.max);
    EXPECT_FALSE(popup->btnRefill->activeSelf());
    EXPECT_FALSE(popup->btnWatchAd->activeSelf());
    // With all lives back there is nothing left to count, so the popup must drop its tick
    // subscription while it is still open.
    EXPECT_FALSE(popup->livesTickSubscribed());
    EXPECT_EQ(Text(popup->livesTimer), "");
    popup->OnBtnClose();
}

TEST_F(UiShop, LootBoxPopupShowsOneRewardAndItsCloseButtonAfterThreeSeconds) {
    StartAs(3, 6);
    // The box holds both gems and a hero, but the popup has room for one reward besides the coins:
    // the gems take it and the hero's picture stays hidden.
    LootBoxData gemsAndHero;
    gemsAndHero.rewardCoins = 50;
    gemsAndHero.rewardGems = 3;
    gemsAndHero.rewardHero = "ranger";
    auto* popup = PopupController::Instance()->CreateLootBoxPopup(gemsAndHero);
    EXPECT_EQ(Text(popup->coinLabel), "50 COINS");
    EXPECT_EQ(Text(popup->rewardNameLabel), "3 GEMS");
    EXPECT_TRUE(popup->reward_Gem->activeSelf());
    EXPECT_FALSE(popup->reward_Skin->activeSelf());
    EXPECT_FALSE(popup->content->activeSelf());
    engine.RunSeconds(0.6f);
    EXPECT_TRUE(popup->content->activeSelf());
    EXPECT_FLOAT_EQ(popup->canvasGroup->alpha, 1.0f);
    // Brackets the three seconds: 0.6 + 2.3 = 2.9, when the button must still be hidden, then 0.2
    // more makes 3.1, when it must show.
    engine.RunSeconds(2.3f);
    EXPECT_FALSE(popup->btnClose->activeSelf());
    engine.RunSeconds(0.2f);
    EXPECT_TRUE(popup->btnClose->activeSelf());
    Ref<GameObject> first = popup->gameObject();
    ASSERT_TRUE(Tap("LootBoxCollectButton"));
    EXPECT_FALSE(Alive(first));

    LootBoxData coinsOnly;
    coinsOnly.rewardCoins = 20;
    // The first popup is gone by now, so the variable has to be pointed at the new one before it
    // is used again.
    popup = PopupController::Instance()->CreateLootBoxPopup(coinsOnly);
    EXPECT_EQ(Text(popup->coinLabel), "20 COINS");
    for (auto* reward : {popup->reward_Gem.get(), popup->reward_Skin.get(), popup->reward_Powerup.get()})
        EXPECT_FALSE(reward->activeSelf());
    EXPECT_FALSE(SwipeDetector::Instance()->Pause); // loot-box popups leave the carousel alone
}

TEST_F(UiShop, AbilityAndNewItemPopups) {
    StartAs(3, 6);
    // The amount arrives as plain text without a sign; the popup adds the percent sign both in the
    // sentence and on the icon's label.
    auto* ability = PopupController::Instance()->CreateAbilityPopup(HeroSkillType::ExtraHp, "15");
    EXPECT_EQ(Text(ability->descriptionLabel), "Adds 15% extra health points to your castle.");
    // Every skill has its own entry, and only the chosen one may show its icon. The amount is
    // checked on that entry alone.
    for (const auto& entry : ability->data) {
        EXPECT_EQ(entry.icon->activeSelf(), entry.skill == HeroSkillType::ExtraHp);
        if (entry.skill == HeroSkillType::ExtraHp) {
            EXPECT_EQ(Text(entry.amountLabel), "15%");
        }
    }
    ability->OnBtnClose();

    // The keyboard shortcut opens the dynamite's popup; it pauses the carousel until closed.
    Input::FeedKey('i', true);
    engine.RunFrames(1);
    // Released after one frame, so the key counts as a single press and cannot open a second
    // popup.
    Input::FeedKey('i', false);
    engine.RunFrames(1);
    auto* item = FindObjectOfType<Popup_NewItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Text(item->itemName), "Dynamite");
    EXPECT_TRUE(SwipeDetector::Instance()->Pause);
    Ref<GameObject> go = item->gameObject();
    item->OnBtnClose();
    engine.RunFrames(1);
    EXPECT_FALSE(Alive(go));
    EXPECT_FALSE(SwipeDetector::Instance()->Pause);
}

TEST_F(UiShop, AWinThatUnlocksAnItemOpensItsPopupOverTheMenu) {
    StartAs(2, 6); // the dynamite comes with the third win
    ASSERT_EQ(Item(InventoryItemType::PowerUpDynamite), nullptr);
    EmptyWaves(2);
    PlayToBattle();
    // Each wait has a time limit, so a flow that gets stuck fails at its own stage instead of
    // hanging the run.
    ASSERT_TRUE(RunUntil([this] { return Current() == "LevelWin"; }, 8.0f));
    auto* win = Panel<PanelLevelWin>();
    ASSERT_TRUE(RunUntil([win] { return win->btnContinue->activeSelf(); }, 8.0f));
    engine.RunSeconds(0.5f);
    ASSERT_TRUE(Tap("ContinueButton"));
    ASSERT_TRUE(RunUntil([this] { return Current() == "Menu"; }, 6.0f)) << Current();
    engine.RunSeconds(1.0f);
    // The item must be in the player's data as well as in the popup, since a popup alone would not
    // prove that it was granted.
    ASSERT_NE(Item(InventoryItemType::PowerUpDynamite), nullptr);
    auto* popup = FindObjectOfType<Popup_NewItem>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Text(popup->itemName), "Dynamite");
    EXPECT_TRUE(SwipeDetector::Instance()->Pause);
    EXPECT_TRUE(Panel<PanelMenu>()->newGoodiesIcon->activeSelf());
    ASSERT_TRUE(Tap("PopupCloseButton"));
    EXPECT_EQ(FindObjectOfType<Popup_NewItem>(), nullptr);
    EXPECT_FALSE(SwipeDetector::Instance()->Pause);
    // The shop now shows the card unlocked, with the granted charges.
    OpenShop();
    EXPECT_TRUE(Card(InventoryItemType::PowerUpDynamite)->contentUnlocked->activeSelf());
    // The win lit the icon and opening the shop puts it out again, the full round of the flag that
    // the first test sets by hand.
    EXPECT_FALSE(Panel<PanelMenu>()->newGoodiesIcon->activeSelf());
}

// Drawn by the software renderer; with BOWKEEP_UI_SHOTS set to a folder each screen is also saved.
class UiShopScreens : public UiShop {
  protected:
    // Chosen in the constructor, before a test body builds its first screen, so everything is
    // drawn by the backend that pixels can be read from.
    UiShopScreens() { render().SetBackend(RenderSystem::Backend::Offscreen); }
    RenderSystem& render() { return *engine.GetSystem<RenderSystem>(); }
    // Draws even when no folder is set, because EdgeOf reads pixels from the last drawn picture. A
    // failed save is reported but lets the remaining screens run.
    void Shot(const std::string& name) {
        render().DrawNow();
        if (const char* dir = std::getenv("BOWKEEP_UI_SHOTS")) {
            EXPECT_TRUE(render().SaveScreenshot(std::string(dir) + "/" + name + ".png"));
        }
    }
    // The button's face colour, clear of its caption and icons.
    Color32 EdgeOf(const std::string& button) {
        Button* b = FindButton(button);
        // A missing button gives a default colour instead of a null dereference, leaving the
        // caller's comparison to fail.
        if (!b) return {};
        const Rect r = b->GetComponent<RectTransform>()->screenRect();
        // Eight pixels in from the left edge and twelve off the middle line: for a button starting
        // at x = 100 with its centre at y = 300, the pixel read is (108, 288).
        return render().ReadPixel(Vector2(r.min.x + 8.0f, r.center().y - 12.0f));
    }
};

TEST_F(UiShopScreens, ShopSettingsAndPopups) {
    // No lives, so that the Play button further down opens the no-lives popup instead of a battle.
    StartAs(3, 0, 2, [](User& u) { u.inventory.SetItem(InventoryItemType::Castle, 1, 12); });
    OpenShop();
    engine.RunSeconds(0.5f);
    Shot("menu_shop");
    const Color32 green = Color32::From(Color::RGB8(0x43, 0xB6, 0x49));
    const Color32 face = EdgeOf("UpgradeButton_WeaponPrimary");
    // Red and green differences are added and may reach 60 in total: a face of red 90 and green
    // 170 is 23 + 12 = 35 away and passes. Blue is not compared.
    EXPECT_LE(std::abs(face.g - green.g) + std::abs(face.r - green.r), 60)
        << int(face.r) << "," << int(face.g);

    Panel<PanelMenu>()->ActivateSubPanel("Settings");
    engine.RunSeconds(0.5f);
    Shot("menu_settings");

    ASSERT_TRUE(Tap("PlayButton"));
    engine.RunSeconds(0.5f);
    Shot("popup_no_lives");
    // Each popup is closed before the next one opens, so that the pictures don't show one on top
    // of another.
    FindObjectOfType<Popup_NoLives>()->OnBtnClose();

    PopupController::Instance()->CreateNewItemPopup(InventoryItemType::PowerUpFreeze);
    engine.RunSeconds(0.5f);
    Shot("popup_new_item");
    FindObjectOfType<Popup_NewItem>()->OnBtnClose();

    LootBoxData box;
    box.rewardCoins = 50;
    box.itemType = InventoryItemType::PowerUpDynamite;
    box.itemAmount = 2;
    auto* loot = PopupController::Instance()->CreateLootBoxPopup(box);
    // Just past three seconds, so the picture includes the close button.
    engine.RunSeconds(3.2f);
    Shot("popup_loot_box");
    loot->OnBtnClose();

    PopupController::Instance()->CreateAbilityPopup(HeroSkillType::CriticalDamageChance, "10");
    engine.RunSeconds(0.5f);
    Shot("popup_ability");
}

} // namespace ui_test
