// Battle sounds: bows, arrows, hits, landings, balloons, coins, the castle, explosions and throws.
#include "content/audio/SoundBank.h"
#include "content/audio/SynthKit.h"

namespace content::audio {

namespace {

// Joins the type's name and the variant number, so variant 2 ends in "_2". Types with a single
// sound use variant 0 and end in "_0".
std::string Name(SfxType type, int variant) {
    return std::string(SfxName(type)) + "_" + std::to_string(variant);
}

// The enemy archer's release: a low string twang with the arrow's hiss.
Signal BowShoot(int v) {
    // Seeds throughout these recipes are constants or depend on the variant alone, so a variant is
    // built from the same seeds on every run.
    const auto seed = static_cast<std::uint32_t>(100 + v);
    // Each variant step raises the string by two semitones: note 43 for variant 0, 45 for variant
    // 1.
    Signal s = Pluck(NoteHz(43 + 2 * v), 0.5f, seed, {.ring = 0.25f, .brightness = 0.78f});
    s.Mix(Thump(190.0f, 95.0f, 0.12f, 0.025f), 0.55f);
    Signal hiss = Band(NoiseColor::White, 0.2f, seed + 1, Sweep(1800.0f, 5200.0f), 0.45f);
    hiss.Envelope({.attack = 0.01f, .decay = 0.06f, .sustain = 0.3f, .release = 0.1f});
    s.Mix(hiss, 0.45f, 0.01f);
    s.LowPass(7000.0f);
    return s;
}

// The hero's bow drawn again: wood creaking under the string, ending in the nock's click.
Signal BowLoad() {
    // The creak is a train of single-sample clicks at random strengths, which the band-pass below
    // turns into a woody ring. Clicks stop before 0.26 s in a 0.32 s buffer, which keeps the index
    // in range and leaves room for the nock.
    Signal creak(0.32f);
    engine::Random rng(120);
    auto& x = creak.samples();
    double pos = 0.0, rate = 45.0;
    while (pos < 0.26) {
        x[static_cast<std::size_t>(pos * kSampleRate)] = rng.NextRange(0.6f, 1.0f);
        // The first gap is 1 / 47.0, about 21 ms, and 17 clicks fit before 0.26 s. Because the
        // gaps shrink geometrically, their sum has a ceiling of 1 / (45 * 0.045), about 0.49 s.
        // The ceiling must stay above 0.26: a factor of 1.1 would cap pos near 0.22 and the loop
        // would never end.
        rate *= 1.045; // the creak speeds up as the bow bends
        pos += 1.0 / rate;
    }
    creak.Resonant(Sweep(650.0f, 1150.0f), 0.92f, FilterMode::BandPass);
    // Applied before the nock is mixed in, so the fade shapes the creak alone and the closing
    // click keeps its full strength.
    creak.Envelope({.attack = 0.04f, .decay = 0.1f, .sustain = 0.8f, .release = 0.08f});
    Signal nock = NoiseHit(NoiseColor::White, 0.03f, 121, 0.004f);
    nock.HighPass(2200.0f);
    // Both parts of the click start at 0.27 s, just after the last creak impulse at about 0.25 s.
    creak.Mix(nock, 0.5f, 0.27f);
    creak.Mix(Thump(1200.0f, 700.0f, 0.03f, 0.006f), 0.25f, 0.27f);
    return creak;
}

// An arrow tearing past.
Signal Woosh(int v) {
    Signal s =
        Band(NoiseColor::Pink, 0.36f, static_cast<std::uint32_t>(130 + v), Sweep(550.0f, 2600.0f), 0.55f);
    Swell(s, 0.35f);
    // The two layers' seeds start five apart, so they stay distinct for up to five variants.
    Signal high =
        Band(NoiseColor::White, 0.3f, static_cast<std::uint32_t>(135 + v), Sweep(2500.0f, 6000.0f), 0.3f);
    Swell(high, 0.3f);
    s.Mix(high, 0.25f);
    return s;
}

// An arrow burying itself in the dirt, its shaft humming.
Signal ArrowHitGround(int v) {
    // Each variant uses three consecutive seeds, hence the step of 3: variant 0 takes 140 to 142,
    // variant 1 takes 143 to 145. A fourth seeded layer would need a wider step.
    const auto seed = static_cast<std::uint32_t>(140 + 3 * v);
    Signal s = Thump(150.0f - 10.0f * static_cast<float>(v), 55.0f, 0.18f, 0.035f);
    Signal dirt = NoiseHit(NoiseColor::Brown, 0.14f, seed, 0.03f);
    dirt.LowPass(900.0f);
    s.Mix(dirt, 0.9f);
    Signal tick = NoiseHit(NoiseColor::White, 0.015f, seed + 1, 0.003f);
    tick.HighPass(3000.0f);
    s.Mix(tick, 0.3f);
    // The humming shaft is a quiet, quickly damped pluck that starts 5 ms after the impact and
    // rises two semitones per variant.
    s.Mix(Pluck(NoteHz(74 + 2 * v), 0.3f, seed + 2, {.ring = 0.16f, .brightness = 0.35f}), 0.22f, 0.005f);
    return s;
}

// A wet thwack into a goblin or a bony knock into a skeleton.
Signal ArrowHitEnemy(int v) {
    const auto seed = static_cast<std::uint32_t>(160 + 3 * v);
    // Higher variants sound smaller and sharper: the thump starts at 230, 250 and 270 Hz, and the
    // crack below centres on 1300, 1550 and 1800 Hz.
    Signal s = Thump(230.0f + 20.0f * static_cast<float>(v), 90.0f, 0.16f, 0.028f);
    Signal crack = Band(NoiseColor::Pink, 0.08f, seed, 1300.0f + 250.0f * static_cast<float>(v), 0.35f);
    crack.Decay(0.016f);
    s.Mix(crack, 1.1f);
    Signal squish = NoiseHit(NoiseColor::Brown, 0.12f, seed + 1, 0.04f);
    squish.LowPass(650.0f);
    s.Mix(squish, 0.6f, 0.005f);
    // Drive comes after the mixing so that it acts on the layers together, binding them into one
    // blow.
    s.Drive(2.0f);
    return s;
}

// A fire arrow leaving the bow with a roar and crackle.
Signal FireArrowShoot() {
    Signal s = Pluck(NoteHz(45), 0.45f, 170, {.ring = 0.22f, .brightness = 0.7f});
    // Lowers the string before anything is mixed onto it, so the roar can dominate.
    s.Gain(0.7f);
    Signal roar = Noise(NoiseColor::Brown, 0.65f, 171);
    roar.LowPass(Sweep(350.0f, 1400.0f));
    roar.Envelope({.attack = 0.04f, .decay = 0.15f, .sustain = 0.6f, .release = 0.35f});
    s.Mix(roar, 1.0f);
    Signal whoosh = Band(NoiseColor::Pink, 0.5f, 172, Sweep(500.0f, 2200.0f), 0.5f);
    Swell(whoosh, 0.3f);
    s.Mix(whoosh, 0.6f);
    // The crackle starts 0.04 s in and lasts 0.6 s, ending just inside the 0.65 s roar.
    s.Mix(Crackle(0.6f, 22, 173, 1500.0f, 4500.0f), 0.35f, 0.04f);
    return s;
}

// A fire arrow thudding in and hissing as it burns.
Signal FireArrowGround() {
    Signal s = Thump(130.0f, 50.0f, 0.2f, 0.04f);
    Signal whoomp = NoiseHit(NoiseColor::Brown, 0.4f, 180, 0.09f);
    whoomp.LowPass(380.0f);
    s.Mix(whoomp, 1.2f);
    Signal hiss = Noise(NoiseColor::White, 0.85f, 181);
    // The long release lets the hiss die away slowly after the thud, which is what suggests
    // burning.
    hiss.HighPass(3200.0f).Envelope({.attack = 0.015f, .decay = 0.12f, .sustain = 0.35f, .release = 0.6f});
    s.Mix(hiss, 0.35f);
    s.Mix(Crackle(0.8f, 26, 182, 1200.0f, 5000.0f), 0.45f, 0.02f);
    return s;
}

// A few coins clinking onto the ground.
Signal InGameCoinDrop(int v) {
    // Pitches and start times are indexed by variant, then coin. With two rows, v may only be 0 or
    // 1, so raising the variant count in SynthesizeBattleSfx requires a new row in both tables.
    static const float kHz[2][3] = {{2093.0f, 2637.0f, 2349.0f}, {2217.0f, 2794.0f, 2489.0f}};
    static const float kAt[2][3] = {{0.0f, 0.075f, 0.16f}, {0.0f, 0.06f, 0.14f}};
    Signal s(0.55f);
    // Each later coin is quieter and shorter: gains 1.0, 0.8, 0.6 and decays 0.07, 0.058, 0.046.
    // The latest chime starts at 0.16 s and ends at 0.51 s, inside the 0.55 s buffer.
    for (int i = 0; i < 3; ++i)
        s.Mix(Chime(kHz[v][i], 0.35f, 0.07f - 0.012f * static_cast<float>(i)),
              1.0f - 0.2f * static_cast<float>(i), kAt[v][i]);
    return s;
}

// A fist-like blow on a body.
Signal Punch(int v) {
    const auto seed = static_cast<std::uint32_t>(200 + 2 * v);
    Signal s = Thump(170.0f + 15.0f * static_cast<float>(v), 45.0f, 0.22f, 0.045f);
    Signal slap = NoiseHit(NoiseColor::Pink, 0.07f, seed, 0.012f);
    slap.LowPass(2000.0f);
    s.Mix(slap, 0.9f);
    s.Drive(1.6f);
    return s;
}

// Starts from the middle punch variant, which has already been through Drive, so the sizzle and
// crackle added here stay undistorted. Changing Punch changes this sound as well.
Signal PunchFire() {
    Signal s = Punch(1);
    Signal sizzle = Noise(NoiseColor::White, 0.5f, 210);
    sizzle.HighPass(4000.0f).Envelope({.attack = 0.01f, .decay = 0.08f, .sustain = 0.4f, .release = 0.35f});
    s.Mix(sizzle, 0.28f, 0.02f);
    s.Mix(Crackle(0.45f, 14, 211, 1800.0f, 4500.0f), 0.35f, 0.03f);
    return s;
}

// A body hitting the ground hard: boom, dust and a rattle of gear.
Signal EnemyHardLanding() {
    Signal s = Thump(115.0f, 34.0f, 0.55f, 0.09f);
    Signal dust = NoiseHit(NoiseColor::Brown, 0.45f, 220, 0.08f);
    // The cutoff falls from 1300 to 200 Hz, so the dust grows duller as it settles.
    dust.LowPass(Sweep(1300.0f, 200.0f));
    s.Mix(dust, 1.0f);
    Signal crunch = Band(NoiseColor::White, 0.12f, 221, 1800.0f, 0.3f);
    crunch.Decay(0.02f);
    s.Mix(crunch, 0.5f);
    s.Mix(Crackle(0.35f, 9, 222, 900.0f, 2500.0f), 0.3f, 0.05f);
    s.Drive(2.0f);
    return s;
}

// Feet touching down under a balloon.
Signal EnemySoftLanding() {
    Signal s = Thump(135.0f, 75.0f, 0.2f, 0.04f);
    Signal soft = Noise(NoiseColor::Brown, 0.22f, 230);
    soft.LowPass(520.0f).Envelope({.attack = 0.01f, .decay = 0.05f, .sustain = 0.4f, .release = 0.12f});
    s.Mix(soft, 0.8f);
    return s;
}

// The high-pass runs before the thump is mixed in; afterwards it would thin out the thump, which
// falls to 260 Hz, well under the 700 Hz cutoff. The flap follows 4 ms later.
Signal BaloonPop() {
    Signal s = NoiseHit(NoiseColor::White, 0.07f, 240, 0.007f);
    s.HighPass(700.0f);
    s.Mix(Thump(900.0f, 260.0f, 0.05f, 0.008f), 0.5f);
    Signal flap = Band(NoiseColor::Pink, 0.14f, 241, Sweep(1300.0f, 380.0f), 0.5f);
    flap.Decay(0.022f);
    s.Mix(flap, 0.5f, 0.004f);
    return s;
}

// The rope let go: a short twang and an airy rise as the balloon floats off.
Signal RelaeaseBaloon() {
    Signal s = Pluck(NoteHz(52), 0.3f, 250, {.ring = 0.12f, .brightness = 0.6f});
    // The rising pitch carries the sense of floating upward; the air layer's band climbs along
    // with it.
    Signal rise = Tone(Wave::Sine, Sweep(480.0f, 1150.0f), 0.38f);
    Swell(rise, 0.25f);
    s.Mix(rise, 0.18f, 0.02f);
    Signal air = Band(NoiseColor::Pink, 0.34f, 251, Sweep(800.0f, 2600.0f), 0.6f);
    Swell(air, 0.3f);
    s.Mix(air, 0.35f, 0.02f);
    return s;
}

// The castle gate taking a blow: a stone boom with gravel trickling down.
Signal GetHit() {
    Signal s = Thump(95.0f, 40.0f, 0.55f, 0.08f);
    Signal stone = NoiseHit(NoiseColor::Brown, 0.5f, 260, 0.09f);
    stone.LowPass(750.0f);
    s.Mix(stone, 1.0f);
    s.Mix(Crackle(0.45f, 16, 261, 1500.0f, 3500.0f), 0.35f, 0.04f);
    s.Drive(2.5f);
    return s;
}

// The freeze bomb: a soft boom, a shatter of glassy pings and a frosty hiss.
Signal ExplosionIce() {
    Signal s = Thump(100.0f, 40.0f, 0.7f, 0.12f);
    // Turns down only the boom, so the glassy pings and the hiss added later stand out.
    s.Gain(0.6f);
    Signal burst = NoiseHit(NoiseColor::White, 0.2f, 270, 0.04f);
    burst.HighPass(2500.0f);
    s.Mix(burst, 0.7f);
    engine::Random rng(271);
    for (int i = 0; i < 36; ++i) {
        // Five draws are taken per ping in a fixed order. Adding, removing or reordering one
        // shifts every value drawn after it and so changes the whole shatter.
        const float u = rng.NextRange(0.0f, 1.0f);
        const float v = rng.NextRange(0.0f, 1.0f);
        // Multiplying two uniform draws crowds the pings towards the start: the average is 0.45 *
        // 0.25, about 0.11 s. The latest possible start, 0.45 s, plus the 0.22 s chime still ends
        // within the 0.7 s boom.
        const float at = 0.45f * u * v;
        const float hz = rng.NextRange(2400.0f, 7000.0f);
        const float decay = rng.NextRange(0.015f, 0.05f);
        const float gain = rng.NextRange(0.15f, 0.4f);
        // Later pings are also softer, scaled by 1 - at, down to 0.55 at the latest start.
        s.Mix(Chime(hz, 0.22f, decay), gain * (1.0f - at), at);
    }
    Signal frost = Noise(NoiseColor::White, 1.1f, 272);
    frost.HighPass(6000.0f).Envelope({.attack = 0.02f, .decay = 0.2f, .sustain = 0.3f, .release = 0.8f});
    s.Mix(frost, 0.22f);
    return s;
}

// The dynamite: crack, a deep boom rolling off and debris raining down.
Signal ExplosionDynamite() {
    Signal s = Thump(78.0f, 28.0f, 1.7f, 0.25f);
    Signal body = NoiseHit(NoiseColor::Brown, 1.9f, 280, 0.22f);
    // Closing from 2600 to 140 Hz makes the blast roll off into a rumble.
    body.LowPass(Sweep(2600.0f, 140.0f));
    s.Mix(body, 1.3f);
    Signal crack = NoiseHit(NoiseColor::White, 0.09f, 281, 0.014f);
    s.Mix(crack, 0.8f);
    // Debris begins 0.12 s after the crack and lasts until 1.42 s, under the tail of the boom.
    s.Mix(Crackle(1.3f, 34, 282, 1200.0f, 3200.0f), 0.35f, 0.12f);
    s.Drive(3.0f);
    return s;
}

// Something lobbed: a lower, slower whoosh.
Signal Throw() {
    Signal s = Band(NoiseColor::Pink, 0.34f, 290, Sweep(350.0f, 1400.0f), 0.5f);
    Swell(s, 0.4f);
    Signal whistle = Tone(Wave::Sine, Sweep(700.0f, 1000.0f), 0.3f);
    Swell(whistle, 0.5f);
    s.Mix(whistle, 0.05f);
    return s;
}

// A pickup's bright two-note blip.
Signal Collect() {
    Signal a = Tone(Wave::Square, NoteHz(88), 0.07f, {.duty = 0.25f});
    a.Envelope({.attack = 0.003f, .decay = 0.03f, .sustain = 0.6f, .release = 0.02f});
    Signal b = Tone(Wave::Square, NoteHz(95), 0.16f, {.duty = 0.25f});
    b.Envelope({.attack = 0.003f, .decay = 0.05f, .sustain = 0.5f, .release = 0.1f});
    Signal s = a;
    // The second note enters at 0.07 s, exactly when the first one ends, and lies seven semitones
    // higher.
    s.Mix(b, 1.0f, 0.07f);
    // Softens the square waves before the chime is added, so the chime keeps its sparkle.
    s.LowPass(5000.0f);
    s.Mix(Chime(NoteHz(100), 0.3f, 0.06f), 0.35f, 0.1f);
    return s;
}

} // namespace

// Must list the same types as the switch in SynthesizeBattleSfx: a type accepted here without a
// case there would yield no clips.
bool IsBattleSfx(SfxType type) {
    switch (type) {
    case SfxType::BowShoot:
    case SfxType::BowLoad:
    case SfxType::ArrowHitGround:
    case SfxType::ArrowHitEnemy:
    case SfxType::FireArrowShoot:
    case SfxType::FireArrowGround:
    case SfxType::InGameCoinDrop:
    case SfxType::Punch:
    case SfxType::EnemyHardLanding:
    case SfxType::PunchFire:
    case SfxType::Woosh:
    case SfxType::BaloonPop:
    case SfxType::GetHit:
    case SfxType::EnemySoftLanding:
    case SfxType::RelaeaseBaloon:
    case SfxType::ExplosionIce:
    case SfxType::ExplosionDynamite:
    case SfxType::Throw:
    case SfxType::Collect:
        return true;
    default:
        return false;
    }
}

// Returns one finished clip per variant, or an empty vector for a type that has no recipe here.
std::vector<engine::AudioClipRef> SynthesizeBattleSfx(SfxType type) {
    // Calls the recipe with 0 up to count - 1, so count must not exceed what the recipe supports.
    // These clips use Finish's default peak.
    auto variants = [type](int count, Signal (*make)(int)) {
        std::vector<engine::AudioClipRef> clips;
        for (int v = 0; v < count; ++v) {
            Signal s = make(v);
            clips.push_back(Finish(s, Name(type, v)));
        }
        return clips;
    };
    // Wraps a single sound as variant 0. The peak sets its level relative to other effects, such
    // as 0.95 for a hard landing against 0.6 for a soft one.
    auto one = [type](Signal s, float peak = 0.9f) { return std::vector{Finish(s, Name(type, 0), peak)}; };
    switch (type) {
    case SfxType::BowShoot:
        return variants(2, BowShoot);
    case SfxType::BowLoad:
        return one(BowLoad(), 0.9f);
    case SfxType::ArrowHitGround:
        return variants(3, ArrowHitGround);
    case SfxType::ArrowHitEnemy:
        return variants(3, ArrowHitEnemy);
    case SfxType::FireArrowShoot:
        return one(FireArrowShoot());
    case SfxType::FireArrowGround:
        return one(FireArrowGround());
    case SfxType::InGameCoinDrop:
        return variants(2, InGameCoinDrop);
    case SfxType::Punch:
        return variants(3, Punch);
    case SfxType::EnemyHardLanding:
        return one(EnemyHardLanding(), 0.95f);
    case SfxType::PunchFire:
        return one(PunchFire());
    case SfxType::Woosh:
        return variants(2, Woosh);
    case SfxType::BaloonPop:
        return one(BaloonPop());
    case SfxType::GetHit:
        return one(GetHit(), 0.95f);
    case SfxType::EnemySoftLanding:
        return one(EnemySoftLanding(), 0.6f);
    case SfxType::RelaeaseBaloon:
        return one(RelaeaseBaloon(), 0.7f);
    case SfxType::ExplosionIce:
        return one(ExplosionIce(), 0.95f);
    case SfxType::ExplosionDynamite:
        return one(ExplosionDynamite(), 0.97f);
    case SfxType::Throw:
        return one(Throw(), 0.75f);
    case SfxType::Collect:
        return one(Collect(), 0.75f);
    default:
        return {};
    }
}

} // namespace content::audio
