// The synthesiser's generators and shaping operations.
#include "engine/audio/Synth.h"

#include "engine/io/Log.h"
#include "engine/util/Random.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace engine::synth {

namespace {
// Builds sounds as sample vectors: generators fill a Signal, chained operations reshape it in
// place, and ToClip hands a copy to the audio clips. Sample rates are checked when a Signal is
// constructed, and lengths given in seconds go through SampleCount, so both stay within fixed
// limits. Sweeps are read by position in the signal, from 0 at the first sample to 1 at the last.
// Generators must therefore use the rate of the Signal they made, which may differ from the one
// requested.
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr float kMaxSeconds = 600.0f;

int CheckedRate(int rate) {
    if (rate >= 1000 && rate <= 192000) return rate;
    Log::Error(Log::Format("synth: sample rate {0} is out of range, using {1}", rate, kSampleRate));
    return kSampleRate;
}

std::size_t SampleCount(float seconds, int rate) {
    // Written as a negated comparison so that NaN also gives an empty sound; infinity falls into
    // the limit below.
    if (!(seconds > 0.0f)) return 0;
    if (seconds > kMaxSeconds) {
        Log::Error(Log::Format("synth: {0} s is too long a sound, cut to {1} s", seconds, kMaxSeconds));
        seconds = kMaxSeconds;
    }
    return static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * rate));
}

float ClampCutoff(float hz, int rate) {
    // Stays below half the sample rate, where the tangent in the filters runs off to infinity. At
    // 48000 the top is 23520 Hz.
    const float top = 0.49f * static_cast<float>(rate);
    if (!std::isfinite(hz)) return top;
    return std::clamp(hz, 10.0f, top);
}

// Position 0..1 of sample i in a signal of n samples (the sweep's u).
float Progress(std::size_t i, std::size_t n) {
    return n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
}

void LimitPeak(Signal& s, float peak) {
    // Only turns down: a signal already under the peak keeps its level.
    if (s.Peak() > peak) s.Normalize(peak);
}
} // namespace

float Sweep::At(float u) const {
    u = std::clamp(u, 0.0f, 1.0f);
    if (from == to) return from;
    // Equal steps of u give equal ratios: from 100 to 400 the middle is 200, where the linear form
    // gives 250. It needs both ends above 0, otherwise the linear form is used.
    if (exponential && from > 0.0f && to > 0.0f) return from * std::pow(to / from, u);
    return from + (to - from) * u;
}

// ---- Signal --------------------------------------------------------------------------------

Signal::Signal(float seconds, int sampleRate) : _rate(CheckedRate(sampleRate)) {
    _samples.assign(SampleCount(seconds, _rate), 0.0f);
}

Signal::Signal(std::vector<float> samples, int sampleRate)
    : _samples(std::move(samples)), _rate(CheckedRate(sampleRate)) {}

float Signal::Peak() const {
    float peak = 0.0f;
    for (float s : _samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

float Signal::Rms() const {
    if (_samples.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : _samples)
        sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(_samples.size())));
}

Signal& Signal::Gain(float gain) {
    for (float& s : _samples)
        s *= gain;
    return *this;
}

Signal& Signal::Normalize(float peak) {
    const float current = Peak();
    // Silence is left alone, as there is no peak to divide by.
    if (current > 0.0f && std::isfinite(peak)) Gain(peak / current);
    return *this;
}

Signal& Signal::Drive(float amount) {
    if (!(amount > 0.0f)) return *this;
    // Dividing by tanh(amount) keeps full scale at full scale while quieter samples rise: with
    // amount 2, an input of 0.5 comes out near 0.79 and 1 stays 1.
    const float norm = std::tanh(amount);
    for (float& s : _samples)
        s = std::tanh(amount * s) / norm;
    return *this;
}

Signal& Signal::Shape(const std::function<float(float)>& gainAt) {
    const double step = 1.0 / _rate;
    for (std::size_t i = 0; i < _samples.size(); ++i)
        _samples[i] *= gainAt(static_cast<float>(i * step));
    return *this;
}

Signal& Signal::Envelope(const Adsr& adsr) {
    const float attack = std::max(adsr.attack, 0.0f), decay = std::max(adsr.decay, 0.0f);
    const float release = std::max(adsr.release, 0.0f), sustain = std::clamp(adsr.sustain, 0.0f, 1.0f);
    // The level before release. A zero attack or decay never enters its branch, so neither
    // division meets a zero.
    auto ads = [=](float t) {
        if (t < attack) return t / attack;
        if (t < attack + decay) return 1.0f - (1.0f - sustain) * (t - attack) / decay;
        return sustain;
    };
    const float length = duration();
    const float releaseStart = std::max(0.0f, length - release);
    // Release starts from the level reached by then, so a sound that ends during its attack or
    // decay does not jump. With length 1, release 0.2 and sustain 0.5 reached, the level is 0.5 at
    // 0.8 s and 0.25 at 0.9 s.
    const float releaseFrom = ads(releaseStart);
    return Shape([=](float t) {
        if (t < releaseStart || release <= 0.0f) return ads(t);
        return releaseFrom * std::max(0.0f, (length - t) / release);
    });
}

Signal& Signal::Decay(float halfLife) {
    if (!(halfLife > 0.0f)) return *this;
    // Multiplying by a constant ratio per sample keeps long decays cheap and exact enough.
    const double ratio = std::exp2(-1.0 / (static_cast<double>(halfLife) * _rate));
    // Kept in double because the product runs over the whole signal. A half-life of 0.1 s at rate
    // 1000 gives a ratio of about 0.9931, which reaches 0.5 after 100 samples.
    double gain = 1.0;
    for (float& s : _samples) {
        s = static_cast<float>(s * gain);
        gain *= ratio;
    }
    return *this;
}

Signal& Signal::FadeIn(float seconds) {
    const std::size_t n = std::min(SampleCount(seconds, _rate), _samples.size());
    // Over 4 samples the gains are 0, 0.25, 0.5 and 0.75, and the first sample after the fade is
    // at full level.
    for (std::size_t i = 0; i < n; ++i)
        _samples[i] *= static_cast<float>(i) / static_cast<float>(n);
    return *this;
}

Signal& Signal::FadeOut(float seconds) {
    const std::size_t n = std::min(SampleCount(seconds, _rate), _samples.size());
    const std::size_t start = _samples.size() - n;
    // Mirrors FadeIn: over 4 samples the gains are 0.75, 0.5, 0.25 and 0, so the signal ends on
    // exact silence.
    for (std::size_t i = 0; i < n; ++i)
        _samples[start + i] *= static_cast<float>(n - 1 - i) / static_cast<float>(n);
    return *this;
}

namespace {
// Trapezoidal one-pole: true to the analog response up to near half the sample rate, and its
// high-pass is exactly the input minus its low-pass.
template <typename Out> void OnePole(std::vector<float>& samples, const Sweep& cutoff, int rate, Out out) {
    double state = 0.0;
    const std::size_t n = samples.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Worked out per sample because the cutoff may sweep. The tangent makes up for the
        // frequency warping of the trapezoidal rule, so the cutoff lands where asked.
        const double g = std::tan(std::numbers::pi * ClampCutoff(cutoff.At(Progress(i, n)), rate) / rate);
        const double v = (samples[i] - state) * g / (1.0 + g);
        const double low = v + state;
        // The state carries the integrator to the next sample; it must be updated from this
        // sample's low and v.
        state = low + v;
        samples[i] = static_cast<float>(out(samples[i], low));
    }
}
} // namespace

Signal& Signal::LowPass(Sweep cutoff) {
    OnePole(_samples, cutoff, _rate, [](double, double low) { return low; });
    return *this;
}

Signal& Signal::HighPass(Sweep cutoff) {
    OnePole(_samples, cutoff, _rate, [](double in, double low) { return in - low; });
    return *this;
}

Signal& Signal::Resonant(Sweep cutoff, float resonance, FilterMode mode) {
    // Trapezoidal state-variable filter: stays stable under fast cutoff sweeps.
    const double k = 2.0 - 2.0 * std::clamp(std::isfinite(resonance) ? resonance : 0.0f, 0.0f, 0.98f);
    double ic1 = 0.0, ic2 = 0.0;
    const std::size_t n = _samples.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double g = std::tan(std::numbers::pi * ClampCutoff(cutoff.At(Progress(i, n)), _rate) / _rate);
        const double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const double v0 = _samples[i];
        const double v3 = v0 - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        // Both integrator states advance only after v1 and v2 are known, since both results use
        // the old values.
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        // One pass yields all three responses: v2 is the low-pass, v1 the band-pass, and the
        // high-pass is what remains of the input.
        const double out = mode == FilterMode::LowPass    ? v2
                           : mode == FilterMode::BandPass ? v1
                                                          : v0 - k * v1 - v2;
        _samples[i] = static_cast<float>(out);
    }
    return *this;
}

Signal& Signal::Echo(float delaySeconds, float feedback, float wet, bool loop) {
    const std::size_t d = SampleCount(delaySeconds, _rate);
    if (d == 0 || _samples.empty()) return *this;
    feedback = std::clamp(std::isfinite(feedback) ? feedback : 0.0f, 0.0f, 0.95f);
    // Counts repeats until the level falls to a thousandth. Feedback 0.5 gives 10; without
    // feedback there is a single echo.
    const int repeats =
        feedback > 0.0f ? static_cast<int>(std::ceil(std::log(0.001) / std::log(feedback))) : 1;
    if (loop) {
        // The loop as it sounds when played forever: every repeat lands at its place modulo the length.
        const std::vector<float> dry = _samples;
        const std::size_t n = dry.size();
        float level = wet;
        for (int k = 1; k <= repeats; ++k, level *= feedback) {
            // With 1000 samples and a delay of 300, the fourth repeat is shifted by 1200, which
            // wraps to 200. The length does not change, so the loop still joins.
            const std::size_t shift = (d * static_cast<std::size_t>(k)) % n;
            for (std::size_t i = 0; i < n; ++i)
                _samples[i] += level * dry[(i + n - shift) % n];
        }
        return *this;
    }
    // Makes room for the repeats to die away, up to 4 seconds: 10 repeats of 0.25 s add 2.5 s.
    const float tail = std::min(4.0f, static_cast<float>(repeats) * delaySeconds);
    // Taken before Resize, to tell the original sound from the added tail.
    const std::size_t dry = _samples.size();
    Resize(duration() + tail);
    std::vector<float> echo(_samples.size(), 0.0f);
    for (std::size_t i = d; i < _samples.size(); ++i) {
        const float in = i - d < dry ? _samples[i - d] : 0.0f;
        // Feeding back the echo line itself produces all later repeats in one pass. Starting at d
        // keeps i - d from going below 0.
        echo[i] = in + feedback * echo[i - d];
    }
    for (std::size_t i = 0; i < _samples.size(); ++i)
        _samples[i] += wet * echo[i];
    return *this;
}

Signal& Signal::Mix(const Signal& other, float gain, float atSeconds) {
    const std::size_t offset = SampleCount(std::max(0.0f, atSeconds), _rate);
    if (other._rate == _rate) {
        if (_samples.size() < offset + other.size()) _samples.resize(offset + other.size(), 0.0f);
        for (std::size_t i = 0; i < other.size(); ++i)
            _samples[offset + i] += gain * other._samples[i];
        return *this;
    }
    // Linear resampling onto this rate.
    const double ratio = static_cast<double>(other._rate) / _rate;
    // Length after resampling: 100 samples at 22050 become 200 at 44100, read at positions 0, 0.5,
    // 1 and so on.
    const auto count = static_cast<std::size_t>(std::floor(static_cast<double>(other.size()) / ratio));
    if (_samples.size() < offset + count) _samples.resize(offset + count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        const double pos = i * ratio;
        const auto j = static_cast<std::size_t>(pos);
        const double f = pos - static_cast<double>(j);
        const float a = other._samples[j];
        // The last sample has no right neighbour, so it is held instead of reading past the end.
        const float b = j + 1 < other.size() ? other._samples[j + 1] : a;
        _samples[offset + i] += gain * static_cast<float>(a + (b - a) * f);
    }
    return *this;
}

Signal& Signal::Append(const Signal& other, float gapSeconds) {
    return Mix(other, 1.0f, duration() + std::max(0.0f, gapSeconds));
}

Signal& Signal::Resize(float seconds) {
    _samples.resize(SampleCount(seconds, _rate), 0.0f);
    return *this;
}

Signal& Signal::Reverse() {
    std::reverse(_samples.begin(), _samples.end());
    return *this;
}

AudioClipRef Signal::ToClip(std::string name) const {
    return AudioClip::Create(std::move(name), _samples, _rate);
}

// ---- generators ----------------------------------------------------------------------------

Signal Silence(float seconds, int sampleRate) { return Signal(seconds, sampleRate); }

Signal Tone(Wave wave, Sweep frequency, float seconds, const ToneShape& shape, int sampleRate) {
    Signal out(seconds, sampleRate);
    const int rate = out.sampleRate();
    auto& s = out.samples();
    const std::size_t n = s.size();
    const double duty = std::clamp(static_cast<double>(shape.duty), 0.01, 0.99);
    // Keeps only the fraction of a cycle: 1.25 starts at 0.25, and -0.25 at 0.75.
    double phase = std::isfinite(shape.phase) ? shape.phase - std::floor(shape.phase) : 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        double hz = frequency.At(Progress(i, n));
        if (shape.vibratoHz > 0.0f && shape.vibratoSemitones != 0.0f) {
            const double t = static_cast<double>(i) / rate;
            // Vibrato swings in semitones, so it is a ratio and goes equally far up and down in
            // pitch; a depth of 12 reaches double and half the frequency.
            hz *= std::exp2(shape.vibratoSemitones / 12.0 * std::sin(kTwoPi * shape.vibratoHz * t));
        }
        // Cycles per sample, held to half a cycle. This is why one subtraction is enough to wrap
        // the phase below.
        const double dt = std::clamp(std::isfinite(hz) ? hz / rate : 0.0, 0.0, 0.5);
        double v = 0.0;
        switch (wave) {
        case Wave::Sine:
            v = std::sin(kTwoPi * phase);
            break;
        case Wave::Saw:
            v = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
            break;
        case Wave::Square: {
            v = phase < duty ? 1.0 : -1.0;
            v += PolyBlep(phase, dt);
            // Shifts the phase so that the falling edge sits at 0, where the correction expects
            // its step. With duty 0.25, phase 0.25 becomes 1 and wraps to 0.
            double falling = phase + 1.0 - duty;
            falling -= std::floor(falling);
            v -= PolyBlep(falling, dt);
            break;
        }
        case Wave::Triangle: {
            double p = phase + 0.75;
            p -= std::floor(p);
            v = 4.0 * std::fabs(p - 0.5) - 1.0; // starts at 0 rising, like the sine
            break;
        }
        }
        s[i] = static_cast<float>(std::clamp(v, -1.0, 1.0));
        // Phase is accumulated, not computed from time, so a changing frequency bends the wave
        // without a jump.
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
    }
    return out;
}

Signal Noise(NoiseColor color, float seconds, std::uint32_t seed, int sampleRate) {
    Signal out(seconds, sampleRate);
    Random rng(seed);
    auto& s = out.samples();
    // Filter memory that must survive from one sample to the next, hence declared outside the
    // loop.
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0, brown = 0;
    for (float& x : s) {
        const double white = rng.NextRange(-1.0f, 1.0f);
        switch (color) {
        case NoiseColor::White:
            x = static_cast<float>(white);
            break;
        case NoiseColor::Pink: {
            // Paul Kellet's filter: -3 dB per octave within half a dB across the audible range.
            b0 = 0.99886 * b0 + white * 0.0555179;
            b1 = 0.99332 * b1 + white * 0.0750759;
            b2 = 0.96900 * b2 + white * 0.1538520;
            b3 = 0.86650 * b3 + white * 0.3104856;
            b4 = 0.55000 * b4 + white * 0.5329522;
            b5 = -0.7616 * b5 - white * 0.0168980;
            x = static_cast<float>((b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362) * 0.11);
            // Set after the output is formed, so this term enters the sum one sample late.
            b6 = white * 0.115926;
            break;
        }
        case NoiseColor::Brown:
            brown = (brown + 0.02 * white) / 1.02; // leaky, so it never wanders off
            // The leaky sum stays within [-1, 1] but is usually small, so it is raised here;
            // LimitPeak catches what then exceeds 1.
            x = static_cast<float>(brown * 3.5);
            break;
        }
    }
    LimitPeak(out, 1.0f);
    return out;
}

Signal Pluck(float frequency, float seconds, std::uint32_t seed, const PluckShape& shape, int sampleRate) {
    Signal out(seconds, sampleRate);
    const int rate = out.sampleRate();
    auto& y = out.samples();
    if (y.empty() || !(frequency > 0.0f) || !std::isfinite(frequency)) return out;
    // The string's length in samples: 441 Hz at 44100 gives 100. Capping the frequency keeps the
    // loop longer than two samples.
    const double period = std::max(2.0, static_cast<double>(rate) / std::min(frequency, 0.45f * rate));
    // The two-point average in the loop delays by half a sample; a fractional read keeps the pitch true.
    const double delay = std::max(1.5, period - 0.5);
    const double ring = std::max(0.01, static_cast<double>(shape.ring));
    // Loss per trip round the loop, chosen so the level is down to a thousandth after ring
    // seconds. A period of 100 at 44100 with a ring of 1 s gives about 0.984.
    const double loss = std::pow(0.001, period / (ring * rate));
    const double bright = std::clamp(static_cast<double>(shape.brightness), 0.02, 1.0);

    // Excitation: one period of noise, darker for low brightness, without a DC offset.
    const auto burst = std::min(y.size(), static_cast<std::size_t>(std::ceil(period)));
    Random rng(seed);
    double smooth = 0.0, mean = 0.0;
    for (std::size_t i = 0; i < burst; ++i) {
        // A one-pole smoother: brightness 1 passes the noise unchanged, and lower values follow it
        // more slowly.
        smooth += bright * (rng.NextRange(-1.0f, 1.0f) - smooth);
        y[i] = static_cast<float>(smooth);
        mean += smooth;
    }
    mean /= static_cast<double>(burst);
    for (std::size_t i = 0; i < burst; ++i)
        y[i] = static_cast<float>(y[i] - mean);

    // Reads between samples by linear interpolation. The delay is at least 1.5, so j + 1 is at
    // most n - 1 and only finished samples are read; positions before the start give the first
    // one.
    auto at = [&](double pos) {
        if (pos <= 0.0) return static_cast<double>(y[0]);
        const auto j = static_cast<std::size_t>(pos);
        const double f = pos - static_cast<double>(j);
        return y[j] + (y[j + 1] - y[j]) * f;
    };
    for (std::size_t n = burst; n < y.size(); ++n) {
        const double back = static_cast<double>(n) - delay;
        // Averaging two reads one sample apart dulls high frequencies on each trip, so the tone
        // darkens as it rings.
        y[n] = static_cast<float>(loss * 0.5 * (at(back) + at(back - 1.0)));
    }
    LimitPeak(out, 1.0f);
    return out;
}

Signal MixAll(const std::vector<Part>& parts, int sampleRate) {
    // Starts empty; Mix extends it to the end of each part and resamples parts that have another
    // rate.
    Signal out(0.0f, sampleRate);
    for (const Part& p : parts)
        out.Mix(p.signal, p.gain, p.atSeconds);
    return out;
}

// Note 69 is the A at 440 Hz and 12 notes make an octave, so 81 gives 880.
float NoteHz(int midiNote) { return 440.0f * std::exp2(static_cast<float>(midiNote - 69) / 12.0f); }

float NoteHz(std::string_view name) {
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    auto fail = [&] {
        Log::Error("synth: '" + std::string(name) + "' is not a note");
        return 0.0f;
    };
    if (name.empty()) return fail();
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return fail();
    int semis = kSemitone[letter - 'A'];
    std::size_t i = 1;
    // Takes at most one accidental. A lower-case b counts as flat only here, after the letter, so
    // "bb3" is B flat.
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) semis += name[i++] == '#' ? 1 : -1;
    bool negative = false;
    if (i < name.size() && name[i] == '-') {
        negative = true;
        ++i;
    }
    // Exactly one digit must remain. The length is tested first, so name[i] is read only when it
    // exists.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return fail();
    int octave = name[i] - '0';
    if (negative) {
        if (octave != 1) return fail();
        octave = -1;
    }
    // Octaves start at C and octave -1 starts at note 0: C4 gives 5 * 12 + 0 = 60, and A4 gives
    // 69, which is 440 Hz.
    return NoteHz((octave + 1) * 12 + semis);
}

} // namespace engine::synth
