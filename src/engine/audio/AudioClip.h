// A mono PCM sound held in memory: float samples in [-1, 1] at a sample rate, shared between the
// sources that play it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
  public:
    // Samples outside [-1, 1] are clipped and non-finite ones silenced. A sample rate outside
    // 1000..192000 logs an error and gives an empty clip.
    static AudioClipRef Create(std::string name, std::vector<float> samples, int sampleRate);
    static AudioClipRef CreatePcm16(std::string name, const std::vector<std::int16_t>& samples,
                                    int sampleRate);
    // A clip whose samples are made by `make` when first needed (its data or its length), once,
    // on whichever thread asks first; the others wait for it. With `knownSamples` the length is
    // known without making the samples (a looping source never needs more).
    static AudioClipRef CreateLazy(std::string name, int sampleRate, std::function<std::vector<float>()> make,
                                   std::size_t knownSamples = kUnknown);
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

    const std::string& name() const { return _name; }
    int frequency() const { return _sampleRate; } // samples per second
    int channels() const { return 1; }
    std::size_t samples() const;
    float length() const; // seconds
    const std::vector<float>& data() const {
        Make();
        return _data;
    }
    // The samples exist (always true for a clip made from samples).
    bool ready() const;
    // Makes the samples now if they are not made yet.
    void Make() const;
    // Unique per clip for the life of the program (back ends key their buffers on it).
    std::uint64_t id() const { return _id; }

  private:
    AudioClip(std::string name, std::vector<float> data, int sampleRate);
    std::string _name;
    mutable std::vector<float> _data;
    int _sampleRate;
    std::uint64_t _id;
    // Lazy clips only.
    struct Pending {
        std::function<std::vector<float>()> make;
        std::size_t knownSamples = kUnknown;
        std::once_flag once;
        std::atomic<bool> done{false};
    };
    std::unique_ptr<Pending> _pending;
};

} // namespace engine
