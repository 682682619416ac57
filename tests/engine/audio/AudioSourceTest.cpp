// Audio sources on the silent back end (and on OpenAL's null device when it opens): what plays,
// for how long, and what survives pauses, stops, disables and destroys.
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>
#include <vector>

using namespace engine;

namespace {
// Steps an Engine by hand in fixed frames of 1/60 s and checks what an AudioSource reports after
// each step, so playing time can be counted in whole frames. The fixture gives its tests a silent
// AudioSystem and one source with a half-second clip; the OpenAL and clip tests below it build
// what they need themselves. Control runs from Play or a setter on the source, through Engine
// ticks that move playback on, to the source's state, the system's playing count and the captured
// log. The log and the listener's volume are reached through static calls, so they are cleared or
// reset around the tests that depend on them.
constexpr float kFrame = 1.0f / 60.0f;

// 22050 samples at 44100 per second last 0.5 s, which is 30 frames at pitch 1; the frame counts
// below rest on that. Each call makes a new clip, so setting one again counts as a change of clip
// even though the samples are equal.
AudioClipRef HalfSecondClip() { return AudioClip::Create("beep", std::vector<float>(22050, 0.25f), 44100); }

// Frames until the source stops playing (or the limit).
int FramesUntilStopped(Engine& engine, const AudioSource& source, int limit = 1000) {
    int frames = 0;
    // Without the limit a source that never stops would hang the run. It returns 1000 instead, far
    // above any count expected here.
    while (source.isPlaying() && frames < limit) {
        engine.Tick(kFrame);
        ++frames;
    }
    return frames;
}
} // namespace

class AudioSourceTest : public ::testing::Test {
  protected:
    AudioSourceTest() {
        // Cleared before the system is added, because adding it writes the back end line that one
        // test expects exactly once.
        Log::ClearCaptured();
        AudioListener::Reset();
        audio = &engine.AddSystem<AudioSystem>(false);
        // The name matters: the warnings checked below quote the object as 'sfx'.
        source = GameObject::Create("sfx")->AddComponent<AudioSource>();
        source->SetClip(HalfSecondClip());
    }
    // The master volume outlives the engine, so a value set by one test must not reach the next.
    ~AudioSourceTest() override { AudioListener::Reset(); }

    Engine engine;
    AudioSystem* audio = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, SilentBackEndSaysSoOnce) {
    EXPECT_EQ(audio->backendName(), "silent");
    EXPECT_FALSE(audio->audible());
    EXPECT_EQ(Log::Count("Audio: silent back end (headless)", LogLevel::Info), 1);
}

TEST_F(AudioSourceTest, OneShotStopsWhenItsLengthHasElapsedAtItsPitch) {
    // The same source serves all four pitches, so each pass also shows that a finished source can
    // be played again.
    for (float pitch : {1.0f, 2.0f, 0.5f, 1.3f}) {
        SCOPED_TRACE(pitch);
        source->SetPitch(pitch);
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        EXPECT_EQ(audio->playingCount(), 1u);
        const float heard = FramesUntilStopped(engine, *source) * kFrame;
        EXPECT_GE(heard, 0.5f / pitch - 1e-4f);
        // Stopping is only seen at a tick, so up to one extra frame is allowed. At pitch 1.3 the
        // clip lasts 0.385 s, or 23.08 frames, and stops after 24. The 1e-4 absorbs float rounding
        // where the length is a whole number of frames.
        EXPECT_LT(heard, 0.5f / pitch + kFrame + 1e-4f);
        EXPECT_EQ(source->time(), 0.0f);
        EXPECT_EQ(audio->playingCount(), 0u);
        EXPECT_EQ(source->pitch(), pitch) << "the source keeps what was set";
    }
}

TEST_F(AudioSourceTest, PlayInsideAFrameCountsFromTheNextFrame) {
    struct Player : Component {
        AudioSource* target = nullptr;
        void Update() override {
            // The flag limits this to one Play. Playing again restarts from the beginning, so a
            // call in each Update would keep the clip from running out.
            if (target && !played) target->Play();
            played = true;
        }
        bool played = false;
    };
    auto* player = GameObject::Create("player")->AddComponent<Player>();
    player->target = source;
    engine.Tick(kFrame);
    ASSERT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f) << "the frame it started in is not heard yet";
    // All 30 frames remain after the tick that started it, so none of the sound is lost to that
    // frame.
    EXPECT_EQ(FramesUntilStopped(engine, *source), 30);
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndWraps) {
    source->SetLoop(true);
    source->Play();
    for (int i = 0; i < 200; ++i) {
        engine.Tick(kFrame);
        ASSERT_TRUE(source->isPlaying());
        ASSERT_GE(source->time(), 0.0f);
        // Strictly below the length: a wrap has to land back at the start and never report the end
        // itself.
        ASSERT_LT(source->time(), 0.5f);
    }
    // 200 frames are 3.333 s: six whole passes and 0.333 s of the seventh. The tolerance covers
    // the error of adding up 200 float steps.
    EXPECT_NEAR(source->time(), std::fmod(200 * kFrame, 0.5f), 1e-3f);
    source->SetLoop(false); // the current pass is the last
    // About 10 frames of the pass are left; the bound of 31 only demands that no further full pass
    // follows.
    EXPECT_LE(FramesUntilStopped(engine, *source), 31);
}

TEST_F(AudioSourceTest, PlaysOnRealTimeThroughAPause) {
    source->Play();
    // Only game time is stopped; the engine still receives 1/60 s per tick. The scale is set
    // through a static call, so it is put back before the check.
    Time::SetTimeScale(0.0f);
    const int frames = FramesUntilStopped(engine, *source);
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(frames, 30) << "music and sounds go on while the game is paused";
}

TEST_F(AudioSourceTest, PauseStopAndSeek) {
    source->Play();
    engine.RunFrames(12, kFrame); // 0.2 s
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    // A full second, twice the clip's length, so a clock that kept running while paused could not
    // go unnoticed.
    engine.RunFrames(60, kFrame);
    EXPECT_NEAR(source->time(), 0.2f, 1e-4f);

    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    // 30 frames less the 12 heard before the pause; the paused frames cost nothing.
    EXPECT_EQ(FramesUntilStopped(engine, *source), 18) << "the rest of the clip";

    source->Play();
    source->SetTime(0.4f);
    // Seeking to 0.4 s leaves 0.1 s, which is 6 frames.
    EXPECT_EQ(FramesUntilStopped(engine, *source), 6);
    // The source has already run out here, so this also covers seeking while stopped.
    source->SetTime(9.0f);
    EXPECT_EQ(source->time(), 0.5f) << "seeking is clamped to the clip";

    source->Play();
    engine.RunFrames(3, kFrame);
    source->Play(); // a new play restarts from the beginning
    EXPECT_EQ(source->time(), 0.0f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->isPaused());
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(audio->playingCount(), 0u);
}

TEST_F(AudioSourceTest, VolumePitchAndMuteKeepTheirValues) {
    struct Case {
        float set, expected;
    };
    // Values outside 0 to 1 go to the nearer end, and NaN becomes 0, so a bad number gives
    // silence.
    for (Case c : {Case{0.4f, 0.4f}, Case{1.7f, 1.0f}, Case{-0.2f, 0.0f},
                   Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
        source->SetVolume(c.set);
        EXPECT_EQ(source->volume(), c.expected) << c.set;
    }
    source->SetMute(true);
    source->SetPitch(0.0f);
    source->Play();
    // 2 s, four times what the clip would last at pitch 1.
    engine.RunFrames(120, kFrame);
    EXPECT_TRUE(source->isPlaying()) << "a muted source plays on; pitch 0 plays very slowly, never backwards";
    EXPECT_TRUE(source->mute());
    // The getter returns the 0 that was set, even though playback still counts as running.
    EXPECT_EQ(source->pitch(), 0.0f);
}

TEST_F(AudioSourceTest, ClipChangesDisablesAndBadPlays) {
    source->Play();
    source->SetClip(HalfSecondClip());
    EXPECT_FALSE(source->isPlaying()) << "a new clip stops the old one";

    // Taking the clip away is allowed; it is the Play that follows which warns and leaves the
    // source stopped.
    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Log::Contains("AudioSource on 'sfx': Play without a clip", LogLevel::Warning));

    source->SetClip(HalfSecondClip());
    source->Play();
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying()) << "deactivating the object stops its sound";
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Log::Contains("AudioSource on 'sfx': can't play a disabled audio source", LogLevel::Warning));
    source->gameObject()->SetActive(true);
    source->Play();
    // The second way to disable: the component itself this time, where the case above switched off
    // its whole object.
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DestroyedPlayingSourceLeavesTheSystem) {
    auto* other = GameObject::Create("music")->AddComponent<AudioSource>();
    other->SetClip(HalfSecondClip());
    // Looping rules out a natural end, so the count can only drop because the object was
    // destroyed.
    other->SetLoop(true);
    other->Play();
    source->Play();
    EXPECT_EQ(audio->playingCount(), 2u);
    Destroy(other->gameObject());
    // Destroying is completed by running frames. Three are far fewer than the 30 the other source
    // needs, so it must still be playing.
    engine.RunFrames(3, kFrame);
    EXPECT_EQ(audio->playingCount(), 1u);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, MasterVolumeIsClampedAndKept) {
    AudioListener::SetVolume(0.0f);
    EXPECT_EQ(AudioListener::GetVolume(), 0.0f);
    source->Play();
    engine.Tick(kFrame);
    EXPECT_TRUE(source->isPlaying()) << "master volume 0 silences; it does not stop sources";
    AudioListener::SetVolume(3.0f);
    EXPECT_EQ(AudioListener::GetVolume(), 1.0f);
    AudioListener::SetVolume(std::numeric_limits<float>::infinity());
    EXPECT_EQ(AudioListener::GetVolume(), 1.0f);
    // Clamping infinity would also give 1, so only this log line shows that the value was ignored.
    EXPECT_TRUE(Log::Contains("AudioListener: ignored a volume that is not a number", LogLevel::Warning));
}

TEST_F(AudioSourceTest, ClipsCheckTheirSamplesAndRate) {
    const AudioClipRef clip =
        AudioClip::Create("loud", {2.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f}, 8000);
    // Samples are clamped to -1 to 1 and NaN turns into 0, while values in range pass unchanged.
    EXPECT_EQ(clip->data(), (std::vector<float>{1.0f, -1.0f, 0.0f, 0.5f}));
    EXPECT_EQ(clip->length(), 4.0f / 8000.0f);
    const AudioClipRef pcm = AudioClip::CreatePcm16("pcm", {-32768, 0, 16384}, 22050);
    // 16-bit samples are divided by 32768, so -32768 maps to exactly -1 and 16384 to 0.5.
    EXPECT_EQ(pcm->data(), (std::vector<float>{-1.0f, 0.0f, 0.5f}));
    EXPECT_NE(pcm->id(), clip->id());
    // A bad rate still yields a usable clip object, only without samples, so callers get no null.
    const AudioClipRef bad = AudioClip::Create("bad", {0.1f}, 0);
    EXPECT_EQ(bad->samples(), 0u);
    EXPECT_TRUE(Log::Contains("AudioClip 'bad': sample rate 0 is out of range, the clip is empty"));
}

// OpenAL Soft's null output needs no sound card; where it exists, the real back end must keep the
// very same observable state as the silent one.
TEST(AudioOpenAlTest, NullDeviceKeepsTheSameObservableState) {
    // Must be set before the system is added, since OpenAL Soft reads it when it starts up; it is
    // removed straight afterwards so that it affects nothing else in the process.
    setenv("ALSOFT_DRIVERS", "null", 1);
    Log::ClearCaptured();
    Engine engine;
    AudioSystem& audio = engine.AddSystem<AudioSystem>(true);
    unsetenv("ALSOFT_DRIVERS");
    if (audio.backendName() != "OpenAL") GTEST_SKIP() << "OpenAL Soft has no null output here";
    EXPECT_TRUE(audio.audible());
    auto* source = GameObject::Create("sfx")->AddComponent<AudioSource>();
    source->SetClip(HalfSecondClip());
    source->SetPitch(2.0f);
    source->Play();
    // Half a second at pitch 2 takes 0.25 s, the same 15 frames the silent back end would need.
    EXPECT_EQ(FramesUntilStopped(engine, *source), 15);
    source->SetLoop(true);
    source->Play();
    // 0.75 s at pitch 2 covers 1.5 s of sound, three passes of the clip.
    engine.RunFrames(45, kFrame);
    EXPECT_TRUE(source->isPlaying());
    source->SetClip(AudioClip::Create("other", std::vector<float>(100, 0.0f), 44100));
    engine.RunFrames(2, kFrame); // the old clip's buffer is let go once nobody holds it
    AudioListener::SetVolume(0.5f);
    engine.Tick(kFrame);
    AudioListener::Reset();
}

TEST(AudioClipTest, LazyClipsAreMadeOnceWhenFirstNeeded) {
    // Atomic because the recipe may run on any of the threads started below.
    std::atomic<int> makes{0};
    auto make = [&] {
        ++makes;
        std::vector<float> s(4410, 0.5f);
        s[0] = 7.0f; // cleaned like any other clip
        s[1] = std::numeric_limits<float>::quiet_NaN();
        return s;
    };
    // The last argument promises the sample count, so the length is 4410 / 44100 = 0.1 s without
    // running the recipe.
    const AudioClipRef known = AudioClip::CreateLazy("known", 44100, make, 4410);
    EXPECT_FLOAT_EQ(known->length(), 0.1f);
    EXPECT_FALSE(known->ready()) << "a known length needs no samples";
    EXPECT_EQ(makes.load(), 0);

    const AudioClipRef unknown = AudioClip::CreateLazy("unknown", 44100, make);
    // No count was promised, so asking for the length has to run the recipe.
    EXPECT_FLOAT_EQ(unknown->length(), 0.1f);
    EXPECT_TRUE(unknown->ready());
    EXPECT_EQ(makes.load(), 1);
    EXPECT_EQ(unknown->data()[0], 1.0f);
    EXPECT_EQ(unknown->data()[1], 0.0f);

    // Many threads asking at once still make it once and all see the same samples.
    std::vector<std::thread> askers;
    std::atomic<std::size_t> seen{0};
    for (int i = 0; i < 4; ++i)
        askers.emplace_back([&] { seen += known->data().size(); });
    for (auto& t : askers)
        t.join();
    // One run for each of the two clips: four threads asking for the same clip added only one.
    EXPECT_EQ(makes.load(), 2);
    EXPECT_EQ(seen.load(), 4u * 4410u);

    // A recipe that makes a different length than promised is held to the promise.
    const AudioClipRef shorter = AudioClip::CreateLazy("shorter", 44100, make, 100);
    // The recipe returns 4410 samples; the clip keeps the promised 100, so a length reported
    // earlier stays true.
    EXPECT_EQ(shorter->data().size(), 100u);
}

TEST(AudioClipTest, ALazyMusicLoopPlaysWithoutBeingMade) {
    Engine engine;
    engine.AddSystem<AudioSystem>(false);
    bool made = false;
    const AudioClipRef loop = AudioClip::CreateLazy(
        "loop", 44100,
        [&] {
            made = true;
            return std::vector<float>(44100, 0.1f);
        },
        44100);
    GameObject* go = GameObject::Create("music");
    auto* source = go->AddComponent<AudioSource>();
    source->SetClip(loop);
    source->SetLoop(true);
    source->Play();
    engine.RunFrames(150);
    EXPECT_TRUE(source->isPlaying());
    // Fits 150 frames of 1/60 s: 2.5 s is two passes of the 1 s loop and half of a third.
    EXPECT_NEAR(source->time(), 0.5f, 0.02f) << "wraps at its known length";
    EXPECT_FALSE(made) << "the silent output never needs the samples";
}
