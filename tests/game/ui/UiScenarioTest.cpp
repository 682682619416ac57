// The panels in the real interface and battle scenes, driven by scripted touches on their buttons:
// the play button's life rule, the HUD, the pause screen, the weapon switch, a power-up drag, and the
// win and fail panels' reveal and save.
#include "UiScenarioFixture.h"
#include "game/enemies/BaseUnit.h"
#include "game/ui/Popups.h"

using namespace ui_test;

// StartAs takes a zero-based level index and a number of lives, while captions count from one:
// index 1 reads LEVEL 2 here and BATTLE 2 on the fade.
TEST_F(UiScenario, MenuShowsTheRecordAndAFreeLevelCostsNoLife) {
    StartAs(1, 4);
    auto* menu = Panel<PanelMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Text(menu->levelLabel), "LEVEL 2");
    EXPECT_EQ(Text(menu->totalCoins), "250");
    EXPECT_EQ(Text(menu->totalGems), "12");
    EXPECT_EQ(Text(menu->starLabel), "7");
    EXPECT_FALSE(menu->livesBar->activeSelf()) << "no lives bar in the free levels";
    EXPECT_FALSE(menu->rewardedBtn->activeSelf()) << "no advertisement is ever ready";

    ASSERT_TRUE(Tap("PlayButton"));
    EXPECT_EQ(ScreenFade::Instance()->caption(), "BATTLE 2");
    // The fade's caption is set within the tap, but the battle scene loads later, so the test runs
    // until the scene changes, for at most five seconds, before it reads the HUD.
    ASSERT_TRUE(RunUntil([this] { return Current() == "InGame"; }, 5.0f));
    EXPECT_EQ(GameData::User()->userLives.current, 4);
    EXPECT_EQ(Panel<PanelInGame>()->levelLabel->text, "LEVEL 2");
}

// Index 3 lies past the free levels, so the lives bar appears and one play takes the count from
// 2/6 to 1/6.
TEST_F(UiScenario, PastTheFreeLevelsPlaySpendsALifeBehindTheWaitingScreen) {
    StartAs(3, 2);
    auto* menu = Panel<PanelMenu>();
    EXPECT_TRUE(menu->livesBar->activeSelf());
    EXPECT_EQ(Text(menu->livesLabel), "2/6");
    // rfind with start position 0 can match only at the very beginning, so the result is 0 when
    // the text starts with a space and npos otherwise.
    EXPECT_EQ(Text(menu->livesTimer).rfind(" ", 0), 0u) << "the countdown runs with its leading space";
    ASSERT_TRUE(Tap("PlayButton"));
    // The waiting screen must have been created, yet be hidden again by the time Tap returns. That
    // shows the answer has already arrived, which is why the life count can be read without
    // running more frames.
    ASSERT_NE(WaitingScreen::instance(), nullptr);
    EXPECT_FALSE(WaitingScreen::instance()->IsShown()) << "hidden again in the answer";
    EXPECT_EQ(GameData::User()->userLives.current, 1);
    EXPECT_EQ(Text(menu->livesLabel), "1/6");
    EXPECT_EQ(ScreenFade::Instance()->caption(), "LEVEL 4");
    // A second tap while the fade rises spends nothing more.
    ScriptedPointer::Tap(CenterOf("PlayButton"), 2);
    engine.RunFrames(5);
    EXPECT_EQ(GameData::User()->userLives.current, 1);
    ASSERT_TRUE(RunUntil([this] { return Current() == "InGame"; }, 5.0f));
}

TEST_F(UiScenario, AtZeroLivesPastTheFreeLevelsNoRequestIsSent) {
    StartAs(3, 0);
    ASSERT_TRUE(Tap("PlayButton"));
    // A full second passes so that a request or scene change started by the tap would have time to
    // show. The tap itself succeeds: the button stays live and answers with the no-lives popup.
    engine.RunSeconds(1.0f);
    EXPECT_EQ(Current(), "Menu");
    EXPECT_FALSE(Saw(GameEventType::OnPrepareNewGame));
    EXPECT_EQ(GameData::User()->userLives.current, 0);
    EXPECT_NE(FindObjectOfType<Popup_NoLives>(), nullptr);
}

TEST_F(UiScenario, HudFollowsTheCastleTheWavesAndTheSessionCoins) {
    StartAs(1, 6);
    EmptyWaves(8);
    PlayToBattle();
    auto* hud = Panel<PanelInGame>();
    LevelController* lc = Battle();
    ASSERT_NE(lc, nullptr);
    const int base = static_cast<int>(lc->BaseCastleHp);
    // The HUD's first text has no spaces around the slash, while the text written after damage has
    // them. Both forms are checked exactly, so a change to either format fails here.
    EXPECT_EQ(hud->hpLabel->text, std::to_string(base) + "/" + std::to_string(base));
    lc->PerformPlayerDamage(20.0f);
    EXPECT_EQ(hud->hpLabel->text, std::to_string(base - 20) + " / " + std::to_string(base));
    EXPECT_NEAR(hud->hpBar->fillAmount, (base - 20.0f) / base, 1e-5f);
    // The damage adds up to 20.9. From a base of 100 that leaves 79.1, shown as 79, which is base
    // - 21.
    lc->PerformPlayerDamage(0.9f); // shown truncated
    EXPECT_EQ(hud->hpLabel->text, std::to_string(base - 21) + " / " + std::to_string(base));

    lc->AddSessionGems(2);
    EXPECT_EQ(hud->gemLabel->text, "2") << "gems jump at once";
    lc->AddSessionCoins(30);
    // Ten frames stop the count partway between 0 and 30. The next ten coins then arrive while it
    // is still running, and it must go on from the number shown towards 40 instead of starting
    // again from zero.
    engine.RunFrames(10);
    const int midway = hud->coinLabel->value();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 30);
    lc->AddSessionCoins(10);
    engine.Tick(1.0f / 60.0f);
    EXPECT_GE(hud->coinLabel->value(), midway) << "the count carries on from the screen";
    engine.RunSeconds(0.6f);
    EXPECT_EQ(hud->coinLabel->label()->text, "40");

    EXPECT_GT(lc->CurrentWaveProgress, 0.0f);
}

// The wave bar shows the share of the level's enemies defeated: with every wave released and the
// enemies still standing it has not moved, and it reaches the skull with the last of them.
TEST_F(UiScenario, WaveBarFollowsTheEnemiesDefeated) {
    StartAs(1, 6);
    // The test level is put in place before PlayToBattle, because the battle has to start from
    // this JSON and not from the normal level.
    LevelTesting& t = LevelManager::Instance()->levelTestingData;
    t.enabled = true;
    t.manualLevel = true;
    t.json = "{\"scene\": 0, \"waves\": [{\"x\": 1, \"y\": 1}, {\"x\": 1}, {\"x\": 0}, {\"x\": 1}]}";
    PlayToBattle();
    auto* hud = Panel<PanelInGame>();
    LevelController* lc = Battle();
    ASSERT_NE(lc, nullptr);
    ASSERT_TRUE(RunUntil([lc] { return lc->allWavesSpawned(); }, 20.0f));
    // Four units is the total that the kill shares below are divided by, so a change to the JSON
    // must change those divisors too.
    ASSERT_EQ(lc->spawnedUnits(), 4);
    // The bar's fill is the share still to be defeated, and the pointer's x comes from the HUD's
    // own curve at the share defeated. With three of four down, p is 0.75, so the fill is 0.25 and
    // the curve is read at 0.75.
    auto shows = [&](float p, const char* when) {
        EXPECT_NEAR(hud->waveBar->fillAmount, 1.0f - p, 1e-5f) << when;
        EXPECT_NEAR(hud->wavePointer->GetComponent<RectTransform>()->anchoredPosition.x,
                    hud->wavePointerCurve.Evaluate(p), 1e-3f)
            << when;
    };
    engine.RunFrames(2);
    // This progress value is already full once the waves are released, while the bar goes by
    // kills. Checking both at this moment proves that the bar does not follow the release of
    // waves.
    EXPECT_EQ(lc->CurrentWaveProgress, 1.0f);
    shows(static_cast<float>(lc->killedUnits()) / 4.0f, "every wave out");
    EXPECT_LT(1.0f - hud->waveBar->fillAmount, 1.0f) << "not at the skull while enemies live";
    // Raising the destroyed event adds to the kill count without having to shoot an enemy. The
    // loop tops the count up to three from wherever it stands, so an earlier kill does no harm. It
    // ends only because the controller counts each event.
    while (lc->killedUnits() < 3)
        BaseUnit::onUnitDestroyed.Invoke(Vector3(10.0f, 0.0f, 0.0f));
    // The HUD needs a frame to pick up the new kill count before its bar and pointer are read.
    engine.RunFrames(1);
    shows(0.75f, "three of four down");
}

TEST_F(UiScenario, PauseScreenTogglesAudioAndVibrationAndResumes) {
    StartAs(1, 6);
    EmptyWaves(30);
    PlayToBattle();
    auto* hud = Panel<PanelInGame>();
    ASSERT_TRUE(Tap("PauseButton"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(hud->pauseScreen->activeSelf());
    // The labels name what the next tap will do, not the present state: AUDIO OFF is shown while
    // sound is on, and after the tap the volume is 0 and the label offers AUDIO ON.
    EXPECT_EQ(hud->labelAudio->text, "AUDIO OFF");
    EXPECT_EQ(hud->labelVibration->text, "VIBRATION OFF");
    ASSERT_TRUE(Tap("AudioButton"));
    EXPECT_EQ(hud->labelAudio->text, "AUDIO ON");
    EXPECT_EQ(SoundManager::Instance()->masterVolume, 0);
    ASSERT_TRUE(Tap("VibrationButton"));
    EXPECT_EQ(hud->labelVibration->text, "VIBRATION ON");
    EXPECT_FALSE(Veltrano::CrossPlatformVibration::IsEnabled());
    // This tap, like the two before it, happens at time scale 0, so the pause screen's buttons
    // must not depend on scaled time.
    ASSERT_TRUE(Tap("ResumeButton"));
    EXPECT_FALSE(hud->pauseScreen->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Current(), "InGame");
}

TEST_F(UiScenario, WeaponSwitchSwapsBowsAndShowsReadiness) {
    StartAs(1, 6);
    EmptyWaves(30);
    PlayToBattle();
    auto* hud = Panel<PanelInGame>();
    UiGameWeaponSwitch* sw = hud->weaponSwitch.get();
    PlayerController* player = Battle()->GetPlayerController();
    ASSERT_TRUE(sw && player);
    int switched = 0;
    // The handler holds a reference to the counter, so the subscription is declared after it and
    // is destroyed first.
    Subscription sub = UiGameWeaponSwitch::onWeaponSwitched.Subscribe([&] { ++switched; });
    EXPECT_TRUE(sw->canSwitch());
    EXPECT_FLOAT_EQ(sw->weaponPrimary.reloadBar->fillAmount, 1.0f);
    EXPECT_TRUE(sw->animator->GetBool("Primary"));

    ASSERT_TRUE(Tap("WeaponSwitchButton"));
    EXPECT_EQ(switched, 1);
    EXPECT_EQ(player->CurrentWeapon()->ItemType(), InventoryItemType::WeaponSecondary);
    EXPECT_FALSE(sw->animator->GetBool("Primary"));

    BaseWeapon* fire = player->CurrentWeapon();
    // The shot is fired directly on the weapon, with no aiming touch, so the reload starts at a
    // known moment. Only the bow that fired empties; the other bar stays full.
    fire->Shoot(Vector3(15, 3, 0));
    EXPECT_FLOAT_EQ(sw->weaponSecondary.reloadBar->fillAmount, 0.0f) << "empty right after the shot";
    EXPECT_FLOAT_EQ(sw->weaponPrimary.reloadBar->fillAmount, 1.0f);
    const float reload = fire->BaseWeaponStats.reloadTime;
    // The reload time is read from the weapon, so the check holds for whatever the configuration
    // gives. Half of it should fill the bar to about 0.5, and the bounds of 0.3 and 0.7 leave room
    // for frame steps.
    engine.RunSeconds(reload * 0.5f);
    const float half = sw->weaponSecondary.reloadBar->fillAmount;
    EXPECT_GT(half, 0.3f);
    EXPECT_LT(half, 0.7f);
    // The extra tenth of a second carries the reload safely past its end despite rounding to whole
    // frames.
    engine.RunSeconds(reload * 0.5f + 0.1f);
    EXPECT_FLOAT_EQ(sw->weaponSecondary.reloadBar->fillAmount, 1.0f);

    ASSERT_TRUE(Tap("WeaponSwitchButton"));
    EXPECT_EQ(player->CurrentWeapon()->ItemType(), InventoryItemType::WeaponPrimary);
    EXPECT_EQ(switched, 2);
}

// Two thumbs: one held on the field keeps aiming while the other switches the bow, then drags a
// power-up out; the field finger's release throws nothing.
TEST_F(UiScenario, OneThumbHoldsTheFieldWhileTheOtherUsesTheButtons) {
    // The third argument gives the player two dynamite charges; without it there would be no
    // power-up to drag.
    StartAs(1, 6, 2);
    EmptyWaves(30);
    PlayToBattle();
    PlayerController* player = Battle()->GetPlayerController();
    ASSERT_NE(player, nullptr);
    Camera* camera = Camera::main();
    const Vector2 field(camera->WorldToScreenPoint(Vector3(16.0f, 3.0f, 0.0f)));
    // The first finger must start on open field. Over a button it would be a UI touch, and the
    // test would no longer cover aiming and tapping together.
    ASSERT_FALSE(UI::IsPointerOverUI(field));
    ScriptedPointer::Press(field);
    engine.RunFrames(3);
    const Vector2 sw = CenterOf("WeaponSwitchButton");
    // The second thumb's touches go in under ids 1 and 2, beside the scripted pointer that still
    // holds the field. Frames run between Began and Ended so that the game sees both phases.
    Input::FeedExtraTouch(1, TouchPhase::Began, sw);
    engine.RunFrames(2);
    Input::FeedExtraTouch(1, TouchPhase::Ended, sw);
    engine.RunFrames(3);
    EXPECT_EQ(player->CurrentWeapon()->ItemType(), InventoryItemType::WeaponSecondary);

    const Vector2 button = CenterOf("PowerUpButton_PowerUpDynamite");
    const Vector2 drop(camera->WorldToScreenPoint(Vector3(14.0f, 1.0f, 0.0f)));
    Input::FeedExtraTouch(2, TouchPhase::Began, button);
    engine.RunFrames(1);
    // The finger moves in ten equal steps with a frame after each: i = 1 is a tenth of the way,
    // and i = 10 is exactly on the drop point.
    for (int i = 1; i <= 10; ++i) {
        Input::FeedExtraTouch(2, TouchPhase::Moved,
                              button + (drop - button) * (static_cast<float>(i) / 10.0f));
        engine.RunFrames(1);
    }
    ScriptedPointer::Release(field); // the field finger lets go mid-drag
    engine.RunFrames(2);
    EXPECT_TRUE(FindObjectsOfType<BasePowerUp>().empty()) << "only the dragging finger drops it";
    Input::FeedExtraTouch(2, TouchPhase::Ended, drop);
    engine.RunFrames(2);
    std::vector<BasePowerUp*> thrown = FindObjectsOfType<BasePowerUp>();
    ASSERT_EQ(thrown.size(), 1u);
    // The drop point went from world to screen and back, so x is compared with a small tolerance.
    EXPECT_NEAR(thrown[0]->target().x, 14.0f, 0.05f);
}

TEST_F(UiScenario, PowerUpDraggedOntoTheFieldIsThrownAndConsumedThroughTheBackend) {
    StartAs(1, 6, 2);
    EmptyWaves(30);
    PlayToBattle();
    auto* hud = Panel<PanelInGame>();
    // The button is found by its item type, so the order of the HUD's list does not matter; empty
    // entries are skipped.
    PowerUpBtn* dynamite = nullptr;
    for (auto& b : hud->powerUpButtons)
        if (b && b->type == InventoryItemType::PowerUpDynamite) dynamite = b.get();
    ASSERT_NE(dynamite, nullptr);
    EXPECT_TRUE(dynamite->gameObject()->activeSelf());
    EXPECT_EQ(dynamite->amountLabel->text, "2");
    for (auto& b : hud->powerUpButtons)
        if (b && b->type == InventoryItemType::PowerUpFreeze) {
            EXPECT_FALSE(b->gameObject()->activeSelf()) << "not owned";
        }

    Camera* camera = Camera::main();
    const Vector2 button = CenterOf("PowerUpButton_PowerUpDynamite");
    // Released over the HUD: back to the button, no charge used.
    Drag(button, CenterOf("PauseButton"));
    EXPECT_FALSE(dynamite->dragging());
    EXPECT_FALSE(PowerUpBtn::InUse);
    EXPECT_EQ(GameData::User()->inventory.GetItem(InventoryItemType::PowerUpDynamite)->amount, 2);
    EXPECT_TRUE(FindObjectsOfType<BasePowerUp>().empty());

    // Onto the field, aimed at x = 2 on the wall: thrown to x = 3.5.
    const Vector2 field(camera->WorldToScreenPoint(Vector3(2.0f, 12.0f, 0.0f)));
    ASSERT_FALSE(UI::IsPointerOverUI(field));
    Drag(button, field);
    std::vector<BasePowerUp*> thrown = FindObjectsOfType<BasePowerUp>();
    ASSERT_EQ(thrown.size(), 1u);
    // The wall sets a nearest x for throws: 2 is moved out to 3.5, while the drop at x = 14 in the
    // two-thumb test keeps its place.
    EXPECT_FLOAT_EQ(thrown[0]->target().x, 3.5f);
    EXPECT_EQ(dynamite->amountLabel->text, "1");
    EXPECT_EQ(GameData::User()->inventory.GetItem(InventoryItemType::PowerUpDynamite)->amount, 1);
    // The save text is read back and parsed separately, because the user in memory could show 1
    // even if nothing had been written.
    auto stored = SaveFormat::Read(SettingsStore::Main().GetString("PLAYER_SAVE", ""));
    ASSERT_TRUE(stored.user);
    EXPECT_EQ(stored.user->inventory.GetItem(InventoryItemType::PowerUpDynamite)->amount, 1)
        << "saved by the backend";
    EXPECT_EQ(dynamite->icon->transform()->localPosition(), Vector3(0.0f))
        << "the icon is back on its button";

    // The last charge greys the button at once.
    engine.RunSeconds(1.0f);
    Drag(button, Vector2(camera->WorldToScreenPoint(Vector3(14.0f, 2.0f, 0.0f))));
    EXPECT_TRUE(dynamite->inactive());
    EXPECT_EQ(dynamite->amountLabel->text, "0");
    EXPECT_EQ(dynamite->avatar->color, dynamite->cDisabled);
    Drag(button, field); // an empty button cannot be dragged
    // The amount must stay at 0 and not fall to -1 after a drag from the empty button.
    EXPECT_EQ(GameData::User()->inventory.GetItem(InventoryItemType::PowerUpDynamite)->amount, 0);
}

TEST_F(UiScenario, ReleasingADragWhileThePauseIsUpCancelsIt) {
    StartAs(1, 6, 2);
    EmptyWaves(30);
    PlayToBattle();
    const Vector2 field(Camera::main()->WorldToScreenPoint(Vector3(14.0f, 2.0f, 0.0f)));
    ScriptedPointer::Press(CenterOf("PowerUpButton_PowerUpDynamite"));
    engine.RunFrames(2);
    ScriptedPointer::Move(field);
    engine.RunFrames(2);
    // Pause is called directly because the scripted pointer is still holding the dragged icon. The
    // frames before it make sure the drag is under way when the pause arrives.
    GameManager::Instance()->Pause();
    ScriptedPointer::Release(field);
    engine.RunFrames(2);
    EXPECT_FALSE(PowerUpBtn::InUse);
    EXPECT_TRUE(FindObjectsOfType<BasePowerUp>().empty());
    EXPECT_EQ(GameData::User()->inventory.GetItem(InventoryItemType::PowerUpDynamite)->amount, 2);
}

TEST_F(UiScenario, WinPanelRevealsStarsAndSavesBehindTheFadeOnce) {
    StartAs(1, 6);
    EmptyWaves(4);
    PlayToBattle();
    LevelController* lc = Battle();
    lc->PerformPlayerDamage(lc->BaseCastleHp * 0.35f); // 65 % left: two stars
    lc->AddSessionCoins(37);
    // With no enemies to fight, the battle is won by waiting out its waves.
    ASSERT_TRUE(RunUntil([this] { return Saw(GameEventType::OnGameWin); }, 6.0f));
    // The result scene must not come early: it is still the Empty scene after 1.9 seconds, and
    // LevelWin has to follow within another half second.
    engine.RunSeconds(1.9f);
    EXPECT_EQ(Current(), "Empty");
    ASSERT_TRUE(RunUntil([this] { return Current() == "LevelWin"; }, 0.5f));
    auto* win = Panel<PanelLevelWin>();
    EXPECT_EQ(win->receivedStars(), 2);
    EXPECT_FALSE(win->btnContinue->activeSelf());
    EXPECT_FALSE(win->starContainer->activeSelf());

    // The continue button appears when the reveal has finished, so waiting for it is what makes
    // the star, coin and loot box checks below valid.
    ASSERT_TRUE(RunUntil([win] { return win->btnContinue->activeSelf(); }, 8.0f));
    EXPECT_TRUE(win->stars[0]->activeSelf());
    EXPECT_TRUE(win->stars[1]->activeSelf());
    EXPECT_FALSE(win->stars[2]->activeSelf());
    EXPECT_EQ(win->coinsLabel->label()->text, "37");
    EXPECT_FALSE(win->gemsContainer->activeSelf()) << "gems are never revealed";
    EXPECT_FALSE(win->coinBonusText->gameObject()->activeSelf()) << "no bonus, no line";
    EXPECT_TRUE(win->lootBoxContainer->activeSelf());

    // The stored level is read before the press, so the later checks can tell one save from two.
    const int before = StoredLevel();
    engine.RunSeconds(0.5f); // the button has popped in
    ASSERT_TRUE(Tap("ContinueButton"));
    // Calling the handler directly skips the interface, so the panel itself has to ignore the
    // repeat. A second save would leave the level at before + 2.
    win->OnButtonMenu(); // a second press before the fade covers
    EXPECT_EQ(ScreenFade::Instance()->caption(), "SAVING...");
    ASSERT_TRUE(RunUntil([this, before] { return StoredLevel() != before; }, 1.0f));
    EXPECT_EQ(StoredLevel(), before + 1);
    EXPECT_GT(ScreenFade::Instance()->Coverage(), 0.99f);
    // The save lands early, yet the cover stays shut for another 0.9 seconds, and the menu must
    // come within 0.3 seconds after that.
    engine.RunSeconds(0.9f);
    EXPECT_GT(ScreenFade::Instance()->Coverage(), 0.99f) << "closed until the menu is loading";
    EXPECT_NE(Current(), "Menu");
    ASSERT_TRUE(RunUntil([this] { return Current() == "Menu"; }, 0.3f));
    engine.RunSeconds(1.0f);
    EXPECT_LT(ScreenFade::Instance()->Coverage(), 0.01f);
    EXPECT_EQ(StoredLevel(), before + 1) << "saved once";
    // The label is one above the stored index, which itself rose by one: from 1 the save holds 2
    // and the menu reads LEVEL 3.
    EXPECT_EQ(Panel<PanelMenu>()->levelLabel->text, "LEVEL " + std::to_string(before + 2));
}

TEST_F(UiScenario, FailPanelCountsAndReturnsToTheMenuWithoutALevel) {
    StartAs(1, 6);
    EmptyWaves(30);
    PlayToBattle();
    LevelController* lc = Battle();
    lc->AddSessionCoins(12);
    // One point more than the castle's full health is certain to bring it down. The fail event is
    // expected inside this call, since no frame runs before the next check.
    lc->PerformPlayerDamage(lc->BaseCastleHp + 1.0f);
    ASSERT_TRUE(Saw(GameEventType::OnGameFail));
    ASSERT_TRUE(RunUntil([this] { return Current() == "LevelFail"; }, 2.5f));
    auto* fail = Panel<PanelLevelFail>();
    EXPECT_FALSE(fail->btnContinue->activeSelf());
    ASSERT_TRUE(RunUntil([fail] { return fail->btnContinue->activeSelf(); }, 6.0f));
    EXPECT_EQ(fail->coinsLabel->label()->text, "12");
    EXPECT_EQ(fail->killsLabel->label()->text, "0");
    engine.RunSeconds(0.5f);
    ASSERT_TRUE(Tap("ContinueButton"));
    EXPECT_EQ(ScreenFade::Instance()->caption(), "SAVING...");
    ASSERT_TRUE(RunUntil([this] { return Current() == "Menu"; }, 2.0f));
    // A loss saves the coins but leaves the level index at the 1 the test started with.
    EXPECT_EQ(StoredLevel(), 1);
    // The player starts with 250 coins, as the menu test shows, and the battle adds 12.
    EXPECT_EQ(GameData::User()->wallet.softCurrency, 262) << "the battle's coins are kept";
}
