// The synthesiser: lengths, ranges, pitch, envelopes, filters, mixing and determinism.
#include "engine/audio/Synth.h"
#include "engine/io/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;
using namespace engine::synth;

namespace {
// Sign changes from negative to non-negative within [from, to) seconds: one per cycle.
int RisingCrossings(const Signal& s, float from, float to) {
    const auto a = static_cast<std::size_t>(from * s.sampleRate());
    // Held to the signal's size, so a range that reaches past the end is cut short and not read
    // out of bounds.
    const auto b = std::min(s.size(), static_cast<std::size_t>(to * s.sampleRate()));
    int n = 0;
    // Each sample is compared with the one before it, so counting starts at the second. A tone
    // that begins at zero gets no crossing for its first cycle, which is why callers allow a
    // difference of one.
    for (std::size_t i = a + 1; i < b; ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++n;
    return n;
}

// Lag (in samples) of the strongest self-similarity within [minLag, maxLag], over a window.
int BestLag(const Signal& s, std::size_t start, std::size_t window, int minLag, int maxLag) {
    // Nothing checks the bounds: start + window + maxLag must not exceed the signal's size. The
    // call below reaches 4000 + 4000 + 260 = 8260 of 22050 samples.
    int best = minLag;
    double bestScore = -1e30;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        double score = 0.0;
        for (std::size_t i = start; i < start + window; ++i)
            score += s[i] * s[i + lag];
        // The strict comparison keeps the shorter lag when two score the same.
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

// With every sample at 1, the result of an envelope, fade or mix can be read directly as its gain.
// At the default 1000 Hz the index is also the time in milliseconds.
Signal Ones(float seconds, int rate = 1000) {
    Signal s(seconds, rate);
    for (float& x : s.samples())
        x = 1.0f;
    return s;
}
} // namespace

TEST(SynthTest, GeneratorsHaveTheirLengthAndStayInRange) {
    struct Case {
        const char* what;
        Signal signal;
        std::size_t samples;
        // The least peak expected, so a generator that returns near silence fails too. It is low
        // for pink and brown noise and for the pluck, whose peaks are not held to full scale here.
        float minPeak;
    };
    // Where no rate is given, 44100 applies: 0.5 s makes 22050 samples. Negative and NaN lengths
    // must give an empty signal whose peak is 0.
    const std::vector<Case> cases = {
        {"sine", Tone(Wave::Sine, 440.0f, 0.5f), 22050, 0.99f},
        {"square", Tone(Wave::Square, 3000.0f, 0.25f, {.duty = 0.3f}), 11025, 0.9f},
        {"saw", Tone(Wave::Saw, Sweep(100.0f, 8000.0f), 0.25f), 11025, 0.9f},
        {"triangle", Tone(Wave::Triangle, 220.0f, 0.1f, {}, 22050), 2205, 0.99f},
        {"white", Noise(NoiseColor::White, 0.25f, 1), 11025, 0.9f},
        {"pink", Noise(NoiseColor::Pink, 0.25f, 2), 11025, 0.1f},
        {"brown", Noise(NoiseColor::Brown, 0.25f, 3), 11025, 0.05f},
        {"pluck", Pluck(110.0f, 1.0f, 4, {}, 22050), 22050, 0.1f},
        {"silence", Silence(0.1f), 4410, 0.0f},
        {"negative length", Tone(Wave::Sine, 440.0f, -1.0f), 0, 0.0f},
        {"length not a number", Noise(NoiseColor::White, std::numeric_limits<float>::quiet_NaN(), 1), 0,
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.signal.size(), c.samples);
        EXPECT_LE(c.signal.Peak(), 1.0f);
        EXPECT_GE(c.signal.Peak(), c.minPeak);
        // A peak found by comparing can miss a NaN, since comparisons with NaN are false, so the
        // samples are looked at one by one.
        for (float x : c.signal.samples())
            ASSERT_TRUE(std::isfinite(x));
    }
}

TEST(SynthTest, TonesAndPlucksSoundAtTheirPitch) {
    EXPECT_NEAR(RisingCrossings(Tone(Wave::Sine, 441.0f, 1.0f), 0.0f, 1.0f), 441, 1);
    EXPECT_NEAR(RisingCrossings(Tone(Wave::Square, 220.0f, 1.0f), 0.0f, 1.0f), 220, 1);
    EXPECT_NEAR(RisingCrossings(Tone(Wave::Triangle, 300.0f, 1.0f), 0.0f, 1.0f), 300, 1);

    // 200 -> 800 Hz exponentially over 1 s: about 214 Hz in the first tenth, 747 Hz in the last.
    const Signal sweep = Tone(Wave::Sine, Sweep(200.0f, 800.0f), 1.0f);
    // A tenth of a second holds a tenth of the frequency in cycles: about 21 here and 75 in the
    // last tenth.
    EXPECT_NEAR(RisingCrossings(sweep, 0.0f, 0.1f), 21, 2);
    EXPECT_NEAR(RisingCrossings(sweep, 0.9f, 1.0f), 75, 2);

    // A plucked A3 repeats every 44100 / 220 = 200.45 samples, fractional delay and all.
    const Signal pluck = Pluck(220.0f, 0.5f, 9);
    // The lag range leaves out zero and twice the period, about 401, where the signal would match
    // itself about as well. Starting at sample 4000 skips the onset.
    EXPECT_NEAR(BestLag(pluck, 4000, 4000, 150, 260), 200, 1);
    // It rings and dies away.
    Signal head = pluck, tail = pluck;
    head.Resize(0.05f);
    // Drops the first 19845 of 22050 samples, so the tail is 0.05 s long like the head and their
    // levels compare fairly.
    tail.samples().erase(tail.samples().begin(), tail.samples().begin() + static_cast<long>(0.45 * 44100));
    EXPECT_LT(tail.Rms(), 0.5f * head.Rms());
}

TEST(SynthTest, SameSeedSameSoundOtherSeedOtherSound) {
    // Equality is exact, sample by sample: a seed has to reproduce the sound, not merely resemble
    // it.
    EXPECT_EQ(Noise(NoiseColor::Pink, 0.2f, 42).samples(), Noise(NoiseColor::Pink, 0.2f, 42).samples());
    EXPECT_NE(Noise(NoiseColor::Pink, 0.2f, 42).samples(), Noise(NoiseColor::Pink, 0.2f, 43).samples());
    EXPECT_EQ(Pluck(330.0f, 0.3f, 5).samples(), Pluck(330.0f, 0.3f, 5).samples());
    EXPECT_NE(Pluck(330.0f, 0.3f, 5).samples(), Pluck(330.0f, 0.3f, 6).samples());
}

TEST(SynthTest, EnvelopesShapeTheLevel) {
    // 1 kHz rate: sample i is at i ms.
    const Signal adsr =
        Ones(1.0f).Envelope({.attack = 0.1f, .decay = 0.2f, .sustain = 0.5f, .release = 0.3f});
    struct Case {
        std::size_t ms;
        float level;
    };
    // The release takes up the last 300 ms, so it starts at 700 ms: 850 is halfway down from 0.5,
    // and 999 is one step of 300 from the end. In the same way 50 is halfway up the attack and 200
    // halfway from 1 down to the sustain level.
    for (Case c : {Case{0, 0.0f}, Case{50, 0.5f}, Case{100, 1.0f}, Case{200, 0.75f}, Case{500, 0.5f},
                   Case{850, 0.25f}, Case{999, 0.5f / 300.0f}})
        EXPECT_NEAR(adsr[c.ms], c.level, 1e-4f) << c.ms << " ms";

    // The argument is a half-life: 100 ms halves the level and 300 ms halves it three times, to
    // 0.125.
    const Signal decay = Ones(1.0f).Decay(0.1f);
    EXPECT_NEAR(decay[100], 0.5f, 1e-4f);
    EXPECT_NEAR(decay[300], 0.125f, 1e-4f);

    const Signal faded = Ones(1.0f).FadeIn(0.1f).FadeOut(0.2f);
    EXPECT_EQ(faded[0], 0.0f);
    EXPECT_NEAR(faded[50], 0.5f, 1e-6f);
    EXPECT_EQ(faded[500], 1.0f);
    // The fade ends on the last sample itself, so the sound finishes at exactly zero, without a
    // step.
    EXPECT_EQ(faded[999], 0.0f);
    // A release longer than the sound starts at once, from wherever the attack had got.
    const Signal blip =
        Ones(0.05f).Envelope({.attack = 0.0f, .decay = 0.0f, .sustain = 1.0f, .release = 0.1f});
    // Only 50 ms of a 100 ms release fit, so the sound begins with the release already half done,
    // at 0.5.
    EXPECT_NEAR(blip[0], 0.5f, 1e-4f);
}

TEST(SynthTest, FiltersPassAndStopWhatTheySay) {
    const Signal low = Tone(Wave::Sine, 100.0f, 0.5f);
    const Signal high = Tone(Wave::Sine, 8000.0f, 0.5f);
    // Takes the signal by value, because filters change it in place and the same tones are
    // measured several times.
    auto ratio = [](Signal s, const auto& filter) {
        const float before = s.Rms();
        filter(s);
        return s.Rms() / before;
    };
    auto lowPass = [](Signal& s) { s.LowPass(500.0f); };
    auto highPass = [](Signal& s) { s.HighPass(2000.0f); };
    EXPECT_GT(ratio(low, lowPass), 0.9f);
    EXPECT_LT(ratio(high, lowPass), 0.1f);
    EXPECT_LT(ratio(low, highPass), 0.1f);
    EXPECT_GT(ratio(high, highPass), 0.9f);

    auto ringing = [](Signal& s) { s.Resonant(1000.0f, 0.9f, FilterMode::BandPass); };
    // The band is centred on 1000 Hz, so a tone two octaves above it has to come out at least four
    // times weaker.
    EXPECT_GT(ratio(Tone(Wave::Sine, 1000.0f, 0.5f), ringing),
              4.0f * ratio(Tone(Wave::Sine, 4000.0f, 0.5f), ringing));
    auto resonantLow = [](Signal& s) { s.Resonant(Sweep(8000.0f, 200.0f), 0.5f); };
    Signal swept = Noise(NoiseColor::White, 0.5f, 3);
    resonantLow(swept);
    for (float x : swept.samples())
        ASSERT_TRUE(std::isfinite(x)) << "a fast sweep stays stable";
}

TEST(SynthTest, MixingNormalisingAndClips) {
    Signal base = Ones(0.1f);
    base.Mix(Ones(0.25f), 0.5f, 0.5f);
    // The second signal starts at 500 ms and adds 250 samples, so the base grows to 750. The
    // stretch between 100 and 500 is filled with zeros.
    EXPECT_EQ(base.size(), 750u);
    EXPECT_EQ(base[50], 1.0f);
    EXPECT_EQ(base[200], 0.0f);
    EXPECT_EQ(base[600], 0.5f);

    Signal music(0.0f);
    music.Mix(Tone(Wave::Sine, 100.0f, 1.0f, {}, 22050)); // another rate is resampled
    // The duration is kept, not the sample count: 22050 samples become 44100 at the target's rate,
    // and the crossings below show that the pitch is kept too.
    EXPECT_EQ(music.size(), 44100u);
    EXPECT_NEAR(RisingCrossings(music, 0.0f, 1.0f), 100, 1);

    const Signal song = MixAll({{Ones(0.1f, 44100), 0.0f, 0.5f}, {Ones(0.1f, 44100), 0.05f, 0.5f}});
    EXPECT_NEAR(song.duration(), 0.15f, 1e-4f);
    // Ten samples after the second part enters at 0.05 s, where both are sounding: 0.5 + 0.5.
    EXPECT_EQ(song[44100 / 20 + 10], 1.0f);

    Signal two = Ones(0.1f).Append(Ones(0.1f), 0.05f);
    // The second argument is a gap, not an overlap: 100 + 50 + 100 samples.
    EXPECT_EQ(two.size(), 250u);
    EXPECT_FLOAT_EQ(two.Gain(3.0f).Normalize(0.8f).Peak(), 0.8f);
    // With a peak of 0 there is nothing to scale by; silence must stay silence and not turn into
    // NaN.
    EXPECT_EQ(Silence(0.1f).Normalize().Peak(), 0.0f);
    EXPECT_FLOAT_EQ(Ones(0.1f).Drive(3.0f).Peak(), 1.0f) << "full scale stays full scale";
    EXPECT_GT(Ones(0.1f).Gain(0.5f).Drive(3.0f)[0], 0.85f) << "quieter parts are pushed up";

    Signal echo = Ones(0.01f).Echo(0.1f, 0.5f, 0.5f);
    EXPECT_GT(echo.duration(), 0.9f); // ten repeats until -60 dB
    // The sound is 10 samples long, so its first repeat fills 100 to 109 and its second 200 to
    // 209, each at half the level of the one before.
    EXPECT_EQ(echo[105], 0.5f);
    EXPECT_EQ(echo[205], 0.25f);
    // Looped, the length stays and the repeats wrap round: a pulse at 0.9 s echoes at 0.2 s, 0.5 s...
    Signal loop(1.0f, 1000);
    loop.samples()[900] = 1.0f;
    loop.Echo(0.3f, 0.5f, 0.5f, true);
    EXPECT_EQ(loop.size(), 1000u);
    EXPECT_EQ(loop[200], 0.5f);
    EXPECT_EQ(loop[500], 0.25f);
    // The fourth repeat, after a second wrap: 900 + 4 * 300 = 2100 lands on 100, at 0.5 to the
    // fourth power.
    EXPECT_EQ(loop[100], 0.0625f);

    const AudioClipRef clip = Ones(0.5f, 22050).Gain(1.5f).ToClip("Coin");
    EXPECT_EQ(clip->name(), "Coin");
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    // A Signal may go above full scale while it is being worked on, here to 1.5; the limit applies
    // on the way into a clip.
    EXPECT_EQ(clip->data()[10], 1.0f) << "clipped into range";
}

TEST(SynthTest, NoteNames) {
    EXPECT_FLOAT_EQ(NoteHz("A4"), 440.0f);
    EXPECT_FLOAT_EQ(NoteHz(69), 440.0f);
    EXPECT_NEAR(NoteHz("C4"), 261.626f, 1e-3f);
    EXPECT_FLOAT_EQ(NoteHz("C#4"), NoteHz("Db4"));
    EXPECT_FLOAT_EQ(NoteHz("a2"), 110.0f);
    // The lowest MIDI note, number 0, which is 69 semitones below A4. The minus sign belongs to
    // the octave.
    EXPECT_NEAR(NoteHz("C-1"), 8.176f, 1e-3f);
    Log::ClearCaptured();
    // Some have an unknown letter or sign, some lack the octave. A10 and B-2 are well formed but
    // would be notes 141 and -1, outside MIDI's 0 to 127.
    for (const char* bad : {"H4", "A", "A10", "", "C#", "B-2", "Ax4"}) {
        EXPECT_EQ(NoteHz(bad), 0.0f) << bad;
        EXPECT_TRUE(Log::Contains(std::string("synth: '") + bad + "' is not a note")) << bad;
    }
}

TEST(SynthTest, OversizedAndBadRequestsAreCutWithALogLine) {
    Log::ClearCaptured();
    const Signal huge(1e9f, 1000);
    // The cut keeps the requested rate, so 600 s at 1000 Hz is 600000 samples in place of a
    // million million.
    EXPECT_EQ(huge.size(), 600u * 1000u);
    EXPECT_TRUE(Log::Contains("synth: 1e+09 s is too long a sound, cut to 600 s"));
    const Signal oddRate(0.1f, 5);
    EXPECT_EQ(oddRate.sampleRate(), kSampleRate);
    EXPECT_TRUE(Log::Contains("synth: sample rate 5 is out of range, using 44100"));
    // A frequency of 0 has no period to repeat, so the result is silence.
    EXPECT_EQ(Pluck(0.0f, 0.1f, 1).Peak(), 0.0f);
}
