// Sound effects by identifier: cooldowns, delayed plays and stops, alternative clips, missing and
// duplicate entries, button and animation sounds.
#include "SoundFixture.h"

#include "engine/ui/Button.h"
#include "game/fx/BtnSfx.h"
#include "game/fx/SfxEvent.h"

#include <set>

namespace fx_test {

// A source that restarted reads a time near zero; one left alone keeps counting.
TEST_F(SoundTest, CooldownSwallowsRepeatsUntilItEnds) {
    // The test clips last 2 s, so the source is still playing at every check below and its time
    // tells when it last started.
    Build({{SfxType::Punch, 0.5f}});
    manager->PlaySingleSfx(SfxType::Punch);
    ASSERT_TRUE(Source(SfxType::Punch)->isPlaying());
    // Asks again at 0.1, 0.2 and 0.3 s, all inside the 0.5 s cooldown. If one of them restarted
    // the source, the time read afterwards would be well below 0.3.
    for (int i = 0; i < 3; ++i) {
        Seconds(0.1f);
        manager->PlaySingleSfx(SfxType::Punch);
    }
    EXPECT_NEAR(Source(SfxType::Punch)->time(), 0.3f, 0.04f) << "three repeats within 0.3 s play once";
    EXPECT_TRUE(Entry(SfxType::Punch)->inCooldown());
    // Moves on to about 0.55 s, just past the end of the cooldown.
    Seconds(0.25f);
    EXPECT_FALSE(Entry(SfxType::Punch)->inCooldown());
    manager->PlaySingleSfx(SfxType::Punch);
    Seconds(0.05f);
    // A restarted source reads about 0.05 here; one still running from the first play would read
    // about 0.6.
    EXPECT_LT(Source(SfxType::Punch)->time(), 0.08f) << "after the cooldown it plays again";
    // One first play, three swallowed repeats and one play after the cooldown make five.
    EXPECT_EQ(manager->played().size(), 5u) << "every request is recorded, swallowed or not";
}

TEST_F(SoundTest, DelayedPlaysBothFireUnlessTheFirstStartsACooldown) {
    struct Case {
        float cooldown;
        float expectedTime; // of the source 0.35 s after asking
    };
    for (const Case c : {Case{0.0f, 0.05f}, Case{0.5f, 0.15f}}) {
        Build({{SfxType::Woosh, c.cooldown}});
        manager->PlaySingleSfx(SfxType::Woosh, 0.2f);
        manager->PlaySingleSfx(SfxType::Woosh, 0.3f);
        Seconds(0.15f);
        EXPECT_FALSE(Source(SfxType::Woosh)->isPlaying()) << "nothing before its delay";
        Seconds(0.2f);
        EXPECT_TRUE(Source(SfxType::Woosh)->isPlaying());
        EXPECT_NEAR(Source(SfxType::Woosh)->time(), c.expectedTime, 0.04f) << "cooldown " << c.cooldown;
        // Takes the old manager away before the next round builds its own. The destroy gets a
        // frame to complete before the instance is reset.
        Destroy(manager->gameObject());
        engine.RunFrames(1);
        SoundManager::ResetInstance();
    }
}

TEST_F(SoundTest, StopSilencesAtOnceAndCancelsADelayedStart) {
    // Counting gets both a running play and a delayed one, so a single stop has to deal with both.
    // Star is the control.
    Build({{SfxType::Counting}, {SfxType::Star}});
    manager->PlaySingleSfx(SfxType::Counting);
    manager->PlaySingleSfx(SfxType::Counting, 0.5f);
    manager->PlaySingleSfx(SfxType::Star, 0.5f);
    Seconds(0.2f);
    ASSERT_TRUE(Source(SfxType::Counting)->isPlaying());
    SoundManager::Stop(SfxType::Counting);
    EXPECT_FALSE(Source(SfxType::Counting)->isPlaying());
    // Now at about 0.8 s, past the 0.5 s delay. Star is only 0.3 s into its 2 s clip, so it must
    // still be playing.
    Seconds(0.6f);
    EXPECT_FALSE(Source(SfxType::Counting)->isPlaying()) << "the delayed start went with the stop";
    EXPECT_TRUE(Source(SfxType::Star)->isPlaying()) << "other effects keep their delayed plays";
}

TEST_F(SoundTest, MissingAndDuplicateEntriesLogAndPlayNothing) {
    Build({{SfxType::Gong}, {SfxType::Star}, {SfxType::Star}});
    manager->PlaySingleSfx(SfxType::Purchase);
    EXPECT_EQ(Log::Count("SFX not found"), 1);
    manager->StopSingleSfx(SfxType::Purchase);
    // The count is cumulative: the refused play logged once and the refused stop once more.
    EXPECT_EQ(Log::Count("SFX not found"), 2);
    manager->PlaySingleSfx(SfxType::Star);
    EXPECT_TRUE(Log::Contains("SFX 20 is listed 2 times"));
    // Checks both Star entries by hand, because Source would return only the first and miss a
    // second one that had started.
    for (const auto& s : manager->singleSfxData) {
        if (s->Type == SfxType::Star) {
            EXPECT_FALSE(s->source->isPlaying());
        }
    }
    manager->PlaySingleSfx(SfxType::Gong);
    EXPECT_TRUE(Source(SfxType::Gong)->isPlaying()) << "the caller carries on";
}

TEST_F(SoundTest, PlaysPickAClipAndAVolumeAndPitchWithinTheRanges) {
    Build({{SfxType::ArrowHitEnemy, 0.0f, 3}, {SfxType::BtnClick, 0.0f, 1}});
    Sfx* sfx = Entry(SfxType::ArrowHitEnemy);
    sfx->rVolume = {0.4f, 0.6f};
    sfx->rPitch = {0.9f, 1.1f};
    std::set<const AudioClip*> picked;
    // Plays the entry directly instead of through the manager. With even picks among three clips,
    // the chance that 60 plays miss one is below one in a billion, and the fixed seed makes the
    // outcome repeatable.
    for (int i = 0; i < 60; ++i) {
        sfx->Play();
        picked.insert(sfx->source->clip().get());
        EXPECT_GE(sfx->source->volume(), 0.4f);
        EXPECT_LE(sfx->source->volume(), 0.6f);
        EXPECT_GE(sfx->source->pitch(), 0.9f);
        EXPECT_LE(sfx->source->pitch(), 1.1f);
    }
    EXPECT_EQ(picked.size(), 3u) << "every alternative gets its turn";
    Sfx* single = Entry(SfxType::BtnClick);
    single->Play();
    EXPECT_EQ(single->source->clip(), single->clips.front());
}

TEST_F(SoundTest, ButtonsAndAnimationsPlayTheirSounds) {
    Build({{SfxType::BtnDown}, {SfxType::BtnClick}, {SfxType::Swipe}, {SfxType::Gong}});
    GameObject* go = GameObject::Create("Play");
    auto* button = go->AddComponent<Button>();
    auto* btnSfx = go->AddComponent<BtnSfx>();
    // Only the click sound is changed; the press keeps the component's default, which the check
    // below expects to be BtnDown.
    btnSfx->click = SfxType::Gong;
    engine.RunFrames(1);
    button->onPointerDown.Invoke();
    button->onClick.Invoke();
    EXPECT_EQ(manager->played(), (std::vector<SfxType>{SfxType::BtnDown, SfxType::Gong}));
    // The frame after Destroy lets the removal take effect before the button is clicked again. The
    // button itself stays alive.
    Destroy(btnSfx);
    engine.RunFrames(1);
    button->onClick.Invoke();
    EXPECT_EQ(manager->played().size(), 2u) << "a removed BtnSfx leaves the button";

    auto* events = GameObject::Create("Anim")->AddComponent<SfxEvent>();
    events->sounds = {SfxType::Swipe, SfxType::BtnClick};
    // The list has two sounds, so -1 and 2 are the nearest indices outside the valid range 0 to 1.
    events->PlaySfxByIndex(-1);
    events->PlaySfxByIndex(2);
    EXPECT_EQ(manager->played().size(), 2u) << "out-of-range indices do nothing";
    events->PlaySfxByIndex(1);
    // Index 0 is played last, so Swipe must end the record. Two valid calls bring the count from 2
    // to 4.
    events->PlaySfxByIndex(0);
    EXPECT_EQ(manager->played().back(), SfxType::Swipe);
    EXPECT_EQ(manager->played().size(), 4u);
}

// Build is not called, so there is no manager. Both static calls must return without crashing or
// logging a missing effect.
TEST_F(SoundTest, StaticHelpersAreQuietWithoutAManager) {
    SoundManager::Play(SfxType::Punch, 0.0f);
    SoundManager::Stop(SfxType::Punch);
    EXPECT_FALSE(Log::Contains("SFX not found"));
}

} // namespace fx_test
