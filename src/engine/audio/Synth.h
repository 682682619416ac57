// A small deterministic synthesiser for the game's sound content: oscillators, noise, plucked
// strings, envelopes, filters, echo and mixing, ending in an AudioClip. Everything that is random
// takes a seed, so the same code makes the same sound on every run.
//
//   using namespace engine::synth;
//   Signal twang = Pluck(NoteHz("A2"), 0.6f, /*seed*/ 7, {.ring = 0.5f, .brightness = 0.8f});
//   twang.Mix(Noise(NoiseColor::White, 0.05f, 8).HighPass(2000.0f).Decay(0.01f), 0.3f)
//        .LowPass(4000.0f)
//        .Normalize(0.8f);
//   AudioClipRef clip = twang.ToClip("BowTwang");
#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::synth {

constexpr int kSampleRate = 44100;

enum class Wave { Sine, Square, Saw, Triangle };
enum class NoiseColor { White, Pink, Brown };
enum class FilterMode { LowPass, BandPass, HighPass };

// A frequency (pitch or filter cutoff) that moves from `from` to `to` over the whole sound.
// A plain number converts to a steady one.
struct Sweep {
    float from = 440.0f;
    float to = 440.0f;
    bool exponential = true; // equal ratios per second: how a pitch drop sounds natural

    Sweep(float hz) : from(hz), to(hz) {} // NOLINT: a steady frequency reads as a number
    Sweep(float fromHz, float toHz, bool exponentialSweep = true)
        : from(fromHz), to(toHz), exponential(exponentialSweep) {}
    // u = 0 at the start of the sound, 1 at its end.
    float At(float u) const;
};

// Attack, decay and release in seconds; sustain is a level (0..1) held until `release` before
// the end of the sound.
struct Adsr {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.2f;
};

struct ToneShape {
    float duty = 0.5f;      // square waves: fraction of the period spent high
    float vibratoHz = 0.0f; // rate of a gentle pitch wobble
    float vibratoSemitones = 0.0f;
    float phase = 0.0f; // 0..1, where in its cycle the wave starts
};

struct PluckShape {
    float ring = 1.0f;       // seconds for the string to fall by 60 dB
    float brightness = 0.6f; // 0 = dull thump, 1 = bright metallic pick
};

// A mono buffer of float samples. The shaping operations work in place and return *this, so a
// sound reads as one chain.
class Signal {
  public:
    Signal() = default;
    // Silence of the given length.
    explicit Signal(float seconds, int sampleRate = kSampleRate);
    Signal(std::vector<float> samples, int sampleRate);

    int sampleRate() const { return _rate; }
    std::size_t size() const { return _samples.size(); }
    bool empty() const { return _samples.empty(); }
    float duration() const { return static_cast<float>(_samples.size()) / static_cast<float>(_rate); }
    std::vector<float>& samples() { return _samples; }
    const std::vector<float>& samples() const { return _samples; }
    float operator[](std::size_t i) const { return _samples[i]; }
    float Peak() const; // largest absolute sample
    float Rms() const;

    // Level.
    Signal& Gain(float gain);
    Signal& Normalize(float peak = 0.9f); // a silent signal stays silent
    Signal& Drive(float amount);          // soft saturation (tanh), 1 = gentle, 5 = crunchy

    // Envelopes.
    Signal& Envelope(const Adsr& adsr);
    Signal& Decay(float halfLife); // exponential: halves every halfLife seconds (<= 0: unchanged)
    Signal& FadeIn(float seconds);
    Signal& FadeOut(float seconds);
    Signal& Shape(const std::function<float(float seconds)>& gainAt); // any envelope

    // Filters (cutoffs in Hz, kept between 10 Hz and just below half the sample rate).
    Signal& LowPass(Sweep cutoff);  // one pole: gentle, 6 dB per octave
    Signal& HighPass(Sweep cutoff); // one pole
    // Two-pole state-variable filter; resonance 0 = plain, towards 1 = rings at the cutoff.
    Signal& Resonant(Sweep cutoff, float resonance, FilterMode mode = FilterMode::LowPass);

    // Time.
    // Repeats fading by `feedback` every `delay` seconds, mixed in at `wet`; the tail lengthens
    // the sound until the echoes fall below -60 dB (at most 4 s more). With `loop` the length
    // stays and the tail wraps round into the start, as a seamless music loop needs.
    Signal& Echo(float delaySeconds, float feedback, float wet = 0.5f, bool loop = false);
    // Adds `other` starting at `atSeconds`, growing this signal as needed. Another sample rate is
    // resampled.
    Signal& Mix(const Signal& other, float gain = 1.0f, float atSeconds = 0.0f);
    Signal& Append(const Signal& other, float gapSeconds = 0.0f);
    Signal& Resize(float seconds); // cuts or pads with silence
    Signal& Reverse();

    // Clipped to [-1, 1] on the way; normalise first for the loudest clean result.
    AudioClipRef ToClip(std::string name) const;

  private:
    std::vector<float> _samples;
    int _rate = kSampleRate;
};

// Generators.
Signal Silence(float seconds, int sampleRate = kSampleRate);
// Peak 1, band-limited square and saw (no harsh aliasing on high notes).
Signal Tone(Wave wave, Sweep frequency, float seconds, const ToneShape& shape = {},
            int sampleRate = kSampleRate);
// Peak at most 1.
Signal Noise(NoiseColor color, float seconds, std::uint32_t seed, int sampleRate = kSampleRate);
// Karplus-Strong plucked string, peak at most 1.
Signal Pluck(float frequency, float seconds, std::uint32_t seed, const PluckShape& shape = {},
             int sampleRate = kSampleRate);
// Sum of several parts, each placed at its time: {{bass, 0}, {kick, 0.5f}, ...}.
struct Part {
    Signal signal;
    float atSeconds = 0.0f;
    float gain = 1.0f;
};
Signal MixAll(const std::vector<Part>& parts, int sampleRate = kSampleRate);

// The polyBLEP correction that smooths the jump of a wrapping phase t in [0, 1) advancing dt per
// sample: added at a square's rise, subtracted at its fall and from a saw. Inline for inner loops.
inline double PolyBlep(double t, double dt) {
    if (dt <= 0.0) return 0.0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Notes. MIDI numbering: 69 = A4 = 440 Hz, 60 = middle C.
float NoteHz(int midiNote);
// "A4", "C#3", "Eb5", "F#-1" (octave -1..9). A name that is not a note logs an error and gives 0.
float NoteHz(std::string_view name);

} // namespace engine::synth
