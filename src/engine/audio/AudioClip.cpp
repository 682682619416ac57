// AudioClip construction and checks.
#include "engine/audio/AudioClip.h"

#include "engine/io/Log.h"

#include <atomic>
#include <cmath>

namespace engine {

namespace {
// Turns samples into shared immutable clips, either straight away or through a function that runs
// on first need. Create cleans the samples before the clip exists, and CreatePcm16 converts and
// then goes through it. CreateLazy attaches a Pending record instead; Make runs its function once,
// stores the result in _data and sets done, which ready() reads.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 192000;
std::atomic<std::uint64_t> g_nextClipId{1};
} // namespace

AudioClip::AudioClip(std::string name, std::vector<float> data, int sampleRate)
    : _name(std::move(name)), _data(std::move(data)), _sampleRate(sampleRate), _id(g_nextClipId++) {}

namespace {
void Sanitise(std::vector<float>& samples) {
    for (float& s : samples) {
        if (!std::isfinite(s))
            s = 0.0f;
        else if (s > 1.0f)
            s = 1.0f;
        else if (s < -1.0f)
            s = -1.0f;
    }
}
} // namespace

AudioClipRef AudioClip::Create(std::string name, std::vector<float> samples, int sampleRate) {
    if (sampleRate < kMinRate || sampleRate > kMaxRate) {
        Log::Error(Log::Format("AudioClip '{0}': sample rate {1} is out of range, the clip is empty", name,
                               sampleRate));
        // The substitute rate keeps length() dividing by a non-zero number, so the empty clip
        // reports 0 seconds.
        return AudioClipRef(new AudioClip(std::move(name), {}, 44100));
    }
    Sanitise(samples);
    return AudioClipRef(new AudioClip(std::move(name), std::move(samples), sampleRate));
}

AudioClipRef AudioClip::CreateLazy(std::string name, int sampleRate, std::function<std::vector<float>()> make,
                                   std::size_t knownSamples) {
    if (sampleRate < kMinRate || sampleRate > kMaxRate || !make)
        return Create(std::move(name), {}, sampleRate);
    // A plain pointer to non-const, because _pending has to be filled in before the clip is handed
    // out as const.
    auto* clip = new AudioClip(std::move(name), {}, sampleRate);
    clip->_pending = std::make_unique<Pending>();
    clip->_pending->make = std::move(make);
    clip->_pending->knownSamples = knownSamples;
    return AudioClipRef(clip);
}

bool AudioClip::ready() const { return !_pending || _pending->done.load(std::memory_order_acquire); }

void AudioClip::Make() const {
    if (!_pending || _pending->done.load(std::memory_order_acquire)) return;
    // If make throws, the flag stays unset and the next caller runs it again.
    std::call_once(_pending->once, [this] {
        std::vector<float> made = _pending->make();
        Sanitise(made);
        // A length given up front stays the truth: the clip is cut or padded to it.
        if (_pending->knownSamples != kUnknown) made.resize(_pending->knownSamples, 0.0f);
        _data = std::move(made);
        _pending->make = nullptr;
        // Pairs with the acquire loads: a thread that sees done as true also sees the finished
        // _data, so this store must come last.
        _pending->done.store(true, std::memory_order_release);
    });
}

std::size_t AudioClip::samples() const {
    if (_pending && _pending->knownSamples != kUnknown) return _pending->knownSamples;
    return data().size();
}

AudioClipRef AudioClip::CreatePcm16(std::string name, const std::vector<std::int16_t>& samples,
                                    int sampleRate) {
    std::vector<float> data(samples.size());
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
    for (std::size_t i = 0; i < samples.size(); ++i)
        data[i] = static_cast<float>(samples[i]) / 32768.0f;
    return Create(std::move(name), std::move(data), sampleRate);
}

float AudioClip::length() const {
    return static_cast<float>(static_cast<double>(samples()) / static_cast<double>(_sampleRate));
}

} // namespace engine
