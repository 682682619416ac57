// The master output volume (the listener's gain), applied to every source by the audio system.
#pragma once

namespace engine {

class AudioListener {
  public:
    // 1 = full, 0 = silent; clamped to [0, 1]. A non-finite value is ignored with a log line.
    static void SetVolume(float volume);
    static float GetVolume() { return _volume; }
    // Back to 1 (test fixtures).
    static void Reset() { _volume = 1.0f; }

  private:
    static inline float _volume = 1.0f;
};

} // namespace engine
