// The interface of a backend that behaves like a game server: requests answered through callbacks.
#pragma once

#include "game/backend/InventoryItemType.h"
#include "game/backend/Responses.h"
#include "game/backend/SessionResult.h"

#include <cstdint>
#include <string>

namespace BackendCore {

// Defines how the game asks a backend to read or change the player record, whether that backend is
// the on-device save or a remote server. Each request returns nothing and delivers its outcome
// through a callback, so a caller must continue in the callback and not after the call. GameData
// holds the implementation in use through this interface and records the preferred kind as a
// BackendProviderType.
enum class BackendProviderType : std::int32_t { LocalSave = 0, Remote = 1 };

class IBackendProvider {
  public:
    virtual ~IBackendProvider() = default;

    virtual void InitializeRequest(Callback<InitializeResponse> callback) = 0;
    virtual void SelectHeroRequest(const std::string& heroID, Callback<BaseResponse> callback) = 0;
    virtual void GetUserDataRequest(Callback<GetUserDataResponse> callback) = 0;
    // The session is only borrowed for the call; an implementation that answers after returning
    // must copy what it still needs.
    virtual void PushSessionResult(const SessionResult& session,
                                   Callback<SessionResultResponse> callback) = 0;
    // The item type crosses this call as a plain int32, so PowerUpFreeze arrives as 5. The
    // parameter can also carry numbers that have no InventoryItemType member, such as 6, which an
    // implementation has to expect. The same holds for the purchase and consume requests below.
    virtual void UpgradeInventoryItemRequest(std::int32_t type, Callback<UpgradeItemResponse> callback) = 0;
    virtual void PurchaseInventoryItemRequest(std::int32_t type, Callback<PurchaseItemResponse> callback) = 0;
    virtual void ConsumeInventoryItemRequest(std::int32_t type, Callback<ConsumeItemResponse> callback) = 0;
    virtual void StartLootBoxTimer(const std::string& lootBoxUid,
                                   Callback<StartLootBoxTimerResponse> callback) = 0;
    virtual void UnlockLootBoxImmediately(const std::string& lootBoxUid,
                                          Callback<UnlockLootBoxImmediatelyResponse> callback) = 0;
    virtual void ClaimLootBoxReward(const std::string& lootBoxUid,
                                    Callback<ClaimLootBoxRewardResponse> callback) = 0;
    virtual void ConsumeLive(Callback<ConsumeLiveResponse> callback) = 0;
    virtual void RefillAllLives(Callback<RefillLivesResponse> callback) = 0;
    virtual void RefillLivesForVideo(Callback<RefillLivesResponse> callback) = 0;
    virtual void AddInventoryItem(InventoryItemType itemType,
                                  Callback<AddInventoryItemResponse> callback) = 0;
    virtual void GetServerTime(Callback<GetServerTimeResponse> callback) = 0;
    virtual void PurchaseHero(const std::string& heroId, Callback<PurchaseHeroResponse> callback) = 0;
    virtual void ClaimRewardedVideo(Callback<ClaimRewardedVideoResponse> callback) = 0;
    virtual void Debug_GrantHeroRequest(const std::string& heroID, Callback<BaseResponse> callback) = 0;
    virtual void Debug_GrantNextLootBox(Callback<Debug_GrantLootBoxResponse> callback) = 0;
    virtual void Debug_AddCurrencies(std::int32_t sc, std::int32_t hc,
                                     Callback<Debug_AddCurrenciesResponse> callback) = 0;
};

} // namespace BackendCore
