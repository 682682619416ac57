// The interface as it sounds: every button of the menu, its popups and the result panels clicks;
// chests open with their creak and reveal; the win panel plays its fanfare and stamps its title.
#include "UiScenarioFixture.h"

#include "engine/core/Prefab.h"
#include "game/fx/BtnSfx.h"
#include "game/ui/PopupController.h"
#include "game/ui/Popups.h"

#include <algorithm>
#include <set>

using namespace ui_test;

namespace {
// Buttons whose own code plays their sound (the weapon switch, the power-ups dragged out).
bool SoundsOnItsOwn(const Button* b) {
    // Either component is enough to exempt a button, and an exempt button is left out of the walk
    // altogether, not merely allowed to be silent.
    return b->GetComponent<UiGameWeaponSwitch>() || b->GetComponent<PowerUpBtn>();
}
} // namespace

class UiSounds : public UiScenario {
  protected:
    // Counts over the whole list of sounds played so far, so totals add up through a test:
    // expectations are either running totals or differences from a number noted earlier. Without a
    // sound manager it gives 0 instead of failing.
    int Played(SfxType type) const {
        SoundManager* sound = SoundManager::Find();
        return sound ? static_cast<int>(std::count(sound->played().begin(), sound->played().end(), type)) : 0;
    }
    // Every button under the interface as it stands, shown or hidden, and where it lives.
    std::vector<std::pair<std::string, Button*>> AllButtons() const {
        std::vector<std::pair<std::string, Button*>> out;
        for (Button* b : FindObjectsOfType<Button>(true)) {
            std::string path = b->gameObject()->name();
            // Climbs from the button to the root and puts each parent's name in front, so a button
            // Close inside Popup inside Canvas reads "Canvas/Popup/Close". The path serves only to
            // say in a failure message which button is meant.
            for (Transform* t = b->transform()->parent(); t; t = t->parent())
                path = t->gameObject()->name() + "/" + path;
            out.emplace_back(path, b);
        }
        return out;
    }
};

TEST_F(UiSounds, EveryButtonOfTheMenuPopupsAndResultPanelsClicks) {
    StartAs(12, 2, 2);
    // The popups and the rows the menu builds at run time join the panels already there.
    std::vector<GameObject*> loose;
    for (const char* popup : {"Popup_NoLives", "Popup_NewItem", "Popup_LootBox", "Popup_Ability"}) {
        const Prefab* prefab = Prefabs::Find(popup);
        ASSERT_NE(prefab, nullptr) << popup;
        loose.push_back(Instantiate(*prefab, Vector3(0.0f), Quaternion(1, 0, 0, 0), nullptr));
    }
    engine.RunFrames(2);
    std::set<std::string> seen;
    for (const auto& [path, button] : AllButtons()) {
        // Skipped before its name goes into the set, so a name found there belongs to a button
        // whose sounds were checked.
        if (SoundsOnItsOwn(button)) continue;
        seen.insert(button->gameObject()->name());
        const BtnSfx* sfx = button->GetComponent<BtnSfx>();
        // Has to stop the test, since the next two lines read through the pointer. A wrong sound
        // type only records a failure and the walk goes on.
        ASSERT_NE(sfx, nullptr) << path << " is silent";
        EXPECT_EQ(sfx->click, SfxType::BtnClick) << path;
        EXPECT_EQ(sfx->down, SfxType::BtnDown) << path;
    }
    // Keeps the walk from passing on too little: with no buttons found the loop above would check
    // nothing and still succeed.
    for (const char* name : {"PlayButton", "ContinueButton", "PopupCloseButton", "LootBoxCollectButton",
                             "RefillLivesButton", "PauseButton"})
        EXPECT_TRUE(seen.count(name)) << name << " was not among the buttons walked";
    // The copies must go before the press below. A leftover Popup_Ability would offer a second
    // PopupCloseButton and would still be found by the last expectation, which wants none.
    for (GameObject* go : loose)
        Destroy(go);
    engine.RunFrames(1);

    // And a press on one is heard: the press, then the click.
    PopupController::Instance()->CreateAbilityPopup(HeroSkillType::ExtraHp, "25");
    engine.RunSeconds(0.5f);
    // Noted once the popup has had half a second to open, so the differences below cover the tap
    // alone.
    const int down = Played(SfxType::BtnDown), click = Played(SfxType::BtnClick);
    ASSERT_TRUE(Tap("PopupCloseButton"));
    EXPECT_EQ(Played(SfxType::BtnDown), down + 1);
    EXPECT_EQ(Played(SfxType::BtnClick), click + 1);
    EXPECT_EQ(FindObjectOfType<Popup_Ability>(), nullptr) << "and the press did its job";
}

TEST_F(UiSounds, ChestsOpenWithTheirCreakRevealAndConfetti) {
    StartAs(4, 5);
    LootBoxData chest;
    chest.rewardCoins = 120;
    chest.rewardGems = 5;
    PopupController::Instance()->CreateLootBoxPopup(chest);
    engine.RunFrames(2);
    EXPECT_EQ(Played(SfxType::ChestOpened), 1) << "the lid creaks as the popup opens";
    EXPECT_EQ(Played(SfxType::ChestOpenedB), 0);
    // The reveal has to fall between the two frames already run, where its count is still 0, and
    // the end of this stretch.
    engine.RunSeconds(0.6f);
    EXPECT_EQ(Played(SfxType::ChestOpenedB), 1) << "the reward lands as it shows";
    EXPECT_EQ(Played(SfxType::Confetti), 1);
    // A long idle stretch, so that a sound repeated while the popup stays open would raise the
    // counts.
    engine.RunSeconds(3.0f);
    EXPECT_EQ(Played(SfxType::ChestOpened), 1) << "once per chest";
    EXPECT_EQ(Played(SfxType::ChestOpenedB), 1);

    PopupController::Instance()->CreateLootBoxPopup(chest);
    engine.RunSeconds(1.0f);
    // Running totals: one from the first chest and one from this one.
    EXPECT_EQ(Played(SfxType::ChestOpened), 2) << "every chest";
    EXPECT_EQ(Played(SfxType::ChestOpenedB), 2);

    PopupController::Instance()->CreateNewItemPopup(InventoryItemType::PowerUpFreeze);
    engine.RunFrames(2);
    // Exactly one over the whole test, so the two chests before it must not have played this sound
    // either.
    EXPECT_EQ(Played(SfxType::ChestOpenedA), 1) << "a new item swells in";
}

TEST_F(UiSounds, TheWinPanelPlaysItsFanfareAndStampsItsTitle) {
    StartAs(3, 4);
    EmptyWaves(3);
    PlayToBattle();
    ASSERT_TRUE(RunUntil([this] { return Current() == "LevelWin"; }, 12.0f));
    ASSERT_TRUE(RunUntil([this] { return Played(SfxType::GameWin) == 1; }, 0.2f)) << "as the title drops";
    // Checked on the very step at which the fanfare is first counted, which fixes the order:
    // fanfare first, stamp later.
    EXPECT_EQ(Played(SfxType::UiSmash), 0);
    ASSERT_TRUE(RunUntil([this] { return Played(SfxType::UiSmash) == 1; }, 0.3f)) << "as it lands";
    // Waiting for a count of 1 stops at the first sound, so the panel runs on to show that neither
    // sound comes twice.
    engine.RunSeconds(1.5f);
    EXPECT_EQ(Played(SfxType::GameWin), 1);
    EXPECT_EQ(Played(SfxType::UiSmash), 1);
}

TEST_F(UiSounds, TheFailPanelStampsItsTitleWithoutAFanfare) {
    StartAs(1, 6);
    EmptyWaves(30);
    PlayToBattle();
    // One point more than BaseCastleHp, so a single blow is enough to lose the battle without
    // waiting for the waves.
    Battle()->PerformPlayerDamage(Battle()->BaseCastleHp + 1.0f);
    ASSERT_TRUE(RunUntil([this] { return Current() == "LevelFail"; }, 2.5f));
    ASSERT_TRUE(RunUntil([this] { return Played(SfxType::UiSmash) == 1; }, 0.5f));
    engine.RunSeconds(1.5f);
    EXPECT_EQ(Played(SfxType::UiSmash), 1);
    // The count reaches back to the start of the test, so this rules out a fanfare at any moment,
    // not just after the stamp.
    EXPECT_EQ(Played(SfxType::GameWin), 0);
}
