// The finer rules of the battle HUD and the win panel: tutorial stages, the dynamite lesson's drop
// area, inventory updates, failed backend answers, the loot-box progress, the coin bonus and badges.
#include "UiScenarioFixture.h"

using namespace ui_test;

namespace {
// Entries may be null, hence the check before the type. Returns null when the HUD has no dynamite
// button, so both tests that call it assert the result before using it.
PowerUpBtn* Dynamite(PanelInGame* hud) {
    for (auto& b : hud->powerUpButtons)
        if (b && b->type == InventoryItemType::PowerUpDynamite) return b.get();
    return nullptr;
}
TutorialController* Tutorial() { return FindObjectOfType<TutorialController>(); }
// Gives null when the HUD lists no hint for the stage. The tests dereference the result at once,
// so ask only for stages that have an entry.
GameObject* Hint(PanelInGame* hud, TutorialStage stage) {
    for (const auto& entry : hud->uiTutorial)
        if (entry.stage == stage) return entry.tutorial.get();
    return nullptr;
}
} // namespace

TEST_F(UiScenario, TutorialStagesSwapHintsAndLockTheHud) {
    StartAs(1, 6);
    EmptyWaves(30);
    PlayToBattle();
    auto* hud = Panel<PanelInGame>();
    CanvasGroup* swap = hud->tutorialSwapWeaponBtn.get();
    ASSERT_NE(swap, nullptr);
    // True only when all the objects are present and active, so a single hidden one is enough to
    // make it false.
    auto shootingShown = [hud] {
        for (auto& go : hud->tutorialShootingObjects)
            if (!go || !go->activeSelf()) return false;
        return true;
    };

    Tutorial()->ActivateStage(TutorialStage::LearningBow);
    EXPECT_FALSE(hud->tutorialShootingObjects.front()->activeSelf());
    EXPECT_EQ(swap->alpha, 0.0f);
    EXPECT_FALSE(swap->interactable);
    EXPECT_TRUE(Hint(hud, TutorialStage::LearningBow)->activeSelf());

    Tutorial()->ActivateStage(TutorialStage::ChangeWeapon);
    EXPECT_FALSE(Hint(hud, TutorialStage::LearningBow)->activeSelf());
    EXPECT_TRUE(Hint(hud, TutorialStage::ChangeWeapon)->activeSelf());
    EXPECT_EQ(swap->alpha, 1.0f);
    EXPECT_TRUE(swap->interactable);
    EXPECT_FALSE(shootingShown()) << "unchanged";

    // UseFire leaves the switch in view but locked: visibility (alpha) and input (interactable)
    // are separate, and LearningBow had turned both off.
    Tutorial()->ActivateStage(TutorialStage::UseFire);
    EXPECT_FALSE(swap->interactable);
    EXPECT_EQ(swap->alpha, 1.0f);
    // The locked switch ignores a touch.
    PlayerController* player = Battle()->GetPlayerController();
    const int before = player->weaponIndex();
    // Tap returns true once the button is found, whether or not it reacts, so the unchanged weapon
    // index is what proves the lock.
    ASSERT_TRUE(Tap("WeaponSwitchButton"));
    EXPECT_EQ(player->weaponIndex(), before);

    // Ending the lessons has to clear the current hint, hide the last one shown and bring back
    // what the earlier stages had hidden or locked.
    Tutorial()->ActivateStage(TutorialStage::BaseTutorialDone); // no hint for this stage
    EXPECT_EQ(hud->currentUiTutorial(), nullptr);
    EXPECT_FALSE(Hint(hud, TutorialStage::UseFire)->activeSelf());
    EXPECT_TRUE(shootingShown());
    EXPECT_TRUE(swap->interactable);
}

TEST_F(UiScenario, DynamiteLessonOnlyTakesADropInItsMarkedArea) {
    StartAs(1, 6, 5);
    EmptyWaves(30);
    PlayToBattle();
    auto* hud = Panel<PanelInGame>();
    PowerUpBtn* dynamite = Dynamite(hud);
    ASSERT_NE(dynamite, nullptr);
    Tutorial()->ActivateStage(TutorialStage::DynamiteDrop);
    const Vector2 button = CenterOf("PowerUpButton_PowerUpDynamite");
    Camera* camera = Camera::main();
    auto at = [camera](float x, float y) { return Vector2(camera->WorldToScreenPoint(Vector3(x, y, 0.0f))); };
    EXPECT_TRUE(dynamite->gameObject()->activeInHierarchy()) << "the lesson leaves the power-ups in reach";

    // Each of these drops differs from the accepted point (13, 1) in one coordinate only, the
    // first in x and the second in y, so the area is tested on both axes. Neither may throw
    // anything or use a charge.
    Drag(button, at(16.0f, 1.0f));
    Drag(button, at(13.0f, 2.0f));
    EXPECT_TRUE(FindObjectsOfType<BasePowerUp>().empty());
    EXPECT_EQ(dynamite->amountLabel->text, "5");
    Drag(button, at(13.0f, 1.0f));
    ASSERT_EQ(FindObjectsOfType<BasePowerUp>().size(), 1u);
    // The tolerance covers the trip of the drop point from world to screen coordinates and back.
    EXPECT_NEAR(FindObjectsOfType<BasePowerUp>()[0]->target().x, 13.0f, 0.05f);
    EXPECT_EQ(dynamite->amountLabel->text, "4");
}

TEST_F(UiScenario, InventoryUpdatesReachOnlyTheirButtonAndAFailedConsumeKeepsTheLocalCount) {
    StartAs(1, 6, 2);
    EmptyWaves(30);
    PlayToBattle();
    auto* hud = Panel<PanelInGame>();
    PowerUpBtn* dynamite = Dynamite(hud);
    ASSERT_NE(dynamite, nullptr);

    // The record is changed without an event. If the button refreshed on the weapon's event, its
    // label would now read 7; staying at 2 shows that it ignored it.
    GameData::User()->inventory.GetItem(InventoryItemType::PowerUpDynamite)->amount = 7;
    Inventory::onInventoryItemUpdated.Invoke(InventoryItemType::WeaponPrimary, 3);
    EXPECT_EQ(dynamite->amountLabel->text, "2") << "not this button's item";
    Inventory::onInventoryItemUpdated.Invoke(InventoryItemType::PowerUpDynamite, 7);
    EXPECT_EQ(dynamite->amountLabel->text, "7");
    // Back to two charges, so that the drag below should leave one.
    GameData::User()->inventory.GetItem(InventoryItemType::PowerUpDynamite)->amount = 2;
    Inventory::onInventoryItemUpdated.Invoke(InventoryItemType::PowerUpDynamite, 2);

    // Cut off only once the battle is running, so that the failure falls on the consume request of
    // the drag.
    GameData::SetApi(nullptr); // every request now fails
    Drag(CenterOf("PowerUpButton_PowerUpDynamite"),
         Vector2(Camera::main()->WorldToScreenPoint(Vector3(14.0f, 2.0f, 0.0f))));
    EXPECT_EQ(FindObjectsOfType<BasePowerUp>().size(), 1u);
    EXPECT_EQ(dynamite->amountLabel->text, "1") << "lowered at once, kept when the answer fails";
    // One charge is left, so the button must stay usable even though the request failed.
    EXPECT_FALSE(dynamite->inactive());
}

TEST_F(UiScenario, WinPanelShowsLootBoxProgressAndTheCoinBonus) {
    StartAs(1, 6, 0, [](User& user) {
        // StartAs runs this after its own defaults, so the assignment replaces the ranger. The 48
        // coins added below then earn 48 * 0.25 = 12 extra.
        user.inventory.heroes = {"merchant"}; // 25 % more coins
        user.inventory.currentHeroId = "merchant";
        user.inventory.preDesignedLootBoxId = 4; // a box for five wins
        // The win raises the counter from 1 to 2, hence "2/5" and a fill of 2 / 5 = 0.4. The box
        // is not full, so no claim label shows and the bar stays in Idle.
        user.inventory.lootBoxCounter = 1;
    });
    EmptyWaves(3);
    PlayToBattle();
    Battle()->AddSessionCoins(48);
    ASSERT_TRUE(RunUntil([this] { return Current() == "LevelWin"; }, 8.0f));
    auto* win = Panel<PanelLevelWin>();
    EXPECT_EQ(win->receivedStars(), 3);
    ASSERT_TRUE(RunUntil([win] { return win->btnContinue->activeSelf(); }, 8.0f));
    EXPECT_TRUE(win->coinBonusText->gameObject()->activeSelf());
    EXPECT_EQ(win->coinBonusText->text, "+ 12 COINS EXTRA");
    EXPECT_EQ(win->lootBoxProgressLabel->text, "2/5");
    EXPECT_NEAR(win->lootBoxProgressBar->fillAmount, 0.4f, 1e-5f);
    EXPECT_FALSE(win->lootBoxClaimLabel->activeSelf());
    EXPECT_TRUE(win->lootBoxBarAnimator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// Wins the first battle (which grants the first loot box) and continues; the save works or fails.
class UiFirstBox : public UiScenario {
  protected:
    // A failed ASSERT in this helper returns only from the helper; the calling test still goes on
    // to its own checks.
    void WinAndContinue(bool saveWorks) {
        StartAs(1, 6);
        EmptyWaves(2);
        PlayToBattle();
        ASSERT_TRUE(RunUntil([this] { return Current() == "LevelWin"; }, 8.0f));
        auto* win = Panel<PanelLevelWin>();
        ASSERT_TRUE(RunUntil([win] { return win->btnContinue->activeSelf(); }, 8.0f));
        EXPECT_EQ(win->lootBoxProgressLabel->text, "") << "the first box needs one win";
        EXPECT_TRUE(win->lootBoxClaimLabel->activeSelf());
        EXPECT_FLOAT_EQ(win->lootBoxProgressBar->fillAmount, 1.0f);
        EXPECT_TRUE(win->lootBoxBarAnimator->GetCurrentAnimatorStateInfo(0).IsName("Ready"));
        // Removed after the win panel has finished its reveal and before the button is pressed, so
        // the request that fails is the save.
        if (!saveWorks) GameData::SetApi(nullptr);
        engine.RunSeconds(0.5f);
        ASSERT_TRUE(Tap("ContinueButton"));
        // Covered after 0.45 s, then 1.0 s to the menu whatever the answer.
        engine.RunSeconds(1.3f);
        // Tap has already run at least five frames, so this is about 1.38 s after the touch, just
        // short of the 1.45 s total. The next wait reaches past that mark, which pins the delay
        // from both sides.
        EXPECT_NE(Current(), "Menu");
        ASSERT_TRUE(RunUntil([this] { return Current() == "Menu"; }, 0.4f));
    }
};

TEST_F(UiFirstBox, AGrantedLootBoxLightsTheMenuBadge) {
    WinAndContinue(true);
    EXPECT_EQ(SettingsStore::Main().GetInt(GameManager::KEY_NEW_LOOT_BOX, 0), 1);
    EXPECT_TRUE(Panel<PanelMenu>()->newLootBoxIcon->activeSelf());
}

TEST_F(UiFirstBox, AFailedSaveLightsNothingAndStillReturnsToTheMenu) {
    WinAndContinue(false);
    // The default of 0 makes a key that was never written count the same as one that is off.
    EXPECT_EQ(SettingsStore::Main().GetInt(GameManager::KEY_NEW_LOOT_BOX, 0), 0);
    EXPECT_FALSE(Panel<PanelMenu>()->newLootBoxIcon->activeSelf());
    // The fixture clears the captured log before each test, so a match could not come from an
    // earlier one.
    EXPECT_FALSE(Log::Contains("No popup controller: the new-item popup"));
}
