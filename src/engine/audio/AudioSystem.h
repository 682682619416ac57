// The audio output: OpenAL Soft on the default device, or a silent back end when none opens (or
// when asked never to try, as headless runs do). Advances every playing source on real time, so
// music goes on while the game is paused, and applies the listener's master volume.
#pragma once

#include "engine/core/Engine.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioBackend;
class AudioSource;

class AudioSystem : public EngineSystem {
  public:
    explicit AudioSystem(bool tryDevice = true);
    ~AudioSystem() override;

    void EndFrame() override;

    // True when a device is open and sound is heard.
    bool audible() const;
    // "OpenAL" or "silent".
    const std::string& backendName() const { return _backendName; }
    std::size_t playingCount() const { return _playing.size(); }

  private:
    friend class AudioSource;
    void Started(AudioSource* source);
    void Paused(AudioSource* source);
    void Resumed(AudioSource* source);
    void Stopped(AudioSource* source);
    void Released(AudioSource* source);
    void ParamsChanged(AudioSource* source);
    void Seeked(AudioSource* source);
    bool EnsureVoice(AudioSource* source);
    void Forget(AudioSource* source);

    std::unique_ptr<AudioBackend> _backend;
    std::string _backendName;
    std::vector<AudioSource*> _playing;
    float _appliedMaster = -1.0f;
};

} // namespace engine
