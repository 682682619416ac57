// The sound output behind AudioSystem (OpenAL Soft, or silence). Internal to the audio library;
// no platform type appears here.
#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>
#include <string>

namespace engine {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual bool audible() const = 0;
    // One voice per AudioSource that has played; -1 when the output has none left.
    virtual int CreateVoice() = 0;
    virtual void DestroyVoice(int voice) = 0;
    virtual void Start(int voice, const AudioClipRef& clip, float offsetSeconds) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    virtual void SetParams(int voice, float gain, float pitch, bool loop) = 0;
    virtual void Seek(int voice, float seconds) = 0;
    virtual void SetMasterGain(float gain) = 0;
    // Once a frame: housekeeping such as freeing buffers of clips nobody holds any more.
    virtual void Update() {}
};

// Keeps no sound at all; the sources keep their own state, so nothing else changes.
std::unique_ptr<AudioBackend> MakeSilentBackend();
// The default output device through OpenAL Soft; nullptr (and *failure says why) when none opens.
// *description names the device on success.
std::unique_ptr<AudioBackend> OpenOpenAlBackend(std::string* description, std::string* failure);

} // namespace engine
