// Keyframed curve evaluation and its JSON form.
#include "engine/anim/AnimationCurve.h"

#include "engine/io/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Feeding each key through AddKey lets the list arrive in any order and drops keys with a
// non-finite time or value. Evaluate relies on the result: strictly increasing times with no
// duplicates.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    for (const Keyframe& k : keys)
        AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would make the slope below divide by zero, so the curve becomes one key holding
    // valueStart.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart, 0.0f, 0.0f}});
    // From 0 to 10 over 2 time units the slope is 5. Giving that slope to both facing tangents
    // reduces the cubic between the keys to a straight line.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve(
        {Keyframe{timeStart, valueStart, 0.0f, slope}, Keyframe{timeEnd, valueEnd, slope, 0.0f}});
}

// With zero tangents only the two values contribute: a quarter of the way through, about 0.156 of
// the change is done, and halfway exactly 0.5.
AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve(
        {Keyframe{timeStart, valueStart, 0.0f, 0.0f}, Keyframe{timeEnd, valueEnd, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({Keyframe{timeStart, value, 0.0f, 0.0f}, Keyframe{timeEnd, value, 0.0f, 0.0f}});
}

int AnimationCurve::AddKey(Keyframe key) {
    // A NaN time compares false with everything and would break the ordering that the binary
    // searches need.
    if (!std::isfinite(key.time) || !std::isfinite(key.value)) return -1;
    if (!std::isfinite(key.inTangent)) key.inTangent = 0.0f;
    if (!std::isfinite(key.outTangent)) key.outTangent = 0.0f;
    // Finds the first key not earlier than the new one. With keys at 0, 1 and 3, a key at 2 is
    // inserted at index 2, while a key at 1 overwrites index 1.
    auto at = std::lower_bound(_keys.begin(), _keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != _keys.end() && at->time == key.time) {
        *at = key;
    } else {
        at = _keys.insert(at, key);
    }
    return static_cast<int>(at - _keys.begin());
}

// An index out of range is ignored. Removing a key shifts the indices of the later ones down by
// one.
void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < length()) _keys.erase(_keys.begin() + index);
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    if (!(time > _keys.front().time)) return _keys.front().value; // also NaN
    if (time >= _keys.back().time) return _keys.back().value;
    // The checks above leave time strictly between the first and last key, so next is neither
    // begin nor end and both neighbours exist. Distinct key times keep span above zero.
    auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    const float s = (time - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs 0..1, hence the factor span. For values 0
    // and 10, span 2 and slopes 5, s = 0.5 gives 0 + 1.25 + 5 - 1.25 = 5.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

namespace {
// A JSON number as a float; anything else (or a value beyond float range) is absent.
bool ReadNumber(const Json& obj, const char* key, float& out) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number()) return false;
    const float v = static_cast<float>(it->get<double>());
    if (!std::isfinite(v)) return false;
    // Written only on success, so a failed read leaves the caller's default in place; FromJson
    // counts on this for tangents.
    out = v;
    return true;
}
} // namespace

AnimationCurve AnimationCurve::FromJson(const Json& json, bool* ok) {
    AnimationCurve curve;
    bool clean = true;
    // A bare array of keys is accepted as well as the object form that ToJson writes.
    const Json* keys = json.is_array() ? &json : (json.is_object() ? json::GetArray(json, "keys") : nullptr);
    if (!keys) {
        Log::Error("AnimationCurve: expected an object with a \"keys\" array");
        if (ok) *ok = false;
        return curve;
    }
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const Json& k = (*keys)[i];
        Keyframe key;
        if (!k.is_object() || !ReadNumber(k, "time", key.time) || !ReadNumber(k, "value", key.value)) {
            Log::Error(Log::Format("AnimationCurve: key {0} has no numeric time and value, skipped", i));
            clean = false;
            continue;
        }
        // Tangents that are missing or not numbers are flat.
        ReadNumber(k, "inTangent", key.inTangent);
        ReadNumber(k, "outTangent", key.outTangent);
        // File order does not matter, and a repeated time replaces the earlier key without
        // clearing ok.
        curve.AddKey(key);
    }
    if (ok) *ok = clean;
    return curve;
}

Json AnimationCurve::ToJson() const {
    Json keys = Json::array();
    for (const Keyframe& k : _keys) {
        keys.push_back(Json{{"time", json::Float(k.time)},
                            {"value", json::Float(k.value)},
                            {"inTangent", json::Float(k.inTangent)},
                            {"outTangent", json::Float(k.outTangent)}});
    }
    return Json{{"keys", std::move(keys)}};
}

} // namespace engine
