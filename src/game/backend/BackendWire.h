// The provider's requests and answers as JSON, the way the game and bowkeep-server exchange them.
// The server reads requests strictly (a wrong type or a value out of range is an error, never a
// guess); both sides write and read answers with the same field lists.
#pragma once

#include "engine/io/Json.h"
#include "game/backend/IBackendProvider.h"

#include <functional>
#include <string>
#include <string_view>

namespace BackendCore::wire {

// Every request of the provider interface that a server answers, by the operation's name.
bool IsOperation(std::string_view op);
// Operations that change the record (the others only read it).
bool Changes(std::string_view op);

// Runs one operation on a provider: args are read strictly; the answer (as JSON) reaches `done`
// once the provider has answered. False (and *error) when the arguments are not acceptable; the
// provider is then not asked.
using JsonAnswer = std::function<void(const engine::Json& response, bool success)>;
bool Call(IBackendProvider& provider, std::string_view op, const engine::Json& args, JsonAnswer done,
          std::string* error);

// Strict reading of a battle result: every field present with its type and range.
bool ReadSession(const engine::Json& j, SessionResult& out, std::string* error);
engine::Json ToJson(const SessionResult& s);

// The answers, written and read with the same field lists.
engine::Json ToJson(const BaseResponse& r);
engine::Json ToJson(const InitializeResponse& r);
engine::Json ToJson(const GetUserDataResponse& r);
engine::Json ToJson(const SessionResultResponse& r);
engine::Json ToJson(const UpgradeItemResponse& r);
engine::Json ToJson(const PurchaseItemResponse& r);
engine::Json ToJson(const ConsumeItemResponse& r);
engine::Json ToJson(const StartLootBoxTimerResponse& r);
engine::Json ToJson(const UnlockLootBoxImmediatelyResponse& r);
engine::Json ToJson(const ClaimLootBoxRewardResponse& r);
engine::Json ToJson(const ConsumeLiveResponse& r);
engine::Json ToJson(const RefillLivesResponse& r);
engine::Json ToJson(const AddInventoryItemResponse& r);
engine::Json ToJson(const GetServerTimeResponse& r);
engine::Json ToJson(const PurchaseHeroResponse& r);
engine::Json ToJson(const ClaimRewardedVideoResponse& r);
engine::Json ToJson(const Debug_GrantLootBoxResponse& r);
engine::Json ToJson(const Debug_AddCurrenciesResponse& r);

void FromJson(const engine::Json& j, BaseResponse& r);
void FromJson(const engine::Json& j, InitializeResponse& r);
void FromJson(const engine::Json& j, GetUserDataResponse& r);
void FromJson(const engine::Json& j, SessionResultResponse& r);
void FromJson(const engine::Json& j, UpgradeItemResponse& r);
void FromJson(const engine::Json& j, PurchaseItemResponse& r);
void FromJson(const engine::Json& j, ConsumeItemResponse& r);
void FromJson(const engine::Json& j, StartLootBoxTimerResponse& r);
void FromJson(const engine::Json& j, UnlockLootBoxImmediatelyResponse& r);
void FromJson(const engine::Json& j, ClaimLootBoxRewardResponse& r);
void FromJson(const engine::Json& j, ConsumeLiveResponse& r);
void FromJson(const engine::Json& j, RefillLivesResponse& r);
void FromJson(const engine::Json& j, AddInventoryItemResponse& r);
void FromJson(const engine::Json& j, GetServerTimeResponse& r);
void FromJson(const engine::Json& j, PurchaseHeroResponse& r);
void FromJson(const engine::Json& j, ClaimRewardedVideoResponse& r);
void FromJson(const engine::Json& j, Debug_GrantLootBoxResponse& r);
void FromJson(const engine::Json& j, Debug_AddCurrenciesResponse& r);

// Loot-box identifiers and hero identifiers as a request may carry them.
inline constexpr std::size_t MaxIdLength = 64;

} // namespace BackendCore::wire
