// The master output volume (the listener's gain), applied to every source by the audio system.
#pragma once

namespace engine {

class AudioListener {
  public:
    // 1 = full, 0 = silent; clamped to [0, 1]. A non-finite value is ignored with a log line.
    static void SetVolume(float volume);
    static float GetVolume() { return _volume; }
    // A second factor under the volume, for a while something else has the speaker (an ad): the
    // game's sounds and music go down to `gain` and come back at 1, whatever the volume is.
    static void SetDuck(float gain);
    static float GetDuck() { return _duck; }
    // What reaches the speaker: the volume times the duck.
    static float OutputGain() { return _volume * _duck; }
    // Back to 1 (test fixtures).
    static void Reset() {
        _volume = 1.0f;
        _duck = 1.0f;
    }

  private:
    static inline float _volume = 1.0f;
    static inline float _duck = 1.0f;
};

} // namespace engine
