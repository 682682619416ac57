// Typed reads of one JSON object that never throw and note every repair they had to make.
#pragma once

#include "engine/io/Json.h"
#include "game/backend/BackendTime.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace BackendCore {

// What a reader had to repair or leave out; bounded so a hostile text cannot fill memory with notes.
class ReadIssues {
  public:
    static constexpr std::size_t MaxKept = 16;
    void Add(std::string text);
    std::size_t Count() const { return _count; }
    bool Empty() const { return _count == 0; }
    const std::vector<std::string>& Kept() const { return _kept; }
    // The first notes joined by "; ", with how many more there were.
    std::string Summary() const;

  private:
    std::vector<std::string> _kept;
    std::size_t _count = 0;
};

class JsonFields {
  public:
    // missingIsIssue: a save always holds every key, while a configuration may leave defaults out.
    JsonFields(const engine::Json& object, std::string path, ReadIssues& issues, bool missingIsIssue);

    std::int32_t Int(std::string_view key, std::int32_t fallback,
                     std::int32_t min = std::numeric_limits<std::int32_t>::min(),
                     std::int32_t max = std::numeric_limits<std::int32_t>::max());
    // A stored point in time, kept within [0, ticks::Max].
    Ticks Time(std::string_view key);
    float Float(std::string_view key, float fallback, float min = -std::numeric_limits<float>::max(),
                float max = std::numeric_limits<float>::max());
    bool Bool(std::string_view key, bool fallback);
    std::string String(std::string_view key, const std::string& fallback = "");
    // The member when it is an object / array; nullptr (and a note) otherwise.
    const engine::Json* Object(std::string_view key);
    const engine::Json* Array(std::string_view key);
    // Notes every key that is not one of these (a newer or hand-edited text).
    void NoteUnknownKeys(std::initializer_list<std::string_view> known);

    std::string Path(std::string_view key) const;
    ReadIssues& Issues() { return _issues; }

  private:
    const engine::Json* Member(std::string_view key, bool noteMissing);
    void Note(std::string_view key, const std::string& what);

    const engine::Json& _object;
    std::string _path;
    ReadIssues& _issues;
    bool _missingIsIssue;
};

// The same conversions for one array element.
std::int32_t ReadInt(const engine::Json& value, const std::string& path, ReadIssues& issues,
                     std::int32_t fallback);
std::string ReadString(const engine::Json& value, const std::string& path, ReadIssues& issues);

} // namespace BackendCore
