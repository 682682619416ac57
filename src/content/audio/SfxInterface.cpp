// Interface and reward sounds: clicks, the gong, fanfare, stars, counting, chests, purchases,
// swipes, errors, the title smash, the victory blast and confetti.
#include "content/audio/SoundBank.h"
#include "content/audio/SynthKit.h"

#include <algorithm>

namespace content::audio {

namespace {

// Layers a pitch-dropping body with a 10 ms noise tick, high-passed so that it adds only the sharp
// edge of the contact. The seed feeds the tick alone; the body is the same for the same pitches
// and length.
Signal Click(float fromHz, float toHz, float seconds, std::uint32_t seed) {
    Signal s = Thump(fromHz, toHz, seconds, 0.012f);
    Signal tick = NoiseHit(NoiseColor::White, 0.01f, seed, 0.002f);
    tick.HighPass(4000.0f);
    s.Mix(tick, 0.35f);
    return s;
}

Signal BtnDown() { return Click(720.0f, 460.0f, 0.06f, 300); }

Signal BtnClick() {
    Signal s = Click(1400.0f, 950.0f, 0.07f, 301);
    Signal ring = Tone(Wave::Triangle, 2100.0f, 0.05f);
    ring.Decay(0.009f);
    s.Mix(ring, 0.3f);
    return s;
}

// Two quick metal clacks of the bows changing hands.
Signal WeaponSwitch() {
    Signal s(0.2f);
    const float hz[2] = {2500.0f, 3300.0f};
    for (int i = 0; i < 2; ++i) {
        Signal clack = Band(NoiseColor::White, 0.04f, 310u + static_cast<std::uint32_t>(i), hz[i], 0.75f);
        clack.Decay(0.007f);
        clack.Mix(Thump(900.0f + 300.0f * static_cast<float>(i), 480.0f, 0.05f, 0.01f), 0.6f);
        // The second clack starts 75 ms after the first, with its own noise seed, a higher band
        // and a higher thump (1200 Hz against 900), so the pair does not sound like one hit
        // repeated.
        s.Mix(clack, 1.0f, 0.075f * static_cast<float>(i));
    }
    return s;
}

// The call to battle: a big gong with a slow shimmer.
Signal Gong() {
    const float hz = 98.0f;
    // Each triple is ratio, gain and half-life. The ratios are not whole multiples, which gives
    // the metallic clang, and the higher partials are weaker and die sooner, so the gong darkens
    // as it rings.
    Signal s = Bell(hz, 3.2f,
                    {{1.0f, 1.0f, 1.1f},
                     {1.52f, 0.7f, 0.8f},
                     {2.08f, 0.55f, 0.6f},
                     {2.72f, 0.42f, 0.45f},
                     {3.41f, 0.3f, 0.35f},
                     {4.13f, 0.22f, 0.28f},
                     {5.2f, 0.16f, 0.2f}});
    // A detuned twin makes the slow beating of a real gong.
    Signal twin = Bell(hz * 1.004f, 3.2f, {{1.0f, 0.6f, 1.0f}, {2.08f, 0.35f, 0.5f}});
    // The fundamentals lie at 98 and about 98.39 Hz, so they drift in and out of step roughly
    // every 2.6 s; the 2.08 partials, about 0.8 Hz apart, beat about twice as fast.
    s.Mix(twin, 1.0f);
    Signal strike = NoiseHit(NoiseColor::Pink, 0.1f, 320, 0.015f);
    strike.LowPass(2500.0f);
    s.Mix(strike, 0.6f);
    s.Mix(Thump(72.0f, 52.0f, 0.4f, 0.12f), 0.5f);
    // The fundamental has a half-life of 1.1 s, so at 3.2 s it still rings at about 13% of its
    // level; this long fade takes it down before the buffer ends.
    s.FadeOut(0.6f);
    return s;
}

// A bright note of the fanfare: square lead doubled by a plucked string.
// A bright note of the fanfare: square lead doubled by a plucked string.
Signal FanfareNote(int midi, float seconds, std::uint32_t seed) {
    Signal s(seconds);
    // The release is capped at half the note: 0.08 s for a 0.16 s note, 0.3 s for a long one. A
    // release longer than the note would start at time 0, where the attack is still at zero, and
    // AdsrWalk would render the square voice silent.
    AddVoice(s, 0.0f,
             {.wave = Wave::Square,
              .hz = NoteHz(midi),
              .seconds = seconds,
              .envelope = {.attack = 0.01f,
                           .decay = 0.08f,
                           .sustain = 0.6f,
                           .release = std::min(0.3f, seconds * 0.5f)},
              .duty = 0.3f,
              .vibratoHz = 5.5f,
              .vibratoSemitones = 0.08f});
    // Filtered before the pluck is mixed in, so only the square is softened and the string keeps
    // its bright attack.
    LowPassAt(s, 3600.0f);
    s.Mix(Pluck(NoteHz(midi), seconds, seed, {.ring = 0.6f, .brightness = 0.7f}), 0.6f);
    return s;
}

Signal GameWin() {
    // The run's notes start at 0, 0.12 and 0.24 s, each overlapping the next by 40 ms. The chord
    // falls on the following step, 0.36 s, and ends at 1.81 s, inside the 1.9 s buffer.
    Signal s(1.9f);
    const int run[3] = {72, 76, 79};
    for (int i = 0; i < 3; ++i)
        s.Mix(FanfareNote(run[i], 0.16f, 330u + static_cast<std::uint32_t>(i)), 0.6f,
              0.12f * static_cast<float>(i));
    for (int note : {72, 76, 79, 84})
        s.Mix(FanfareNote(note, 1.45f, 340u + static_cast<std::uint32_t>(note)), 0.35f, 0.36f);
    s.Mix(Chime(NoteHz(96), 1.0f, 0.25f), 0.2f, 0.36f);
    return s;
}

// A star landing on the win panel: a glassy two-note chime with sparkle.
Signal Star() {
    Signal s = Chime(NoteHz(88), 0.8f, 0.18f);
    // Seven semitones above the first chime and 60 ms later, so the two ring together as an open
    // fifth.
    s.Mix(Chime(NoteHz(95), 0.7f, 0.2f), 0.8f, 0.06f);
    Signal sparkle = NoiseHit(NoiseColor::White, 0.5f, 350, 0.09f);
    sparkle.HighPass(6500.0f);
    s.Mix(sparkle, 0.25f, 0.03f);
    s.Mix(Thump(240.0f, 120.0f, 0.12f, 0.03f), 0.35f);
    return s;
}

// Rapid ticks rising in pitch, long enough for any count-up (the panel stops it).
Signal Counting() {
    const float seconds = 4.0f, step = 0.055f;
    Signal s(seconds + 0.05f);
    int i = 0;
    for (float at = 0.0f; at < seconds; at += step, ++i) {
        // The exponent grows evenly with time, so the pitch climbs by equal musical steps: from
        // 1500 Hz to about 2260 Hz at the last tick, near 3.96 s.
        const float hz = 1500.0f * std::exp2(0.6f * at / seconds);
        Signal tick = Tone(Wave::Sine, hz, 0.03f);
        tick.Decay(0.005f);
        s.Mix(tick, i % 2 == 0 ? 1.0f : 0.75f, at);
    }
    return s;
}

// Wood creaking, used by the chest lid.
Signal Creak(float seconds, Sweep pitch, std::uint32_t seed, double startRate) {
    Signal creak(seconds);
    engine::Random rng(seed);
    auto& x = creak.samples();
    double pos = 0.0, rate = startRate;
    // Writes single-sample pulses at irregular gaps. Stopping at 92% keeps the index inside the
    // buffer and leaves the filter room to ring out. The start rate is in pulses a second and must
    // be above zero, as each gap is its inverse.
    while (pos < seconds * 0.92) {
        x[static_cast<std::size_t>(pos * kSampleRate)] = rng.NextRange(0.5f, 1.0f);
        // The factor averages a little over 1, so the pulses tend to crowd together as the creak
        // goes on: from a rate of 60 the first gap is about 17 ms, and later ones tend to be
        // shorter.
        rate *= rng.NextRange(0.98f, 1.05f);
        pos += 1.0 / rate;
    }
    // The narrow band turns the bare pulses into ringing wood, and its sweep gives the creak its
    // pitch.
    creak.Resonant(pitch, 0.93f, FilterMode::BandPass);
    creak.Envelope({.attack = 0.05f, .decay = 0.1f, .sustain = 0.8f, .release = 0.12f});
    return creak;
}

// A sparkling rising arpeggio (reward reveals).
Signal Sparkle(std::initializer_list<int> notes, float step, float ring) {
    // Room for every start plus a full chime of four half-lives: three notes with step 0.06 and
    // ring 0.12 give 0.66 s, and the last chime ends at 0.6 s.
    Signal s(step * static_cast<float>(notes.size()) + ring * 4.0f);
    float at = 0.0f;
    for (int note : notes) {
        s.Mix(Chime(NoteHz(note), ring * 4.0f, ring), 0.5f, at);
        at += step;
    }
    return s;
}

Signal ChestOpened() {
    Signal s = Click(260.0f, 110.0f, 0.12f, 360);
    s.Mix(Creak(0.45f, Sweep(380.0f, 720.0f), 361, 60.0), 0.8f, 0.06f);
    Signal lid = Thump(120.0f, 60.0f, 0.25f, 0.05f);
    Signal dust = NoiseHit(NoiseColor::Brown, 0.2f, 362, 0.04f);
    dust.LowPass(900.0f);
    lid.Mix(dust, 0.7f);
    // The lid lands at 0.52 s, just after the creak ends at 0.51 s, and the sparkle follows at
    // 0.58 s. Lengthening the creak means moving both.
    s.Mix(lid, 0.9f, 0.52f);
    s.Mix(Sparkle({91, 95, 98}, 0.06f, 0.12f), 0.45f, 0.58f);
    return s;
}

// A magical swell for the reward inside.
Signal ChestOpenedA() {
    Signal s = Sparkle({84, 86, 88, 91, 93, 96, 98, 100}, 0.075f, 0.1f);
    Signal shimmer = Band(NoiseColor::White, 1.1f, 370, Sweep(2000.0f, 8000.0f), 0.6f);
    // Attack, decay and release add up to the full 1.1 s, so there is no held part: the shimmer
    // peaks at 0.5 s and then only falls.
    shimmer.Envelope({.attack = 0.5f, .decay = 0.2f, .sustain = 0.6f, .release = 0.4f});
    s.Mix(shimmer, 0.25f);
    return s;
}

// A strummed "ta-da" over a soft boom.
Signal ChestOpenedB() {
    Signal s = Thump(85.0f, 50.0f, 0.5f, 0.1f);
    // Applied before the strings are mixed in, so it quiets the boom alone.
    s.Gain(0.6f);
    int i = 0;
    for (int note : {60, 64, 67, 72, 76}) {
        s.Mix(Pluck(NoteHz(note), 1.2f, 380u + static_cast<std::uint32_t>(note),
                    {.ring = 1.0f, .brightness = 0.65f}),
              0.4f, 0.018f * static_cast<float>(i));
        ++i;
    }
    s.Mix(Chime(NoteHz(96), 0.9f, 0.2f), 0.3f, 0.1f);
    return s;
}

// Ka-ching: the drawer's click, two bells and a coin shower.
Signal Purchase() {
    Signal s = Click(1800.0f, 1100.0f, 0.04f, 390);
    s.Mix(Bell(NoteHz(91), 0.8f, {{1.0f, 1.0f, 0.22f}, {2.0f, 0.35f, 0.12f}, {3.01f, 0.2f, 0.08f}}), 0.5f,
          0.06f);
    s.Mix(Bell(NoteHz(96), 0.8f, {{1.0f, 1.0f, 0.22f}, {2.0f, 0.35f, 0.12f}, {3.01f, 0.2f, 0.08f}}), 0.5f,
          0.1f);
    // The fixed seed gives the same coin pitches on every run. Their top partial, 5.4 times at
    // most 3200 Hz, stays below the 20 kHz at which Bell drops partials.
    engine::Random rng(391);
    for (int k = 0; k < 6; ++k)
        s.Mix(Chime(rng.NextRange(2000.0f, 3200.0f), 0.3f, 0.05f), 0.25f,
              0.14f + 0.05f * static_cast<float>(k));
    return s;
}

// A finger flicking the menu along.
Signal Swipe() {
    Signal s = Band(NoiseColor::White, 0.26f, 400, Sweep(1500.0f, 5000.0f), 0.4f);
    // Peaks 35% of the way through, at about 0.09 s, for a quick rise and a longer fall, with
    // silence at both ends.
    Swell(s, 0.35f);
    return s;
}

// A dull two-tone buzz: not now.
Signal Error() {
    Signal s(0.3f);
    Signal a = Tone(Wave::Square, NoteHz(57), 0.09f);
    a.Envelope({.attack = 0.004f, .decay = 0.02f, .sustain = 0.8f, .release = 0.02f});
    Signal b = Tone(Wave::Square, NoteHz(53), 0.15f);
    b.Envelope({.attack = 0.004f, .decay = 0.03f, .sustain = 0.8f, .release = 0.06f});
    // The second tone is four semitones lower and starts 20 ms after the first ends, so they read
    // as two separate buzzes.
    s.Mix(a, 1.0f).Mix(b, 1.0f, 0.11f);
    s.LowPass(1600.0f);
    return s;
}

// A title stamped onto the screen.
Signal UiSmash() {
    Signal s = Thump(150.0f, 45.0f, 0.4f, 0.06f);
    Signal body = NoiseHit(NoiseColor::Pink, 0.28f, 410, 0.04f);
    body.LowPass(3000.0f);
    s.Mix(body, 0.8f);
    Signal snare = Band(NoiseColor::White, 0.22f, 411, 1800.0f, 0.2f);
    snare.Decay(0.05f);
    s.Mix(snare, 0.7f);
    // Driven last, so that the layers are shaped together as one hit; Finish sets the final level
    // afterwards.
    s.Drive(2.0f);
    return s;
}

// The battle won: a big bright blast with a cymbal wash.
Signal Explosion() {
    Signal s = Thump(92.0f, 35.0f, 1.2f, 0.18f);
    Signal body = NoiseHit(NoiseColor::Brown, 1.3f, 420, 0.16f);
    body.LowPass(Sweep(3500.0f, 250.0f));
    s.Mix(body, 1.2f);
    Signal crash = NoiseHit(NoiseColor::White, 1.4f, 421, 0.3f);
    crash.HighPass(5000.0f);
    s.Mix(crash, 0.35f);
    s.Mix(NoiseHit(NoiseColor::White, 0.08f, 422, 0.012f), 0.7f);
    s.Drive(2.5f);
    return s;
}

// A party popper: pop, then paper fluttering down.
Signal Confetti() {
    Signal s = NoiseHit(NoiseColor::White, 0.05f, 430, 0.006f);
    s.HighPass(1000.0f);
    s.Mix(Thump(320.0f, 120.0f, 0.07f, 0.012f), 0.6f);
    Signal rustle(0.9f);
    engine::Random rng(431);
    for (int i = 0; i < 40; ++i) {
        const float at = rng.NextRange(0.03f, 0.8f);
        Signal flick = NoiseHit(NoiseColor::White, 0.04f, 432u + static_cast<std::uint32_t>(i), 0.008f);
        // Later flicks are quieter. The start is at most 0.8 s, so the factor stays at 0.2 or more
        // and the 40 ms flick still fits in the 0.9 s buffer.
        rustle.Mix(flick, rng.NextRange(0.2f, 0.6f) * (1.0f - at), at);
    }
    rustle.HighPass(3000.0f);
    s.Mix(rustle, 1.2f);
    return s;
}

} // namespace

std::vector<engine::AudioClipRef> SynthesizeUiSfx(SfxType type) {
    // Takes the signal by value because Finish alters it in place. The mix gains above set only
    // the balance between layers, as Finish scales the whole to this peak; the playing volume
    // comes from Tuning.
    auto one = [type](Signal s, float peak = 0.85f) {
        return std::vector{Finish(s, std::string(SfxName(type)) + "_0", peak)};
    };
    switch (type) {
    case SfxType::WeaponSwitch:
        return one(WeaponSwitch(), 0.7f);
    case SfxType::BtnDown:
        return one(BtnDown(), 0.6f);
    case SfxType::BtnClick:
        return one(BtnClick(), 0.6f);
    case SfxType::Gong:
        return one(Gong(), 0.95f);
    case SfxType::GameWin:
        return one(GameWin());
    case SfxType::Star:
        return one(Star());
    case SfxType::Counting:
        return one(Counting(), 0.5f);
    case SfxType::ChestOpened:
        return one(ChestOpened());
    case SfxType::ChestOpenedA:
        return one(ChestOpenedA());
    case SfxType::ChestOpenedB:
        return one(ChestOpenedB());
    case SfxType::Purchase:
        return one(Purchase());
    case SfxType::Swipe:
        return one(Swipe(), 0.5f);
    case SfxType::Error:
        return one(Error(), 0.5f);
    case SfxType::UiSmash:
        return one(UiSmash(), 0.9f);
    case SfxType::Explosion:
        return one(Explosion(), 0.95f);
    case SfxType::Confetti:
        return one(Confetti(), 0.75f);
    // An effect without a recipe here yields no clips; TakeVariant then logs the mismatch with
    // VariantCount and hands back empty samples.
    default:
        return {};
    }
}

} // namespace content::audio
