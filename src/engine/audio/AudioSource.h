// Plays one clip with volume, pitch, loop and mute. Its state (playing, paused, time) is kept here
// and advanced by the AudioSystem on real time, so it reads the same with or without a device.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <cstdint>

namespace engine {

class AudioSystem;

class AudioSource : public Component {
  public:
    const AudioClipRef& clip() const { return _clip; }
    // Changing the clip stops what plays.
    void SetClip(AudioClipRef clip);

    float volume() const { return _volume; }
    void SetVolume(float volume); // clamped to [0, 1]
    // Playback rate: 2 = an octave up and twice as fast. Kept as set; the output uses it
    // clamped to [0.01, 10] (0 or below would stall the clip forever).
    float pitch() const { return _pitch; }
    void SetPitch(float pitch);
    bool loop() const { return _loop; }
    void SetLoop(bool loop);
    // Muted sources keep playing, unheard.
    bool mute() const { return _mute; }
    void SetMute(bool mute);

    // From the start (also when already playing). Needs a clip and an enabled source on an active
    // object; otherwise logs a warning and does nothing.
    void Play();
    void Stop();  // back to the start
    void Pause(); // keeps the position
    void UnPause();
    bool isPlaying() const { return _state == PlayState::Playing; }
    bool isPaused() const { return _state == PlayState::Paused; }
    // Seconds into the clip (wraps when looping).
    float time() const { return static_cast<float>(_time); }
    void SetTime(float seconds);

    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class AudioSystem;
    enum class PlayState { Stopped, Playing, Paused };

    AudioSystem* System();
    float OutputGain() const { return _mute ? 0.0f : _volume; }
    float OutputPitch() const;

    AudioClipRef _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    bool _mute = false;
    PlayState _state = PlayState::Stopped;
    double _time = 0.0;
    std::int64_t _startFrame = -1;
    int _voice = -1;
    AudioSystem* _system = nullptr;
};

} // namespace engine
