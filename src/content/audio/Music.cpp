// The two music loops: a calm plucked menu theme in A minor and a driving battle theme in D minor.
// Notes are written with their tails into a longer buffer whose overhang is folded back onto the
// start, so each loop joins itself without a seam.
#include "content/audio/SoundBank.h"
#include "content/audio/SynthKit.h"

#include <map>
#include <vector>

namespace content::audio {

namespace {

// Adds everything past `loopSeconds` onto the start and cuts there.
void FoldLoop(Signal& s, float loopSeconds) {
    auto& x = s.samples();
    const auto n = static_cast<std::size_t>(std::lround(loopSeconds * static_cast<float>(s.sampleRate())));
    if (x.size() <= n) {
        x.resize(n, 0.0f);
        return;
    }
    for (std::size_t i = n; i < x.size(); ++i)
        x[i % n] += x[i];
    x.resize(n);
}

struct Note {
    float beat;  // start, in beats from the loop's start
    int midi;    // 0 = rest
    float beats; // length
};

// ---- menu: 8 bars of 4/4 at 84 bpm --------------------------------------------------------

constexpr float kMenuBpm = 84.0f;
constexpr int kMenuBars = 8;

// Am F C G Am F G E: root and the chord's notes, low to high.
const int kMenuChords[kMenuBars][4] = {{45, 57, 60, 64}, {41, 57, 60, 65}, {48, 55, 60, 64},
                                       {43, 55, 59, 62}, {45, 57, 60, 64}, {41, 57, 60, 65},
                                       {43, 55, 59, 62}, {40, 56, 59, 64}};

// A soft wooden-flute tune over the second half, answered by a shorter phrase in the first.
const Note kMenuTune[] = {
    {4.0f, 76, 1.5f},  {5.5f, 74, 0.5f},  {6.0f, 72, 2.0f},  {12.0f, 71, 1.0f}, {13.0f, 72, 1.0f},
    {14.0f, 74, 2.0f}, {16.0f, 76, 1.0f}, {17.0f, 79, 1.0f}, {18.0f, 81, 2.0f}, {20.0f, 79, 1.0f},
    {21.0f, 77, 1.0f}, {22.0f, 76, 2.0f}, {24.0f, 74, 1.0f}, {25.0f, 72, 1.0f}, {26.0f, 71, 1.5f},
    {27.5f, 72, 0.5f}, {28.0f, 71, 1.0f}, {29.0f, 68, 1.0f}, {30.0f, 69, 2.0f},
};

// A soft wooden flute: a sine with a gentle vibrato and a breath of overtones.
void Flute(Signal& bus, float at, int midi, float seconds, float gain) {
    const Adsr env{
        .attack = 0.08f, .decay = 0.2f, .sustain = 0.75f, .release = std::min(0.35f, seconds * 0.4f)};
    const float hz = NoteHz(midi);
    AddVoice(bus, at,
             {.wave = Wave::Sine,
              .hz = hz,
              .seconds = seconds,
              .envelope = env,
              .gain = gain,
              .vibratoHz = 4.8f,
              .vibratoSemitones = 0.12f});
    AddVoice(
        bus, at,
        {.wave = Wave::Sine, .hz = 2.0f * hz, .seconds = seconds, .envelope = env, .gain = 0.16f * gain});
}

Signal MenuTheme() {
    const float beat = 60.0f / kMenuBpm;
    const float loop = beat * 4.0f * kMenuBars;
    const float tail = 3.0f;

    // Harp: rising and falling eighth-note arpeggios.
    Signal harp(loop + tail);
    static const int kPattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    std::map<int, Signal> plucks; // one string per pitch, reused
    for (int bar = 0; bar < kMenuBars; ++bar) {
        for (int i = 0; i < 8; ++i) {
            const int note = kMenuChords[bar][1 + kPattern[i] % 3] + (kPattern[i] == 3 ? 12 : 0);
            auto it = plucks.find(note);
            if (it == plucks.end())
                it = plucks
                         .emplace(note, Pluck(NoteHz(note), 1.4f, 500u + static_cast<std::uint32_t>(note),
                                              {.ring = 1.1f, .brightness = 0.42f}))
                         .first;
            const float at = (static_cast<float>(bar) * 4.0f + 0.5f * static_cast<float>(i)) * beat;
            harp.Mix(it->second, i == 0 ? 0.42f : 0.3f, at);
        }
    }

    // Pad: the chord held on soft triangles.
    Signal pad(loop + tail);
    for (int bar = 0; bar < kMenuBars; ++bar)
        for (int k = 1; k < 4; ++k)
            AddVoice(pad, static_cast<float>(bar) * 4.0f * beat,
                     {.wave = Wave::Triangle,
                      .hz = NoteHz(kMenuChords[bar][k] - 12),
                      .seconds = beat * 4.0f + 0.6f,
                      .envelope = {.attack = 0.7f, .decay = 0.4f, .sustain = 0.8f, .release = 0.9f},
                      .gain = 0.14f});
    LowPassAt(pad, 900.0f);

    // Bass: the root on beats one and three.
    Signal bass(loop + tail);
    for (int bar = 0; bar < kMenuBars; ++bar) {
        for (int half = 0; half < 2; ++half) {
            const float at = (static_cast<float>(bar) * 4.0f + 2.0f * static_cast<float>(half)) * beat;
            const Adsr env{.attack = 0.02f, .decay = 0.5f, .sustain = 0.6f, .release = 0.3f};
            const float hz = NoteHz(kMenuChords[bar][0]);
            AddVoice(bass, at,
                     {.wave = Wave::Sine, .hz = hz, .seconds = beat * 2.0f, .envelope = env, .gain = 0.45f});
            AddVoice(bass, at,
                     {.wave = Wave::Triangle,
                      .hz = 2.0f * hz,
                      .seconds = beat * 2.0f,
                      .envelope = env,
                      .gain = 0.07f});
        }
    }

    Signal tune(loop + tail);
    for (const Note& n : kMenuTune)
        Flute(tune, n.beat * beat, n.midi, n.beats * beat, 0.32f);

    // Soften the pick: a calm harp, not a harpsichord.
    LowPassAt(harp, 4500.0f);
    Signal mix = harp;
    mix.Mix(tune, 1.0f);
    FoldLoop(mix, loop);
    LoopEcho(mix, beat * 0.75f, 0.32f, 0.28f);
    FoldLoop(pad, loop);
    FoldLoop(bass, loop);
    mix.Mix(pad, 1.0f).Mix(bass, 1.0f);
    // Gentle glue, so the bed carries on a phone's small speaker without louder peaks.
    mix.Normalize(1.0f).Drive(1.6f).Normalize(0.8f);
    return mix;
}

// ---- battle: 16 bars of 4/4 at 144 bpm ----------------------------------------------------

constexpr float kBattleBpm = 144.0f;
constexpr int kBattleBars = 16;

// Dm Dm Bb Bb C C A A, then Dm Dm Bb Bb Gm Gm A A (roots as bass notes).
const int kBattleRoots[kBattleBars] = {38, 38, 34, 34, 36, 36, 33, 33, 38, 38, 34, 34, 31, 31, 33, 33};
// Third and fifth above each root (semitones): minor, major, major, major, ...
const int kBattleThird[kBattleBars] = {3, 3, 4, 4, 4, 4, 4, 4, 3, 3, 4, 4, 3, 3, 4, 4};

// The horn line: a call in the first half, a rising answer in the second.
const Note kBattleTune[] = {
    {0.0f, 62, 1.5f},  {1.5f, 65, 0.5f},  {2.0f, 69, 2.0f},  {4.0f, 67, 1.0f},  {5.0f, 65, 1.0f},
    {6.0f, 64, 2.0f},  {8.0f, 65, 1.5f},  {9.5f, 67, 0.5f},  {10.0f, 70, 2.0f}, {12.0f, 69, 1.0f},
    {13.0f, 67, 1.0f}, {14.0f, 65, 2.0f}, {16.0f, 64, 1.5f}, {17.5f, 65, 0.5f}, {18.0f, 67, 2.0f},
    {20.0f, 64, 4.0f}, {24.0f, 61, 1.0f}, {25.0f, 64, 1.0f}, {26.0f, 67, 1.0f}, {27.0f, 69, 1.0f},
    {28.0f, 73, 4.0f}, {32.0f, 74, 1.5f}, {33.5f, 72, 0.5f}, {34.0f, 74, 2.0f}, {36.0f, 77, 2.0f},
    {38.0f, 76, 2.0f}, {40.0f, 74, 1.5f}, {41.5f, 72, 0.5f}, {42.0f, 70, 2.0f}, {44.0f, 69, 2.0f},
    {46.0f, 70, 2.0f}, {48.0f, 67, 1.5f}, {49.5f, 69, 0.5f}, {50.0f, 70, 2.0f}, {52.0f, 74, 2.0f},
    {54.0f, 72, 2.0f}, {56.0f, 73, 2.0f}, {58.0f, 76, 2.0f}, {60.0f, 81, 4.0f},
};

Signal Kick() {
    Signal s = Thump(150.0f, 45.0f, 0.3f, 0.06f);
    Signal click = NoiseHit(NoiseColor::White, 0.01f, 600, 0.002f);
    s.Mix(click, 0.3f);
    s.Drive(1.5f);
    return s;
}

Signal Snare() {
    Signal s = Thump(230.0f, 160.0f, 0.12f, 0.03f);
    s.Gain(0.6f);
    Signal rattle = NoiseHit(NoiseColor::White, 0.2f, 601, 0.04f);
    rattle.Resonant(2200.0f, 0.15f, FilterMode::HighPass);
    s.Mix(rattle, 0.8f);
    return s;
}

Signal Hat(float seconds, float halfLife, std::uint32_t seed) {
    Signal s = NoiseHit(NoiseColor::White, seconds, seed, halfLife);
    s.HighPass(7000.0f);
    return s;
}

Signal Tom(float hz) {
    Signal s = Thump(hz * 1.6f, hz, 0.35f, 0.08f);
    Signal skin = NoiseHit(NoiseColor::Pink, 0.08f, 610, 0.02f);
    skin.LowPass(1500.0f);
    s.Mix(skin, 0.4f);
    return s;
}

Signal BassNote(int midi, float seconds) {
    Signal s = Tone(Wave::Saw, NoteHz(midi), seconds);
    s.Mix(Tone(Wave::Square, NoteHz(midi) * 0.5f, seconds, {.duty = 0.5f}), 0.35f);
    s.Resonant(Sweep(1400.0f, 300.0f), 0.35f, FilterMode::LowPass);
    s.Envelope({.attack = 0.004f, .decay = 0.08f, .sustain = 0.7f, .release = 0.05f});
    return s;
}

// A brassy horn: saw and square a hair apart, with a little vibrato.
void Horn(Signal& bus, float at, int midi, float seconds, float gain) {
    const Adsr env{
        .attack = 0.04f, .decay = 0.15f, .sustain = 0.75f, .release = std::min(0.2f, seconds * 0.3f)};
    AddVoice(bus, at,
             {.wave = Wave::Saw,
              .hz = NoteHz(midi),
              .seconds = seconds,
              .envelope = env,
              .gain = gain,
              .vibratoHz = 5.5f,
              .vibratoSemitones = 0.1f});
    AddVoice(bus, at,
             {.wave = Wave::Square,
              .hz = NoteHz(midi) * 1.002f,
              .seconds = seconds,
              .envelope = env,
              .gain = 0.4f * gain,
              .duty = 0.35f});
}

Signal BattleTheme() {
    const float beat = 60.0f / kBattleBpm;
    const float loop = beat * 4.0f * kBattleBars;
    const float tail = 2.0f;
    const float eighth = beat * 0.5f;

    Signal drums(loop + tail);
    const Signal kick = Kick(), snare = Snare(), hat = Hat(0.06f, 0.012f, 620), open = Hat(0.3f, 0.07f, 621);
    for (int bar = 0; bar < kBattleBars; ++bar) {
        const float t0 = static_cast<float>(bar) * 4.0f * beat;
        const bool fill = bar % 8 == 7;
        drums.Mix(kick, 0.9f, t0).Mix(kick, 0.8f, t0 + 2.0f * beat);
        if (bar % 2 == 1) drums.Mix(kick, 0.6f, t0 + 2.5f * beat);
        drums.Mix(snare, 0.7f, t0 + beat);
        if (!fill) drums.Mix(snare, 0.7f, t0 + 3.0f * beat);
        for (int i = 0; i < 8; ++i) {
            if (fill && i >= 6) break;
            const bool last = bar % 2 == 1 && i == 7;
            drums.Mix(last ? open : hat, i % 2 == 0 ? 0.22f : 0.32f, t0 + static_cast<float>(i) * eighth);
        }
        if (fill) {
            const float toms[4] = {196.0f, 165.0f, 131.0f, 98.0f};
            for (int k = 0; k < 4; ++k)
                drums.Mix(Tom(toms[k] * 0.5f), 0.7f, t0 + 3.0f * beat + 0.25f * beat * static_cast<float>(k));
        }
    }

    // Bass: driving eighths on the root, an octave jump on the last of each bar.
    Signal bass(loop + tail);
    std::map<int, Signal> bassNotes;
    for (int bar = 0; bar < kBattleBars; ++bar) {
        for (int i = 0; i < 8; ++i) {
            const int note = kBattleRoots[bar] + (i == 7 ? 12 : 0);
            auto it = bassNotes.find(note);
            if (it == bassNotes.end()) it = bassNotes.emplace(note, BassNote(note, eighth * 0.9f)).first;
            bass.Mix(it->second, i % 2 == 0 ? 0.5f : 0.4f,
                     (static_cast<float>(bar) * 4.0f) * beat + i * eighth);
        }
    }

    // Strings: a plucked ostinato on the chord, root-fifth-octave-fifth in eighths.
    Signal strings(loop + tail);
    std::map<int, Signal> plucks;
    for (int bar = 0; bar < kBattleBars; ++bar) {
        const int root = kBattleRoots[bar] + 24;
        const int shape[4] = {0, 7, 12, kBattleThird[bar] + 12};
        for (int i = 0; i < 8; ++i) {
            const int note = root + shape[i % 4];
            auto it = plucks.find(note);
            if (it == plucks.end())
                it = plucks
                         .emplace(note, Pluck(NoteHz(note), 0.5f, 640u + static_cast<std::uint32_t>(note),
                                              {.ring = 0.35f, .brightness = 0.75f}))
                         .first;
            strings.Mix(it->second, 0.26f, static_cast<float>(bar) * 4.0f * beat + i * eighth);
        }
    }

    Signal horns(loop + tail);
    for (const Note& n : kBattleTune)
        Horn(horns, n.beat * beat, n.midi, n.beats * beat, 0.2f);
    LowPassAt(horns, 2600.0f);

    FoldLoop(horns, loop);
    LoopEcho(horns, beat * 0.75f, 0.25f, 0.2f);
    FoldLoop(drums, loop);
    FoldLoop(bass, loop);
    FoldLoop(strings, loop);
    Signal mix = drums;
    mix.Mix(bass, 1.0f).Mix(strings, 1.0f).Mix(horns, 1.0f);
    // A touch of glue: the loudest hits lean into each other instead of poking out.
    mix.Normalize(1.0f).Drive(2.0f).Normalize(0.8f);
    return mix;
}

} // namespace

engine::AudioClipRef SynthesizeMenuMusic() { return MenuTheme().ToClip("Music_Menu"); }

namespace {
std::size_t LoopSamples(float bpm, int bars) {
    const float beat = 60.0f / bpm;
    const float loop = beat * 4.0f * static_cast<float>(bars);
    return static_cast<std::size_t>(std::lround(loop * static_cast<float>(kSampleRate)));
}
} // namespace

std::size_t MenuMusicSamples() { return LoopSamples(kMenuBpm, kMenuBars); }
std::size_t BattleMusicSamples() { return LoopSamples(kBattleBpm, kBattleBars); }
engine::AudioClipRef SynthesizeBattleMusic() { return BattleTheme().ToClip("Music_Battle"); }

} // namespace content::audio
