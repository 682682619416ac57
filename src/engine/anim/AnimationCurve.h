// A keyframed curve: cubic Hermite between keys, clamped to the end values outside them; read from
// and written to the game's JSON configuration.
#pragma once

#include "engine/io/Json.h"

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;  // slope (value per time) arriving at the key
    float outTangent = 0.0f; // slope leaving the key
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    // Keys are sorted by time; of keys at the same time the last one wins.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends: starts and ends gently.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // 0 for a curve without keys.
    float Evaluate(float time) const;

    // Returns the index of the key; a key at the time of an existing one replaces it. A key with a
    // non-finite time or value is refused (-1); non-finite tangents become flat.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    void RemoveKey(int index);
    const std::vector<Keyframe>& keys() const { return _keys; }
    int length() const { return static_cast<int>(_keys.size()); }

    // {"keys":[{"time":0,"value":1,"inTangent":0,"outTangent":0}, ...]}. Keys without a numeric
    // time or value are skipped with a log line; missing tangents read as 0. *ok is false when
    // anything was skipped or the layout was wrong (the curve then holds what could be read).
    static AnimationCurve FromJson(const Json& json, bool* ok = nullptr);
    Json ToJson() const;

  private:
    std::vector<Keyframe> _keys;
};

} // namespace engine
