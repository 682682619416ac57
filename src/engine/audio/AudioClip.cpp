// AudioClip construction and checks.
#include "engine/audio/AudioClip.h"

#include "engine/io/Log.h"

#include <atomic>
#include <cmath>

namespace engine {

namespace {
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 192000;
std::atomic<std::uint64_t> g_nextClipId{1};
} // namespace

AudioClip::AudioClip(std::string name, std::vector<float> data, int sampleRate)
    : _name(std::move(name)), _data(std::move(data)), _sampleRate(sampleRate), _id(g_nextClipId++) {}

AudioClipRef AudioClip::Create(std::string name, std::vector<float> samples, int sampleRate) {
    if (sampleRate < kMinRate || sampleRate > kMaxRate) {
        Log::Error(Log::Format("AudioClip '{0}': sample rate {1} is out of range, the clip is empty", name,
                               sampleRate));
        return AudioClipRef(new AudioClip(std::move(name), {}, 44100));
    }
    for (float& s : samples) {
        if (!std::isfinite(s))
            s = 0.0f;
        else if (s > 1.0f)
            s = 1.0f;
        else if (s < -1.0f)
            s = -1.0f;
    }
    return AudioClipRef(new AudioClip(std::move(name), std::move(samples), sampleRate));
}

AudioClipRef AudioClip::CreatePcm16(std::string name, const std::vector<std::int16_t>& samples,
                                    int sampleRate) {
    std::vector<float> data(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        data[i] = static_cast<float>(samples[i]) / 32768.0f;
    return Create(std::move(name), std::move(data), sampleRate);
}

float AudioClip::length() const {
    return static_cast<float>(static_cast<double>(_data.size()) / static_cast<double>(_sampleRate));
}

} // namespace engine
