// Small recipes shared by the game's synthesised sounds: pitch-dropping thumps, noise hits and
// bands, bells made of partials, crackle and the finishing step that makes a clip.
#pragma once

#include "engine/audio/Synth.h"
#include "engine/util/FloatMath.h"
#include "engine/util/Random.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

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
        const float v = engine::fmath::Sin(3.14159265f * x);
        return v * v;
    });
}

// A sine from a shared table, for a phase in [0, 1): much cheaper than std::sin for the
// thousands of notes and partials the music and bells are made of, and as clean as the ear can tell.
inline float TableSin(double phase) {
    static constexpr int kSize = 4096;
    static const std::vector<float> table = [] {
        std::vector<float> t(kSize + 1);
        for (int i = 0; i <= kSize; ++i)
            t[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(2.0 * 3.14159265358979 * i / kSize));
        return t;
    }();
    const double p = phase * kSize;
    const auto i = std::min(static_cast<std::size_t>(p), static_cast<std::size_t>(kSize - 1));
    const float f = static_cast<float>(p - static_cast<double>(i));
    return table[i] + (table[i + 1] - table[i]) * f;
}

inline void Wrap(double& phase) {
    if (phase >= 1.0) phase -= std::floor(phase);
}

// An ADSR envelope (as Signal::Envelope shapes it) is straight lines between a few knots; this
// walks them sample by sample with one add each.
class AdsrWalk {
  public:
    AdsrWalk(const Adsr& e, float length, int rate) : _e(e), _length(length) {
        const float releaseStart = std::max(0.0f, length - e.release);
        const float knots[] = {0.0f, std::min(e.attack, releaseStart),
                               std::min(e.attack + e.decay, releaseStart), releaseStart, length};
        for (float k : knots)
            _knots.push_back(static_cast<std::size_t>(std::lround(k * static_cast<float>(rate))));
        for (float k : knots)
            _levels.push_back(At(k));
        Enter(0);
    }
    float Next() {
        while (_segment + 1 < _knots.size() && _i >= _knots[_segment + 1])
            Enter(_segment + 1);
        const float v = _level;
        _level += _step;
        ++_i;
        return v;
    }

  private:
    float At(float t) const {
        auto ads = [&](float x) {
            if (x < _e.attack) return _e.attack > 0.0f ? x / _e.attack : 1.0f;
            if (x < _e.attack + _e.decay) return 1.0f - (1.0f - _e.sustain) * (x - _e.attack) / _e.decay;
            return _e.sustain;
        };
        const float releaseStart = std::max(0.0f, _length - _e.release);
        if (t < releaseStart || _e.release <= 0.0f) return ads(t);
        return ads(releaseStart) * std::max(0.0f, (_length - t) / _e.release);
    }
    void Enter(std::size_t segment) {
        _segment = segment;
        _level = _levels[segment];
        const std::size_t next = std::min(segment + 1, _knots.size() - 1);
        const std::size_t span = _knots[next] > _knots[segment] ? _knots[next] - _knots[segment] : 1;
        _step = (_levels[next] - _levels[segment]) / static_cast<float>(span);
    }
    Adsr _e;
    float _length;
    std::vector<std::size_t> _knots;
    std::vector<float> _levels;
    std::size_t _segment = 0, _i = 0;
    float _level = 0.0f, _step = 0.0f;
};

struct Voice {
    Wave wave = Wave::Sine;
    float hz = 440.0f;
    float seconds = 0.5f;
    Adsr envelope{};
    float gain = 1.0f;
    float duty = 0.5f; // square
    float vibratoHz = 0.0f;
    float vibratoSemitones = 0.0f;
};

namespace detail {
// One voice's inner loop, compiled per wave so the loop carries no switch.
template <Wave W, bool Vibrato> void RenderVoice(float* out, std::size_t count, const Voice& v, int rate) {
    const double dt0 = static_cast<double>(v.hz) / rate;
    const double vibratoStep = static_cast<double>(v.vibratoHz) / rate;
    const double depth = 0.0578 * v.vibratoSemitones; // 2^(s/12) - 1 for small s
    const double duty = std::clamp(static_cast<double>(v.duty), 0.01, 0.99);
    double phase = W == Wave::Triangle ? 0.75 : 0.0; // the triangle starts at 0 rising, like the sine
    double vibratoPhase = 0.0;
    AdsrWalk envelope(v.envelope, v.seconds, rate);
    for (std::size_t i = 0; i < count; ++i) {
        double dt = dt0;
        if constexpr (Vibrato) {
            dt *= 1.0 + depth * TableSin(vibratoPhase);
            vibratoPhase += vibratoStep;
            Wrap(vibratoPhase);
        }
        double y;
        if constexpr (W == Wave::Sine) {
            y = TableSin(phase);
        } else if constexpr (W == Wave::Triangle) {
            y = 4.0 * std::fabs(phase - 0.5) - 1.0;
        } else if constexpr (W == Wave::Saw) {
            y = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        } else {
            y = (phase < duty ? 1.0 : -1.0) + PolyBlep(phase, dt);
            double falling = phase + 1.0 - duty;
            if (falling >= 1.0) falling -= 1.0;
            y -= PolyBlep(falling, dt);
        }
        out[i] += v.gain * envelope.Next() * static_cast<float>(y);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
    }
}

template <Wave W> void RenderVoice(float* out, std::size_t count, const Voice& v, int rate) {
    if (v.vibratoSemitones != 0.0f && v.vibratoHz > 0.0f)
        RenderVoice<W, true>(out, count, v, rate);
    else
        RenderVoice<W, false>(out, count, v, rate);
}
} // namespace detail

// Renders one enveloped note straight into `bus` at `atSeconds` (growing it as needed): the music's
// workhorse, with no buffer of its own per note.
inline void AddVoice(Signal& bus, float atSeconds, const Voice& v) {
    const int rate = bus.sampleRate();
    const auto first =
        static_cast<std::size_t>(std::lround(std::max(0.0f, atSeconds) * static_cast<float>(rate)));
    const auto count =
        static_cast<std::size_t>(std::lround(std::max(0.0f, v.seconds) * static_cast<float>(rate)));
    auto& x = bus.samples();
    if (x.size() < first + count) x.resize(first + count, 0.0f);
    float* out = x.data() + first;
    switch (v.wave) {
    case Wave::Sine:
        detail::RenderVoice<Wave::Sine>(out, count, v, rate);
        break;
    case Wave::Triangle:
        detail::RenderVoice<Wave::Triangle>(out, count, v, rate);
        break;
    case Wave::Saw:
        detail::RenderVoice<Wave::Saw>(out, count, v, rate);
        break;
    case Wave::Square:
        detail::RenderVoice<Wave::Square>(out, count, v, rate);
        break;
    }
}

// A one-pole low-pass at a fixed cutoff (the filter coefficient worked out once).
inline Signal& LowPassAt(Signal& s, float hz) {
    const double g = std::tan(3.14159265358979 * std::min(hz, 0.49f * static_cast<float>(s.sampleRate())) /
                              s.sampleRate());
    const double k = g / (1.0 + g);
    double state = 0.0;
    for (float& x : s.samples()) {
        const double v = (x - state) * k;
        const double low = v + state;
        state = low + v;
        x = static_cast<float>(low);
    }
    return s;
}

// Echoes of a music loop that wrap round its end (the loop as heard when played forever).
inline Signal& LoopEcho(Signal& s, float delaySeconds, float feedback, float wet) {
    auto& x = s.samples();
    const std::size_t n = x.size();
    const auto d = static_cast<std::size_t>(std::lround(delaySeconds * static_cast<float>(s.sampleRate())));
    if (n == 0 || d == 0) return s;
    const std::vector<float> dry = x;
    float level = wet;
    for (int k = 1; level > 0.001f * wet && k < 64; ++k, level *= feedback) {
        const std::size_t shift = (d * static_cast<std::size_t>(k)) % n;
        // x[i] += level * dry[i - shift], in two straight runs instead of a modulo per sample.
        for (std::size_t i = shift; i < n; ++i)
            x[i] += level * dry[i - shift];
        for (std::size_t i = 0; i < shift; ++i)
            x[i] += level * dry[n - shift + i];
    }
    return s;
}

struct Partial {
    float ratio;
    float gain;
    float halfLife;
};

// Struck metal or glass: sine partials of `hz`, each with its own decay, each rendered only while
// it can still be heard.
inline Signal Bell(float hz, float seconds, std::initializer_list<Partial> partials) {
    Signal out(seconds);
    auto& x = out.samples();
    const double rate = out.sampleRate();
    for (const Partial& p : partials) {
        const double f = static_cast<double>(hz) * p.ratio;
        if (f > 20000.0 || p.halfLife <= 0.0f) continue;
        const double ratio = std::exp2(-1.0 / (static_cast<double>(p.halfLife) * rate));
        const auto audible =
            std::min(x.size(), static_cast<std::size_t>(p.halfLife * 14.0f * rate)); // -84 dB
        double level = p.gain, phase = 0.0;
        for (std::size_t i = 0; i < audible; ++i) {
            x[i] += static_cast<float>(level * TableSin(phase));
            phase += f / rate;
            Wrap(phase);
            level *= ratio;
        }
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

// Centres a clip on zero: a gentle high-pass below hearing takes out slow drift (lopsided waves,
// saturated bodies), then what offset is left is subtracted.
inline Signal& RemoveOffset(Signal& s) {
    s.HighPass(20.0f);
    auto& x = s.samples();
    if (x.empty()) return s;
    double sum = 0.0;
    for (float v : x)
        sum += v;
    const auto mean = static_cast<float>(sum / static_cast<double>(x.size()));
    for (float& v : x)
        v -= mean;
    return s;
}

// Centres, normalises and makes the clip, starting from and returning to silence so that neither
// end clicks.
inline engine::AudioClipRef Finish(Signal& s, const std::string& name, float peak = 0.9f) {
    // A soft saturation of the loudest instant: a little more body at the same peak.
    RemoveOffset(s).FadeIn(0.002f).Normalize(1.0f).Drive(1.4f).Normalize(peak).FadeOut(0.012f);
    return s.ToClip(name);
}

} // namespace content::audio
