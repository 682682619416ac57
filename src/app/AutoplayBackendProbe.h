// The built-in player's view of the backend's answers: passes every request on to the provider in
// use and reports each answer (which request, granted or refused) before the game sees it. With no
// listener it is a plain pass-through that a test can derive from to change one answer.
#pragma once

#include "game/backend/IBackendProvider.h"

#include <functional>
#include <memory>
#include <string_view>

namespace autoplay {

class BackendProbe : public BackendCore::IBackendProvider {
  public:
    // `answered` gets the request's name and its answer, and for battle results the response.
    struct Listener {
        std::function<void(std::string_view request, const BackendCore::BaseResponse& response)> answered;
        std::function<void(const BackendCore::SessionResult&, const BackendCore::SessionResultResponse&)>
            sessionSaved;
    };

    BackendProbe(std::shared_ptr<BackendCore::IBackendProvider> inner, Listener listener);

    // Puts a probe in front of the facade's provider (once; a probe already there is kept, while
    // anything derived from one is wrapped like any other provider).
    static void Install(Listener listener);

    void InitializeRequest(BackendCore::Callback<BackendCore::InitializeResponse> callback) override;
    void SelectHeroRequest(const std::string& heroID,
                           BackendCore::Callback<BackendCore::BaseResponse> callback) override;
    void GetUserDataRequest(BackendCore::Callback<BackendCore::GetUserDataResponse> callback) override;
    void PushSessionResult(const BackendCore::SessionResult& session,
                           BackendCore::Callback<BackendCore::SessionResultResponse> callback) override;
    void
    UpgradeInventoryItemRequest(std::int32_t type,
                                BackendCore::Callback<BackendCore::UpgradeItemResponse> callback) override;
    void
    PurchaseInventoryItemRequest(std::int32_t type,
                                 BackendCore::Callback<BackendCore::PurchaseItemResponse> callback) override;
    void
    ConsumeInventoryItemRequest(std::int32_t type,
                                BackendCore::Callback<BackendCore::ConsumeItemResponse> callback) override;
    void StartLootBoxTimer(const std::string& lootBoxUid,
                           BackendCore::Callback<BackendCore::StartLootBoxTimerResponse> callback) override;
    void UnlockLootBoxImmediately(
        const std::string& lootBoxUid,
        BackendCore::Callback<BackendCore::UnlockLootBoxImmediatelyResponse> callback) override;
    void ClaimLootBoxReward(const std::string& lootBoxUid,
                            BackendCore::Callback<BackendCore::ClaimLootBoxRewardResponse> callback) override;
    void ConsumeLive(BackendCore::Callback<BackendCore::ConsumeLiveResponse> callback) override;
    void RefillAllLives(BackendCore::Callback<BackendCore::RefillLivesResponse> callback) override;
    void RefillLivesForVideo(BackendCore::Callback<BackendCore::RefillLivesResponse> callback) override;
    void AddInventoryItem(BackendCore::InventoryItemType itemType,
                          BackendCore::Callback<BackendCore::AddInventoryItemResponse> callback) override;
    void GetServerTime(BackendCore::Callback<BackendCore::GetServerTimeResponse> callback) override;
    void PurchaseHero(const std::string& heroId,
                      BackendCore::Callback<BackendCore::PurchaseHeroResponse> callback) override;
    void ClaimRewardedVideo(BackendCore::Callback<BackendCore::ClaimRewardedVideoResponse> callback) override;
    void Debug_GrantHeroRequest(const std::string& heroID,
                                BackendCore::Callback<BackendCore::BaseResponse> callback) override;
    void
    Debug_GrantNextLootBox(BackendCore::Callback<BackendCore::Debug_GrantLootBoxResponse> callback) override;
    void
    Debug_AddCurrencies(std::int32_t sc, std::int32_t hc,
                        BackendCore::Callback<BackendCore::Debug_AddCurrenciesResponse> callback) override;

  private:
    // The caller's callback, preceded by the report of the answer. A request made without a
    // callback stays without one, since some requests answer only when asked to.
    template <typename R>
    BackendCore::Callback<R> Watch(std::string_view request, BackendCore::Callback<R> callback) {
        if (!callback) return {};
        return [this, request, callback = std::move(callback)](const R& response) {
            if (_listener.answered) _listener.answered(request, response);
            callback(response);
        };
    }

    std::shared_ptr<BackendCore::IBackendProvider> _inner;
    Listener _listener;
};

} // namespace autoplay
