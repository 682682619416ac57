// Scaffolding of the interface scenarios: the real start scene, interface and battle scenes, a stored
// player record, and scripted touches on buttons found by their object names.
#pragma once

#include "content/Content.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "game/backend/GameData.h"
#include "game/backend/SaveFormat.h"
#include "game/backend/ServerTimeSimulator.h"
#include "game/battle/BasePowerUp.h"
#include "game/battle/BaseWeapon.h"
#include "game/battle/LevelController.h"
#include "game/battle/PlayerController.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/core/VibrationDevice.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/SoundManager.h"
#include "game/ui/PanelInGame.h"
#include "game/ui/PanelLevelFail.h"
#include "game/ui/PanelLevelWin.h"
#include "game/ui/PanelMenu.h"
#include "game/ui/ScreenFade.h"
#include "game/ui/UIController.h"
#include "game/ui/WaitingScreen.h"

#include <gtest/gtest.h>

#include <functional>

namespace ui_test {

using namespace engine;
using namespace BackendCore;

// GoogleTest builds a new fixture object for each test, but settings, game statics and event lists
// are process-wide. They are therefore reset both before and after each test. The usual order in a
// test is StartAs, EmptyWaves, PlayToBattle, then touches and checks.
class UiScenario : public ::testing::Test {
  protected:
    UiScenario() {
        engine.AddSystem<InputSystem>(false);
        engine.AddSystem<UISystem>();
        engine.AddSystem<PhysicsSystem>();
        engine.AddSystem<AnimationSystem>();
        // Nothing is drawn with this backend. UiScreens switches to Offscreen in its own
        // constructor, which runs after this one.
        engine.AddSystem<RenderSystem>(RenderSystem::Backend::None);
        Log::ClearCaptured();
        Input::Reset();
        SettingsStore::Main().DeleteAll();
        GameData::ResetForTests();
        GameData::SetClock(clock);
        GameManager::ResetStatics();
        Veltrano::VibrationDevice::Install(std::make_unique<Veltrano::RecordingVibrationDevice>());
        Veltrano::CrossPlatformVibration::ResetForTests();
        // Subscribed after the statics are reset. The list is not cleared during a test, so it
        // holds the events from the start of the test on.
        events = GameManager::onGameEvent.Subscribe([this](GameEventType e) { seen.push_back(e); });
    }
    ~UiScenario() override {
        // The handler writes into `seen`, which is declared after `events` and so destroyed before
        // it. Unsubscribing first keeps a late event from reaching a dead list.
        events.Reset();
        Input::Reset();
        GameManager::ResetStatics();
        LevelController::ResetStatics();
        BaseWeapon::ResetStatics();
        UiGameWeaponSwitch::ResetStatics();
        TutorialController::ResetStatics();
        Inventory::ResetEventsForTests();
        ServerTimeSimulator::ResetForTests();
        GameData::ResetForTests();
        SettingsStore::Main().DeleteAll();
        Veltrano::VibrationDevice::Install(nullptr);
        Veltrano::CrossPlatformVibration::ResetForTests();
        // A static flag: a test that stopped in the middle of a drag would otherwise pass it on to
        // the next one.
        PowerUpBtn::InUse = false;
    }

    // A player who has won `level` levels, with these lives and power-ups, brought to the menu.
    void StartAs(int level, int lives, int dynamite = 0, const std::function<void(User&)>& tweak = {}) {
        User user;
        // The menu offers the level after this one: with 1 stored, it shows "LEVEL 2".
        user.lastUnlockedLevel = level;
        user.wallet = Wallet(250, 12);
        user.userLives.current = lives;
        user.inventory.AddItem(InventoryItemType::WeaponPrimary, 1, 0);
        user.inventory.AddItem(InventoryItemType::WeaponSecondary, 1, 0);
        user.inventory.AddItem(InventoryItemType::Castle, 1, 0);
        user.inventory.AddItem(InventoryItemType::Star, 7, 0);
        if (dynamite > 0) user.inventory.AddItem(InventoryItemType::PowerUpDynamite, dynamite, 0);
        user.inventory.heroes = {"ranger"};
        user.inventory.currentHeroId = "ranger";
        // Runs after the defaults and before the record is written, so it can override any of the
        // values above.
        if (tweak) tweak(user);
        // The record must be in the store before the start scene loads, so that the game finds it
        // as an earlier save. StoredLevel reads the same key.
        SettingsStore::Main().SetString("PLAYER_SAVE", SaveFormat::Write(user));
        content::RegisterContent();
        engine.LoadSceneNow(content::kStartScene);
        RunUntil([this] { return Current() == "Menu"; }, 6.0f);
        engine.RunSeconds(1.2f); // the fade clears
    }
    // Battles of empty waves end in a win on the last wave's tick.
    void EmptyWaves(int count) {
        // A count of 2 gives {"x": 0},{"x": 0}; the comma goes before each entry but the first, as
        // JSON allows none at the end.
        std::string waves;
        for (int i = 0; i < count; ++i)
            waves += std::string(i ? "," : "") + "{\"x\": 0}";
        // Uses the LevelManager instance directly, so call this after StartAs, and before
        // PlayToBattle for the battle to pick it up.
        LevelTesting& t = LevelManager::Instance()->levelTestingData;
        t.enabled = true;
        t.manualLevel = true;
        t.json = "{\"scene\": 0, \"waves\": [" + waves + "]}";
    }
    void PlayToBattle() {
        ASSERT_TRUE(Tap("PlayButton"));
        // Saw looks through the whole history of the test, so this wait holds for the first battle
        // only; a second start in the same test would pass at once.
        ASSERT_TRUE(RunUntil([this] { return Saw(GameEventType::OnGameStart); }, 8.0f));
        engine.RunSeconds(0.5f);
    }

    // Seconds are simulated, in steps of 1/60 s, so 0.5 s is about 30 ticks. The condition is
    // tested before each tick and once more after the last: if it already holds, no time passes.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            if (done()) return true;
            engine.Tick(1.0f / 60.0f);
        }
        return done();
    }
    // Gives an empty string while there is no controller or no open panel, so it can be polled
    // across scene changes.
    std::string Current() const {
        auto* ui = FindObjectOfType<UIController>();
        return ui && ui->CurrentPanel() ? ui->CurrentPanel()->panelId() : "";
    }
    // The first match wins, so button names must be unique among the objects found.
    Button* FindButton(const std::string& name) const {
        for (Button* b : FindObjectsOfType<Button>())
            if (b->gameObject()->name() == name) return b;
        return nullptr;
    }
    Vector2 CenterOf(const std::string& name) const {
        Button* b = FindButton(name);
        return b ? b->GetComponent<RectTransform>()->screenRect().center() : Vector2(-1.0f);
    }
    // A touch on the button's screen rectangle, as a player's finger would give it.
    bool Tap(const std::string& name) {
        // False means that there is no such button. True does not mean that the press had an
        // effect; tests check that on their own.
        Button* b = FindButton(name);
        if (!b) return false;
        ScriptedPointer::Tap(CenterOf(name), 2);
        engine.RunFrames(5);
        return true;
    }
    // Press on `from`, slide to `to` over some frames, hold, release there.
    void Drag(Vector2 from, Vector2 to) {
        // The press gets a frame of its own before the finger moves. The slide then takes ten
        // equal steps, one per frame: over 100 pixels it advances 10 at a time and ends on `to`.
        ScriptedPointer::Press(from);
        engine.Tick(1.0f / 60.0f);
        for (int i = 1; i <= 10; ++i) {
            ScriptedPointer::Move(from + (to - from) * (static_cast<float>(i) / 10.0f));
            engine.Tick(1.0f / 60.0f);
        }
        engine.RunFrames(6);
        ScriptedPointer::Release(to);
        engine.RunFrames(2);
    }
    bool Saw(GameEventType e) const { return std::find(seen.begin(), seen.end(), e) != seen.end(); }
    LevelController* Battle() const { return LevelManager::Instance()->GetLevelController(); }
    template <typename T> T* Panel() const { return FindObjectOfType<T>(true); }
    // A missing label gives a readable mismatch instead of a null access.
    std::string Text(const Ref<Label>& label) const { return label ? label->text : "<none>"; }
    int StoredLevel() const {
        // Reads the store afresh rather than the live record, so it shows what has really been
        // saved; -1 stands for a record that could not be read.
        auto stored = SaveFormat::Read(SettingsStore::Main().GetString("PLAYER_SAVE", ""));
        return stored.user ? stored.user->lastUnlockedLevel : -1;
    }

    // Declared first and so destroyed last: the resets in the destructor's body run while the
    // engine still exists.
    Engine engine;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Subscription events;
    std::vector<GameEventType> seen;
};

} // namespace ui_test
