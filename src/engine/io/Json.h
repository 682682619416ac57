// JSON on nlohmann/json with ordered keys, parsing without exceptions, and float values that print
// the way a person writes them.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Json = nlohmann::ordered_json;

namespace json {

// Parses text; on failure returns nothing and puts a short reason in *error. A key repeated within one
// object keeps its last value; with duplicateKeys each repeat is listed there by its path ("a.b").
std::optional<Json> Parse(std::string_view text, std::string* error = nullptr,
                          std::vector<std::string>* duplicateKeys = nullptr);
// Pretty-printed (indent 4) or compact text.
std::string Dump(const Json& value, bool pretty = true);

// A float stored as the shortest decimal that reads back to the same float (0.95, not 0.949999988).
Json Float(float value);

// Typed reads that never throw: the fallback when the key is missing or has another type.
// Integers outside int32 are clamped; floats read from ints too.
int GetInt(const Json& obj, std::string_view key, int fallback = 0);
long long GetInt64(const Json& obj, std::string_view key, long long fallback = 0);
float GetFloat(const Json& obj, std::string_view key, float fallback = 0.0f);
bool GetBool(const Json& obj, std::string_view key, bool fallback = false);
std::string GetString(const Json& obj, std::string_view key, const std::string& fallback = "");
// The member when it exists and is of the asked kind, else nullptr.
const Json* GetObject(const Json& obj, std::string_view key);
const Json* GetArray(const Json& obj, std::string_view key);

// Conversions of a single value with the same rules.
int AsInt(const Json& v, int fallback = 0);
long long AsInt64(const Json& v, long long fallback = 0);
float AsFloat(const Json& v, float fallback = 0.0f);

} // namespace json
} // namespace engine
