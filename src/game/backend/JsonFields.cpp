// Lenient, noted JSON field reads shared by the save reader and the configuration loader.
#include "game/backend/JsonFields.h"

#include <cmath>

namespace BackendCore {

using engine::Json;

// Turns members of a JSON object into bounded C++ values. The typed reads look a key up through
// Member, check what kind of value it holds, then convert it. A wrong kind becomes the fallback (0
// for a time, nullptr for an object or list) and a number out of range moves to a bound, each with
// a note. Notes land in a ReadIssues owned by the caller, which nested readers can share, so one
// summary covers a whole document. ReadInt and ReadString serve array elements, which have no key,
// so there the caller builds the path.
void ReadIssues::Add(std::string text) {
    // Counted even when the text is dropped, so Count and Empty stay right after MaxKept notes.
    ++_count;
    if (_kept.size() < MaxKept) _kept.push_back(std::move(text));
}

std::string ReadIssues::Summary() const {
    std::string out;
    for (const auto& k : _kept) {
        if (!out.empty()) out += "; ";
        out += k;
    }
    // With 20 notes, the 16 kept ones are joined and the text ends in "; and 4 more".
    if (_count > _kept.size()) out += "; and " + std::to_string(_count - _kept.size()) + " more";
    return out;
}

// The object and the issue list are held by reference, so both must outlive this reader.
JsonFields::JsonFields(const Json& object, std::string path, ReadIssues& issues, bool missingIsIssue)
    : _object(object), _path(std::move(path)), _issues(issues), _missingIsIssue(missingIsIssue) {}

// An empty path marks the root: "wallet" stays "wallet", while "softCurrency" below it becomes
// "wallet.softCurrency".
std::string JsonFields::Path(std::string_view key) const {
    return _path.empty() ? std::string(key) : _path + "." + std::string(key);
}

void JsonFields::Note(std::string_view key, const std::string& what) { _issues.Add(Path(key) + ": " + what); }

// The pointer refers into the object being read and lasts only as long as that JSON is unchanged.
// When the value is not an object at all, nullptr comes back without a note.
const Json* JsonFields::Member(std::string_view key, bool noteMissing) {
    if (!_object.is_object()) return nullptr;
    auto it = _object.find(key);
    if (it == _object.end()) {
        if (noteMissing) Note(key, "missing");
        return nullptr;
    }
    return &*it;
}

namespace {
// Whole numbers only; a fraction is truncated and noted, out-of-range values are clamped and noted.
bool ToInt64(const Json& v, long long& out, bool& repaired) {
    repaired = false;
    // Tested first so that a value above the int64 maximum is clamped instead of being read as a
    // signed number.
    if (v.is_number_unsigned()) {
        const auto u = v.get<unsigned long long>();
        out = u > 9'223'372'036'854'775'807ull ? 9'223'372'036'854'775'807ll : static_cast<long long>(u);
        return true;
    }
    if (v.is_number_integer()) {
        out = v.get<long long>();
        return true;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d)) return false;
        repaired = d != std::trunc(d);
        // Casting a double outside the range of long long is undefined, so the cut is made at
        // 9.2e18, just below 2^63. The result is still far outside int32, so Int clamps and notes
        // it as usual.
        out = d >= 9.2e18    ? 9'200'000'000'000'000'000ll
              : d <= -9.2e18 ? -9'200'000'000'000'000'000ll
                             : static_cast<long long>(d);
        return true;
    }
    return false;
}
} // namespace

std::int32_t JsonFields::Int(std::string_view key, std::int32_t fallback, std::int32_t min,
                             std::int32_t max) {
    const Json* m = Member(key, _missingIsIssue);
    if (!m) return fallback;
    long long v = 0;
    bool repaired = false;
    if (!ToInt64(*m, v, repaired)) {
        Note(key, "not a number");
        return fallback;
    }
    if (repaired) Note(key, "not a whole number");
    // Compared in 64 bits before narrowing; 4294967297 would otherwise wrap to 1 and pass. With
    // min 0, a stored -5 is noted and read as 0, not as the fallback.
    if (v < min || v > max) {
        Note(key, std::to_string(v) + " out of range");
        return static_cast<std::int32_t>(v < min ? min : max);
    }
    return static_cast<std::int32_t>(v);
}

// A missing or non-numeric time reads as 0, and one outside the range goes through
// ticks::ClampTime.
Ticks JsonFields::Time(std::string_view key) {
    const Json* m = Member(key, _missingIsIssue);
    if (!m) return 0;
    long long v = 0;
    bool repaired = false;
    if (!ToInt64(*m, v, repaired)) {
        Note(key, "not a number");
        return 0;
    }
    if (repaired) Note(key, "not a whole number");
    if (v < 0 || v > ticks::Max) {
        Note(key, std::to_string(v) + " out of range");
        return ticks::ClampTime(v);
    }
    return v;
}

float JsonFields::Float(std::string_view key, float fallback, float min, float max) {
    const Json* m = Member(key, _missingIsIssue);
    if (!m) return fallback;
    if (!m->is_number()) {
        Note(key, "not a number");
        return fallback;
    }
    const double d = m->get<double>();
    if (!std::isfinite(d)) {
        Note(key, "not a finite number");
        return fallback;
    }
    // Doubles below this round to a finite float; the largest float itself is written as 3.4028235e38,
    // a double just above it, so it must read back without a repair.
    constexpr double FloatLimit = 3.4028235677973366e38;
    // Checked while still a double, because converting a value beyond the float range is
    // undefined. The caller's bound is returned, so 1e39 with a max of 100 reads as 100.
    if (std::fabs(d) >= FloatLimit) {
        Note(key, "out of range");
        return d < 0 ? min : max;
    }
    const float f = static_cast<float>(d);
    if (f < min || f > max) {
        Note(key, "out of range");
        return f < min ? min : max;
    }
    return f;
}

// Strict about the kind: 1 or "true" is noted and gives the fallback.
bool JsonFields::Bool(std::string_view key, bool fallback) {
    const Json* m = Member(key, _missingIsIssue);
    if (!m) return fallback;
    if (!m->is_boolean()) {
        Note(key, "not true or false");
        return fallback;
    }
    return m->get<bool>();
}

std::string JsonFields::String(std::string_view key, const std::string& fallback) {
    const Json* m = Member(key, _missingIsIssue);
    if (!m) return fallback;
    if (!m->is_string()) {
        Note(key, "not a text");
        return fallback;
    }
    return m->get<std::string>();
}

const Json* JsonFields::Object(std::string_view key) {
    const Json* m = Member(key, _missingIsIssue);
    if (!m) return nullptr;
    if (!m->is_object()) {
        Note(key, "not an object");
        return nullptr;
    }
    return m;
}

const Json* JsonFields::Array(std::string_view key) {
    const Json* m = Member(key, _missingIsIssue);
    if (!m) return nullptr;
    if (!m->is_array()) {
        Note(key, "not a list");
        return nullptr;
    }
    return m;
}

// Only notes the keys and changes no value. The list must name each key the caller reads, or a
// valid text is reported as holding unknown ones.
void JsonFields::NoteUnknownKeys(std::initializer_list<std::string_view> known) {
    if (!_object.is_object()) return;
    for (auto it = _object.begin(); it != _object.end(); ++it) {
        bool found = false;
        for (auto k : known)
            found = found || it.key() == k;
        if (!found) Note(it.key(), "unknown key");
    }
}

// Takes no bounds from the caller: only the int32 range applies, and a value beyond it is clamped
// to the nearer end.
std::int32_t ReadInt(const Json& value, const std::string& path, ReadIssues& issues, std::int32_t fallback) {
    long long v = 0;
    bool repaired = false;
    if (!ToInt64(value, v, repaired)) {
        issues.Add(path + ": not a number");
        return fallback;
    }
    if (repaired) issues.Add(path + ": not a whole number");
    if (v < -2147483648ll || v > 2147483647ll) {
        issues.Add(path + ": out of range");
        // Written as a subtraction because 2147483648 does not fit an int, so its negation would
        // have a wider type.
        return v < 0 ? -2147483647 - 1 : 2147483647;
    }
    return static_cast<std::int32_t>(v);
}

std::string ReadString(const Json& value, const std::string& path, ReadIssues& issues) {
    if (!value.is_string()) {
        issues.Add(path + ": not a text");
        return {};
    }
    return value.get<std::string>();
}

} // namespace BackendCore
