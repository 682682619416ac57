// The master audio switch kept under "MUSIC" and the music cross-fades on the game's flow.
#include "SoundFixture.h"

namespace fx_test {

// Each row stores a value, builds a manager and toggles twice. Anything other than 0 or 1 starts
// with the audio on, so 7 gives volume 1, then 0 after the first switch and 1 after the second.
TEST_F(SoundTest, MasterSwitchStartsFromTheStoredValueAndPersistsEachToggle) {
    struct Case {
        const char* name;
        bool stored;
        int value;
        int startVolume; // masterVolume after creation
        bool error;      // a stored value that is not a switch state
        int afterSwitch; // SwitchAudioOnOff's answer
    };
    const Case cases[] = {
        {"absent", false, 0, 1, false, 0}, {"off", true, 0, 0, false, 1},      {"on", true, 1, 1, false, 0},
        {"seven", true, 7, 1, true, 0},    {"negative", true, -2, 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::ClearCaptured();
        // The toggles of the previous row have written to this key, so it is cleared before the
        // "absent" row or any other relies on it.
        SettingsStore::Main().DeleteKey(SoundManager::MUSIC_KEY);
        if (c.stored) SettingsStore::Main().SetInt(SoundManager::MUSIC_KEY, c.value);
        Build({});
        EXPECT_EQ(manager->masterVolume, c.startVolume);
        EXPECT_EQ(AudioListener::GetVolume(), static_cast<float>(c.startVolume));
        EXPECT_EQ(
            Log::Count(Log::Format("SoundManager: \"MUSIC\" holds {0}, not 0 or 1; audio stays on", c.value)),
            c.error ? 1 : 0);
        if (c.stored) {
            // The fallback 99 appears in no row, so a key that had been deleted could not pass for
            // the stored value.
            EXPECT_EQ(SettingsStore::Main().GetInt(SoundManager::MUSIC_KEY, 99), c.value)
                << "read, never rewritten";
        }
        EXPECT_EQ(manager->SwitchAudioOnOff(), c.afterSwitch);
        // The switch saves its answer at once, in the same 0 or 1 form that the next start reads.
        EXPECT_EQ(SettingsStore::Main().GetInt(SoundManager::MUSIC_KEY, 99), c.afterSwitch);
        EXPECT_EQ(AudioListener::GetVolume(), static_cast<float>(c.afterSwitch));
        EXPECT_EQ(manager->SwitchAudioOnOff(), 1 - c.afterSwitch);
        // The old manager has to be gone and the instance cleared before the next row builds a new
        // one.
        Destroy(manager->gameObject());
        engine.RunFrames(1);
        SoundManager::ResetInstance();
    }
}

TEST_F(SoundTest, SilentStartSwitchesOnAndTheNextRunHearsIt) {
    SettingsStore::Main().SetInt(SoundManager::MUSIC_KEY, 0);
    Build({});
    EXPECT_EQ(AudioListener::GetVolume(), 0.0f) << "music and effects alike start muted";
    EXPECT_EQ(manager->SwitchAudioOnOff(), 1);
    EXPECT_EQ(SettingsStore::Main().GetInt(SoundManager::MUSIC_KEY, -1), 1);
    Destroy(manager->gameObject());
    engine.RunFrames(1);
    SoundManager::ResetInstance();
    // The listener's volume is global and still 1 from the switch above. Setting it to 0 proves
    // that the second manager applies the stored value itself.
    AudioListener::SetVolume(0.0f);
    Build({});
    EXPECT_EQ(manager->masterVolume, 1);
    EXPECT_EQ(AudioListener::GetVolume(), 1.0f);
}

// Adds a way to start the game with a chosen progress and short names for the two music sources,
// which belong to the manager and change with each Build.
class MusicTest : public SoundTest {
  protected:
    void Initialized(int lastUnlockedLevel) {
        auto user = std::make_shared<BackendCore::User>();
        user->lastUnlockedLevel = lastUnlockedLevel;
        // The user is set before the event goes out, because the reaction to it depends on the
        // last unlocked level.
        BackendCore::GameData::SetUser(user);
        GameManager::onGameEvent.Invoke(GameEventType::OnGameInitialized);
    }
    AudioSource* menu() const { return manager->menu.get(); }
    AudioSource* game() const { return manager->game.get(); }
};

TEST_F(MusicTest, FirstStartKeepsTheMenuSilentAReturningPlayerHearsItFadeIn) {
    Build({});
    // A volume other than 0, so the silence checked below has to come from the event.
    menu()->SetVolume(0.4f);
    Initialized(0);
    EXPECT_EQ(menu()->volume(), 0.0f);
    EXPECT_EQ(game()->volume(), 0.0f);
    Seconds(2.0f);
    EXPECT_FALSE(menu()->isPlaying()) << "no level unlocked: silent until the first return to the menu";

    Initialized(3);
    EXPECT_TRUE(menu()->isPlaying());
    Seconds(0.65f);
    // The menu's full volume is 0.6, so half of the fade gives 0.3. The tolerance of 0.03 is about
    // 0.065 s of fading, or four frames.
    EXPECT_NEAR(menu()->volume(), 0.3f, 0.03f) << "half way through the 1.3 s fade";
    // 0.65 + 0.8 = 1.45 s, past the 1.3 s fade, so the volume must have settled on its target.
    Seconds(0.8f);
    EXPECT_FLOAT_EQ(menu()->volume(), 0.6f);
    EXPECT_TRUE(menu()->isPlaying());
}

// Follows both sources through a full round: only OnGamePrepared starts the battle music and only
// OnGameCancel brings back the menu, each by a fade of 1.3 s.
TEST_F(MusicTest, BattleAndMenuCrossFadeOnPreparedAndCancel) {
    Build({});
    Initialized(1);
    // Lets the menu's first fade finish, so the cross-fade starts from the full 0.6.
    Seconds(1.5f);
    GameManager::onGameEvent.Invoke(GameEventType::OnPrepareNewGame);
    EXPECT_FLOAT_EQ(menu()->volume(), 0.6f) << "preparing changes nothing yet";
    GameManager::onGameEvent.Invoke(GameEventType::OnGamePrepared);
    EXPECT_TRUE(game()->isPlaying());
    Seconds(0.65f);
    EXPECT_NEAR(menu()->volume(), 0.3f, 0.03f);
    // The battle music's full volume is 0.5, so half way up is 0.25 while the menu is half way
    // down.
    EXPECT_NEAR(game()->volume(), 0.25f, 0.03f);
    Seconds(0.8f);
    EXPECT_FALSE(menu()->isPlaying()) << "faded out, then stopped";
    EXPECT_EQ(menu()->volume(), 0.0f);
    EXPECT_FLOAT_EQ(game()->volume(), 0.5f);
    for (GameEventType ev : {GameEventType::OnGameStart, GameEventType::OnPause, GameEventType::OnResume,
                             GameEventType::OnGameFail})
        GameManager::onGameEvent.Invoke(ev);
    // Longer than a whole fade, so one started by mistake by these events would have shown by now.
    Seconds(1.5f);
    EXPECT_FLOAT_EQ(game()->volume(), 0.5f) << "the battle's own events leave the music alone";

    GameManager::onGameEvent.Invoke(GameEventType::OnGameCancel);
    Seconds(1.5f);
    EXPECT_TRUE(menu()->isPlaying());
    EXPECT_FLOAT_EQ(menu()->volume(), 0.6f);
    EXPECT_FALSE(game()->isPlaying());
    EXPECT_FALSE(Log::Contains("out of range"));
}

// Leaving the battle before the fade into it has ended: the newer fade wins, so the menu music
// is not stopped by the older fade-out finishing after it started again.
TEST_F(MusicTest, ACancelDuringTheFadeIntoBattleEndsWithTheMenuPlaying) {
    Build({});
    Initialized(1);
    Seconds(1.5f);
    GameManager::onGameEvent.Invoke(GameEventType::OnGamePrepared);
    // At 0.5 of 1.3 s both sources are part way: the menu near 0.37 and the battle music near
    // 0.19.
    Seconds(0.5f);
    GameManager::onGameEvent.Invoke(GameEventType::OnGameCancel);
    // The older fade would have ended 0.8 s after the cancel. Waiting 2 s goes past that moment,
    // where a late stop would silence the menu.
    Seconds(2.0f);
    EXPECT_TRUE(menu()->isPlaying());
    EXPECT_FLOAT_EQ(menu()->volume(), 0.6f);
    EXPECT_FALSE(game()->isPlaying());
    EXPECT_EQ(game()->volume(), 0.0f);
}

// Fades follow the game's clock: the pause holds a fade where it is and resume carries it on;
// leaving the battle from the pause (the time scale is back to 1 by then) still ends in the menu.
TEST_F(MusicTest, FadesRunOnGameTimeAndHoldWhileThePauseLasts) {
    Build({});
    Initialized(1);
    Seconds(1.5f);
    GameManager::onGameEvent.Invoke(GameEventType::OnGamePrepared);
    Seconds(0.65f);
    engine.time().timeScale = 0.0f;
    engine.RunFrames(1); // the step already under way is written
    const float held = game()->volume();
    EXPECT_NEAR(held, 0.25f, 0.03f);
    // More than twice the length of the fade, so one running on real time would have finished.
    Seconds(3.0f);
    EXPECT_FLOAT_EQ(game()->volume(), held) << "paused: the fade waits";
    // The menu is stopped only at the end of its fade-out, and that is on hold as well.
    EXPECT_TRUE(menu()->isPlaying());
    engine.time().timeScale = 1.0f;
    // With the 0.65 s from before the pause this makes 1.45 s of game time, enough to complete the
    // fade.
    Seconds(0.8f);
    EXPECT_FLOAT_EQ(game()->volume(), 0.5f);
    EXPECT_FALSE(menu()->isPlaying());

    engine.time().timeScale = 0.0f; // paused, then the player quits to the menu
    GameManager::onGameEvent.Invoke(GameEventType::OnGameCancel);
    // No frame runs between the cancel and this line, so the new fade is requested at time scale 0
    // but spends its whole length at 1.
    engine.time().timeScale = 1.0f;
    Seconds(1.4f);
    EXPECT_FLOAT_EQ(menu()->volume(), 0.6f);
    EXPECT_FALSE(game()->isPlaying());
}

TEST_F(MusicTest, WinningPlaysTheBlastAndUnknownEventsAreErrors) {
    // Only the explosion is registered, since it is the one effect a win asks for here.
    Build({{SfxType::Explosion}});
    GameManager::onGameEvent.Invoke(GameEventType::OnGameWin);
    EXPECT_EQ(manager->played(), std::vector<SfxType>{SfxType::Explosion});
    EXPECT_TRUE(Source(SfxType::Explosion)->isPlaying());
    // A number outside the known events has to be reported in the log with its value rather than
    // ignored.
    GameManager::onGameEvent.Invoke(static_cast<GameEventType>(3));
    EXPECT_TRUE(Log::Contains("SoundManager: game event 3 is out of range (ev)"));
    Destroy(manager->gameObject());
    engine.RunFrames(1);
    // The event outlives the manager, so a handler left registered would be called here on a
    // destroyed object.
    GameManager::onGameEvent.Invoke(GameEventType::OnGameWin);
    EXPECT_EQ(Log::Count("SFX not found"), 0) << "a removed manager has left the bus";
}

} // namespace fx_test
