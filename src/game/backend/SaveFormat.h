// The stored form of the player record: pretty-printed JSON, keys in declaration order.
#pragma once

#include "engine/io/Json.h"
#include "game/backend/JsonFields.h"
#include "game/backend/User.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace BackendCore {

struct SaveReadResult {
    // None when the text is not a JSON object; otherwise the record, repaired where it had to be.
    std::shared_ptr<User> user;
    // Why there is no record.
    std::string error;
    // What was missing, of the wrong type or out of range, and how it was read instead.
    ReadIssues issues;
};

class SaveFormat {
  public:
    static engine::Json ToJson(const User& user);
    static engine::Json ToJson(const LootBoxData& data);
    static engine::Json ToJson(const Timer& timer);
    // The text stored under the save key.
    static std::string Write(const User& user);

    // Never throws and never crashes, whatever the text; see SaveReadResult.
    static SaveReadResult Read(std::string_view text);
    // A text the reader rejects, mended as far as it can be (bytes that are not UTF-8, NUL bytes, NaN
    // and numbers out of range, a text cut off); none when too little is left to read.
    static std::optional<std::string> Salvage(std::string_view text);
    // Fields of a loot-box rule object (shared with the configuration loader).
    static LootBoxData ReadLootBoxData(JsonFields& fields);
};

} // namespace BackendCore
