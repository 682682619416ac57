// A mono PCM sound held in memory: float samples in [-1, 1] at a sample rate, shared between the
// sources that play it.
#pragma once

#include <cstdint>
#include <memory>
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

    const std::string& name() const { return _name; }
    int frequency() const { return _sampleRate; } // samples per second
    int channels() const { return 1; }
    std::size_t samples() const { return _data.size(); }
    float length() const; // seconds
    const std::vector<float>& data() const { return _data; }
    // Unique per clip for the life of the program (back ends key their buffers on it).
    std::uint64_t id() const { return _id; }

  private:
    AudioClip(std::string name, std::vector<float> data, int sampleRate);
    std::string _name;
    std::vector<float> _data;
    int _sampleRate;
    std::uint64_t _id;
};

} // namespace engine
