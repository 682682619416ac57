// Small recipes shared by the game's synthesised sounds: pitch-dropping thumps, noise hits and
// bands, bells made of partials, crackle and the finishing step that makes a clip.
#pragma once

#include "engine/audio/Synth.h"
#include "engine/util/Random.h"

#include <cmath>
#include <initializer_list>
#include <string>

namespace content::audio {

using namespace engine::synth;

// A sine whose pitch falls from `fromHz` to `toHz`, decaying: the body of every hit and landing.
inline Signal Thump(float fromHz, float toHz, float seconds, float halfLife) {
    Signal s = Tone(Wave::Sine, Sweep(fromHz, toHz), seconds);
    s.Decay(halfLife).FadeIn(0.002f);
    return s;
}

// A decaying burst of noise.
inline Signal NoiseHit(NoiseColor color, float seconds, std::uint32_t seed, float halfLife) {
    Signal s = Noise(color, seconds, seed);
    s.Decay(halfLife).FadeIn(0.001f);
    return s;
}

// Noise through a resonant band (whooshes, creaks, hisses).
inline Signal Band(NoiseColor color, float seconds, std::uint32_t seed, Sweep centre, float resonance) {
    Signal s = Noise(color, seconds, seed);
    s.Resonant(centre, resonance, FilterMode::BandPass);
    return s;
}

// Rises and falls like a passing object: sin^2 over the whole sound, peaking at `peakAt` (0..1).
inline Signal& Swell(Signal& s, float peakAt = 0.5f) {
    const float length = s.duration();
    return s.Shape([=](float t) {
        const float u = length > 0.0f ? t / length : 0.0f;
        const float x = u < peakAt ? 0.5f * u / peakAt : 0.5f + 0.5f * (u - peakAt) / (1.0f - peakAt);
        const float v = std::sin(3.14159265f * x);
        return v * v;
    });
}

struct Partial {
    float ratio;
    float gain;
    float halfLife;
};

// Struck metal or glass: sine partials of `hz`, each with its own decay.
inline Signal Bell(float hz, float seconds, std::initializer_list<Partial> partials) {
    Signal out(seconds);
    for (const Partial& p : partials) {
        if (hz * p.ratio > 20000.0f) continue;
        Signal s = Tone(Wave::Sine, hz * p.ratio, seconds);
        s.Decay(p.halfLife);
        out.Mix(s, p.gain);
    }
    out.FadeIn(0.001f);
    return out;
}

// A small bright bell (coins, sparkles).
inline Signal Chime(float hz, float seconds, float halfLife) {
    return Bell(hz, seconds,
                {{1.0f, 1.0f, halfLife}, {2.76f, 0.45f, halfLife * 0.5f}, {5.4f, 0.2f, halfLife * 0.3f}});
}

// Sparse snaps scattered over `seconds` (fire, gravel, debris), fading as they go.
inline Signal Crackle(float seconds, int count, std::uint32_t seed, float lowHz, float highHz,
                      float fade = 1.0f) {
    engine::Random rng(seed);
    Signal out(seconds);
    for (int i = 0; i < count; ++i) {
        const float at = rng.NextRange(0.0f, seconds * 0.9f);
        Signal snap = NoiseHit(NoiseColor::White, 0.03f, seed + 17u * static_cast<std::uint32_t>(i), 0.004f);
        snap.Resonant(rng.NextRange(lowHz, highHz), 0.3f, FilterMode::BandPass);
        const float gain = rng.NextRange(0.3f, 1.0f) * (1.0f - fade * at / seconds);
        out.Mix(snap, gain, at);
    }
    return out;
}

// Normalises, smooths the very end and makes the clip.
inline engine::AudioClipRef Finish(Signal& s, const std::string& name, float peak = 0.9f) {
    s.Normalize(peak).FadeOut(0.012f);
    return s.ToClip(name);
}

} // namespace content::audio
