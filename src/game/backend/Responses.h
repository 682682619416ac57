// Response records of the backend requests; success says whether the request was granted.
#pragma once

#include "game/backend/BackendTime.h"
#include "game/backend/Inventory.h"
#include "game/backend/LootBox.h"
#include "game/backend/Timer.h"
#include "game/backend/User.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace BackendCore {

// Carries the results of backend requests to their callers as plain value records. Each one
// derives from BaseResponse, whose success starts as false, so a response built without an
// argument reads as refused until the code answering the request says otherwise. Payload fields
// start at neutral values (0, -1, None or an empty optional) that stand until they are filled.
// Records are delivered through Callback by const reference, so a receiver that wants to keep one
// has to copy it.
struct BaseResponse {
    bool success = false;
    // Set when the request was refused because the record could not be written (or read): why, and
    // that nothing changed. A request refused by the game's rules leaves both empty.
    bool storeFailed = false;
    std::string error;
    explicit BaseResponse(bool success = false) : success(success) {}
};

// Gives each record its own constructor, since the base one is not inherited. It is explicit so
// that a plain bool does not silently turn into a response. The macro is undefined below, so it
// does not reach files that include this header.
#define BACKENDCORE_RESPONSE_CTOR(Name)                                                                      \
    explicit Name(bool success = false) : BaseResponse(success) {}

// The user is a shared pointer, not a copy: changes made through it are seen by everyone else
// holding the same object.
struct InitializeResponse : BaseResponse {
    BACKENDCORE_RESPONSE_CTOR(InitializeResponse)
    std::shared_ptr<User> user;
    Ticks serverTime = 0;
};

struct GetUserDataResponse : BaseResponse {
    BACKENDCORE_RESPONSE_CTOR(GetUserDataResponse)
    std::shared_ptr<User> user; // none when nothing is stored
};

struct SessionResultResponse : BaseResponse {
    BACKENDCORE_RESPONSE_CTOR(SessionResultResponse)
    std::int32_t totalCoins = 0;
    std::int32_t totalGems = 0;
    std::int32_t numberOfCompletedLevels = 0;
    std::int32_t totalGrantedLootBoxes = 0;
    std::optional<LootBox> lootBox; // none when no box was granted
    float dDPS = 0.0f;
    std::int32_t currentLbCounter = 0;
    std::int32_t preDesignedLbId = 0;
    std::int32_t totalStars = 0;
    // None is -1 and means no item; 0 could not serve, because it is WeaponPrimary.
    InventoryItemType unlockedItem = InventoryItemType::None;
    bool newTheme = false;
};

// Here the item type is a plain int32, and its default -1 equals InventoryItemType::None. The
// other -1 defaults keep an unfilled field apart from a real level or balance of 0.
struct UpgradeItemResponse : BaseResponse {
    BACKENDCORE_RESPONSE_CTOR(UpgradeItemResponse)
    std::int32_t itemType = -1;
    std::int32_t currentLevel = -1;
    std::int32_t softCurrencyLeft = -1;
    float dDPS = 0.0f;
};

struct PurchaseItemResponse : BaseResponse {
    BACKENDCORE_RESPONSE_CTOR(PurchaseItemResponse)
    std::optional<InventoryItem> itemType; // the bought item record itself
    std::int32_t softCurrency = 0;
};

// An empty optional means no item at all, which differs from an item whose amount is 0.
struct ConsumeItemResponse : BaseResponse {
    BACKENDCORE_RESPONSE_CTOR(ConsumeItemResponse)
    std::optional<InventoryItem> item;
};

// Timer::TimeLeft needs a point in time to measure from, and serverTime delivers one along with
// the timer.
struct StartLootBoxTimerResponse : BaseResponse {
    BACKENDCORE_RESPONSE_CTOR(StartLootBoxTimerResponse)
    std::string lootBoxUid;
    Ticks serverTime = 0;
    std::optional<Timer> timer;
};

struct UnlockLootBoxImmediatelyResponse : BaseResponse {
    BACKENDCORE_RESPONSE_CTOR(UnlockLootBoxImmediatelyResponse)
    std::string lootBoxUid;
    std::int32_t hardCurrencyLeft = 0;
};

struct ClaimLootBoxRewardResponse : BaseResponse {
    BACKENDCORE_RESPONSE_CTOR(ClaimLootBoxRewardResponse)
    std::string uid;
    // Held by value, so the reward can be shown without the box still being in the inventory.
    std::optional<LootBoxData> rewardData;
    std::int32_t totalCoins = 0;
    std::int32_t totalGems = 0;
};

struct ConsumeLiveResponse : BaseResponse {
    BACKENDCORE_RESPONSE_CTOR(ConsumeLiveResponse)
    Ticks serverTime = 0;
    std::int32_t lives = 0;
    std::int32_t totalLives = 0;
    // A plain Timer rather than an optional one, so whether it is running has to be asked of the
    // timer itself.
    Timer liveTimer;
};

struct RefillLivesResponse : BaseResponse {
    BACKENDCORE_RESPONSE_CTOR(RefillLivesResponse)
    std::int32_t hardCurrency = 0;
    std::int32_t currentLives = 0;
    std::int32_t maxLives = 0;
    Timer timer;
};

// As in UpgradeItemResponse, the type travels as an int32, with -1 for none.
struct AddInventoryItemResponse : BaseResponse {
    BACKENDCORE_RESPONSE_CTOR(AddInventoryItemResponse)
    std::int32_t itemType = -1;
    std::int32_t amount = 0;
    std::int32_t lvl = 0;
};

struct GetServerTimeResponse : BaseResponse {
    BACKENDCORE_RESPONSE_CTOR(GetServerTimeResponse)
    Ticks serverTime = 0;
};

struct PurchaseHeroResponse : BaseResponse {
    BACKENDCORE_RESPONSE_CTOR(PurchaseHeroResponse)
    std::string heroId;
    std::int32_t currentGems = 0;
    std::int32_t currentCoins = 0;
};

struct ClaimRewardedVideoResponse : BaseResponse {
    BACKENDCORE_RESPONSE_CTOR(ClaimRewardedVideoResponse)
    Timer cooldownTimer;
    std::int32_t currentGems = 0;
};

struct Debug_GrantLootBoxResponse : BaseResponse {
    BACKENDCORE_RESPONSE_CTOR(Debug_GrantLootBoxResponse)
    std::optional<LootBox> lootBox;
};

struct Debug_AddCurrenciesResponse : BaseResponse {
    BACKENDCORE_RESPONSE_CTOR(Debug_AddCurrenciesResponse)
    std::int32_t sc = 0;
    std::int32_t hc = 0;
};

#undef BACKENDCORE_RESPONSE_CTOR

// Every request answers through one of these; an empty callback means "no answer wanted".
template <typename Response> using Callback = std::function<void(const Response&)>;

} // namespace BackendCore
