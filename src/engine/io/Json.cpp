/*
 * Parses and writes JSON and reads numbers, strings and nested values out of it without throwing
 * on a wrong type. Parsing builds the whole value first and, if the caller wants repeated keys,
 * walks the text a second time with an event handler that tracks the open objects and arrays. The
 * keyed getters share one lookup and hand numbers to the converters, which clamp what is out of
 * range and return the caller's fallback for what is not a number.
 */
#include "engine/io/Json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

namespace engine::json {

namespace {
// Finds keys given twice in one object, reading the text without building anything. (The parser's
// own callback costs a scan of the parent per closed object: quadratic in a long list of objects.)
class RepeatedKeys {
  public:
    // The list belongs to the caller and must outlive this object. Value events return true just
    // to keep the parser going.
    explicit RepeatedKeys(std::vector<std::string>& out) : _out(out) {}
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Json::number_integer_t) { return true; }
    bool number_unsigned(Json::number_unsigned_t) { return true; }
    bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
    bool string(Json::string_t&) { return true; }
    bool binary(Json::binary_t&) { return true; }
    bool start_object(std::size_t) { return Open(true); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(Json::string_t& key) {
        _lastKey = key;
        // The key is inserted even when the list is full; the limit of 16 entries only stops the
        // reporting. A key given three times is listed twice.
        if (!_frames.empty() && !_frames.back().keys.insert(key).second && _out.size() < 16)
            _out.push_back(PathOf(key));
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  private:
    // One frame per open object or array: its kind, the key it sits under and the keys seen in it.
    // The path of a repeat is put together only when one is found, so depth costs nothing.
    struct Frame {
        bool object;
        std::string key;
        std::set<std::string> keys;
    };
    bool Open(bool object) {
        // The last key names the new frame only inside an object. Elements of an array and the
        // root get an empty key.
        _frames.push_back({object, !_frames.empty() && _frames.back().object ? _lastKey : std::string(), {}});
        return true;
    }
    bool Close() {
        if (!_frames.empty()) _frames.pop_back();
        return true;
    }
    // Frame 0 is the root and adds nothing; each later frame adds its key, or "[]" when its parent
    // is an array. A second "x" in {"a":[{"x":1,"x":2}]} gives "a[].x".
    std::string PathOf(const std::string& key) const {
        std::string path;
        for (std::size_t i = 1; i < _frames.size(); ++i) {
            if (_frames[i - 1].object) {
                if (!path.empty()) path += ".";
                path += _frames[i].key;
            } else {
                path += "[]";
            }
        }
        return path.empty() ? key : path + "." + key;
    }

    std::vector<std::string>& _out;
    std::vector<Frame> _frames;
    std::string _lastKey;
};
} // namespace

std::optional<Json> Parse(std::string_view text, std::string* error,
                          std::vector<std::string>* duplicateKeys) {
    // The last argument turns exceptions off, so bad text yields a discarded value instead of a
    // throw.
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) {
        if (error) *error = "not valid JSON";
        return std::nullopt;
    }
    // Runs only on text that has already parsed. Repeats are added to the caller's list and do not
    // make the parse fail.
    if (duplicateKeys) {
        RepeatedKeys watch(*duplicateKeys);
        Json::sax_parse(text.begin(), text.end(), &watch);
    }
    return value;
}

std::string Dump(const Json& value, bool pretty) {
    // An indent of -1 puts everything on one line. The replace handler writes a substitute
    // character for invalid UTF-8, where the default would throw.
    return value.dump(pretty ? 4 : -1, ' ', false, Json::error_handler_t::replace);
}

// Widening 0.1f directly would print as 0.10000000149011612; going through its shortest text "0.1"
// stores the double 0.1. JSON has no infinity or NaN, so these become 0.
Json Float(float value) {
    if (!std::isfinite(value)) return Json(0.0);
    char buf[32];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return Json(static_cast<double>(value));
    *ptr = '\0';
    // The double nearest to the short decimal prints as that decimal again.
    return Json(std::strtod(buf, nullptr));
}

namespace {
// Null for a missing key and also when obj is not an object, so the getters can be called on any
// value.
const Json* Member(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}
} // namespace

long long AsInt64(const Json& v, long long fallback) {
    if (v.is_number_integer()) {
        // is_number_integer holds for unsigned values too, and those above the signed maximum must
        // be clamped before the cast.
        if (v.is_number_unsigned()) {
            auto u = v.get<unsigned long long>();
            return u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                       ? std::numeric_limits<long long>::max()
                       : static_cast<long long>(u);
        }
        return v.get<long long>();
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d)) return fallback;
        // The bounds lie just inside the 64-bit range, about 9.223e18, since casting a double
        // beyond it is undefined. Smaller values lose their fraction: 2.9 gives 2 and -2.9 gives
        // -2.
        if (d >= 9.2e18) return std::numeric_limits<long long>::max();
        if (d <= -9.2e18) return std::numeric_limits<long long>::min();
        return static_cast<long long>(d);
    }
    return fallback;
}

int AsInt(const Json& v, int fallback) {
    if (!v.is_number()) return fallback;
    // Clamped twice, first to 64 bits and then to int: 3000000000 becomes 2147483647 rather than
    // wrapping.
    long long x = AsInt64(v, fallback);
    if (x > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (x < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(x);
}

float AsFloat(const Json& v, float fallback) {
    if (!v.is_number()) return fallback;
    double d = v.get<double>();
    if (!std::isfinite(d)) return fallback;
    // A double such as 1e300 is finite but does not fit a float, so it is held at the largest
    // float of its sign.
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::max();
    if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::max();
    return static_cast<float>(d);
}

int GetInt(const Json& obj, std::string_view key, int fallback) {
    const Json* m = Member(obj, key);
    return m ? AsInt(*m, fallback) : fallback;
}

long long GetInt64(const Json& obj, std::string_view key, long long fallback) {
    const Json* m = Member(obj, key);
    return m && m->is_number() ? AsInt64(*m, fallback) : fallback;
}

float GetFloat(const Json& obj, std::string_view key, float fallback) {
    const Json* m = Member(obj, key);
    return m ? AsFloat(*m, fallback) : fallback;
}

bool GetBool(const Json& obj, std::string_view key, bool fallback) {
    const Json* m = Member(obj, key);
    // No conversion between types: the number 1 or the text "true" gives the fallback.
    return m && m->is_boolean() ? m->get<bool>() : fallback;
}

std::string GetString(const Json& obj, std::string_view key, const std::string& fallback) {
    const Json* m = Member(obj, key);
    return m && m->is_string() ? m->get<std::string>() : fallback;
}

// The pointer refers into obj, so it is good only while obj lives and that member is not removed
// or replaced. Null covers both a missing key and another type.
const Json* GetObject(const Json& obj, std::string_view key) {
    const Json* m = Member(obj, key);
    return m && m->is_object() ? m : nullptr;
}

const Json* GetArray(const Json& obj, std::string_view key) {
    const Json* m = Member(obj, key);
    return m && m->is_array() ? m : nullptr;
}

} // namespace engine::json
