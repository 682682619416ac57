/*
 * Stands between the game and its backend provider. Each request goes on to _inner with its
 * callback wrapped by Watch, which tells the listener before the caller. Install makes the probe
 * the facade's provider and keeps the former one as _inner. The wrapped callbacks hold a plain
 * this, so the probe must outlive the requests still waiting for an answer.
 */
#include "app/AutoplayBackendProbe.h"

#include "game/backend/GameData.h"

#include <typeinfo>

using namespace BackendCore;

namespace autoplay {

// Either function of the listener may be empty; each is tested before it is called.
BackendProbe::BackendProbe(std::shared_ptr<IBackendProvider> inner, Listener listener)
    : _inner(std::move(inner)), _listener(std::move(listener)) {}

void BackendProbe::Install(Listener listener) {
    std::shared_ptr<IBackendProvider> api = GameData::ApiPtr();
    // Without a provider nothing is installed and the listener is dropped, so the provider has to
    // be set first.
    if (!api) return;
    const IBackendProvider& current = *api;
    // Compares the object's exact type, where a dynamic_cast would also accept derived classes. If
    // a probe is already in place, the new listener is discarded and the old one stays.
    if (typeid(current) == typeid(BackendProbe)) return;
    GameData::SetApi(std::make_shared<BackendProbe>(std::move(api), std::move(listener)));
}

void BackendProbe::InitializeRequest(Callback<InitializeResponse> callback) {
    // Watch keeps the name as a string_view until the answer comes. That works because the names
    // here are string literals, which last as long as the program; a temporary string would
    // dangle.
    _inner->InitializeRequest(Watch("InitializeRequest", std::move(callback)));
}
void BackendProbe::SelectHeroRequest(const std::string& heroID, Callback<BaseResponse> callback) {
    _inner->SelectHeroRequest(heroID, Watch("SelectHeroRequest", std::move(callback)));
}
void BackendProbe::GetUserDataRequest(Callback<GetUserDataResponse> callback) {
    _inner->GetUserDataRequest(Watch("GetUserDataRequest", std::move(callback)));
}
void BackendProbe::PushSessionResult(const SessionResult& session, Callback<SessionResultResponse> callback) {
    // On success the order is sessionSaved, then answered, then the caller's callback. Without a
    // caller's callback, watched is empty: answered stays silent, but sessionSaved is still told.
    Callback<SessionResultResponse> watched = Watch("PushSessionResult", std::move(callback));
    // The session is captured by copy, since the caller's reference need not be valid any more
    // when the answer arrives.
    _inner->PushSessionResult(session, [this, session, watched](const SessionResultResponse& r) {
        // A refused result is reported through answered alone.
        if (r.success && _listener.sessionSaved) _listener.sessionSaved(session, r);
        if (watched) watched(r);
    });
}
void BackendProbe::UpgradeInventoryItemRequest(std::int32_t type, Callback<UpgradeItemResponse> callback) {
    _inner->UpgradeInventoryItemRequest(type, Watch("UpgradeInventoryItemRequest", std::move(callback)));
}
void BackendProbe::PurchaseInventoryItemRequest(std::int32_t type, Callback<PurchaseItemResponse> callback) {
    _inner->PurchaseInventoryItemRequest(type, Watch("PurchaseInventoryItemRequest", std::move(callback)));
}
void BackendProbe::ConsumeInventoryItemRequest(std::int32_t type, Callback<ConsumeItemResponse> callback) {
    _inner->ConsumeInventoryItemRequest(type, Watch("ConsumeInventoryItemRequest", std::move(callback)));
}
void BackendProbe::StartLootBoxTimer(const std::string& lootBoxUid,
                                     Callback<StartLootBoxTimerResponse> callback) {
    _inner->StartLootBoxTimer(lootBoxUid, Watch("StartLootBoxTimer", std::move(callback)));
}
void BackendProbe::UnlockLootBoxImmediately(const std::string& lootBoxUid,
                                            Callback<UnlockLootBoxImmediatelyResponse> callback) {
    _inner->UnlockLootBoxImmediately(lootBoxUid, Watch("UnlockLootBoxImmediately", std::move(callback)));
}
void BackendProbe::ClaimLootBoxReward(const std::string& lootBoxUid,
                                      Callback<ClaimLootBoxRewardResponse> callback) {
    _inner->ClaimLootBoxReward(lootBoxUid, Watch("ClaimLootBoxReward", std::move(callback)));
}
void BackendProbe::ConsumeLive(Callback<ConsumeLiveResponse> callback) {
    _inner->ConsumeLive(Watch("ConsumeLive", std::move(callback)));
}
void BackendProbe::RefillAllLives(Callback<RefillLivesResponse> callback) {
    _inner->RefillAllLives(Watch("RefillAllLives", std::move(callback)));
}
// Shares its response type with RefillAllLives, so the request name is what tells a listener the
// two apart.
void BackendProbe::RefillLivesForVideo(Callback<RefillLivesResponse> callback) {
    _inner->RefillLivesForVideo(Watch("RefillLivesForVideo", std::move(callback)));
}
void BackendProbe::AddInventoryItem(InventoryItemType itemType, Callback<AddInventoryItemResponse> callback) {
    _inner->AddInventoryItem(itemType, Watch("AddInventoryItem", std::move(callback)));
}
void BackendProbe::GetServerTime(Callback<GetServerTimeResponse> callback) {
    _inner->GetServerTime(Watch("GetServerTime", std::move(callback)));
}
void BackendProbe::PurchaseHero(const std::string& heroId, Callback<PurchaseHeroResponse> callback) {
    _inner->PurchaseHero(heroId, Watch("PurchaseHero", std::move(callback)));
}
void BackendProbe::ClaimRewardedVideo(Callback<ClaimRewardedVideoResponse> callback) {
    _inner->ClaimRewardedVideo(Watch("ClaimRewardedVideo", std::move(callback)));
}
// Debug requests are reported like the others, so a listener adding up gains has to tell them
// apart by name.
void BackendProbe::Debug_GrantHeroRequest(const std::string& heroID, Callback<BaseResponse> callback) {
    _inner->Debug_GrantHeroRequest(heroID, Watch("Debug_GrantHeroRequest", std::move(callback)));
}
void BackendProbe::Debug_GrantNextLootBox(Callback<Debug_GrantLootBoxResponse> callback) {
    _inner->Debug_GrantNextLootBox(Watch("Debug_GrantNextLootBox", std::move(callback)));
}
void BackendProbe::Debug_AddCurrencies(std::int32_t sc, std::int32_t hc,
                                       Callback<Debug_AddCurrenciesResponse> callback) {
    _inner->Debug_AddCurrencies(sc, hc, Watch("Debug_AddCurrencies", std::move(callback)));
}

} // namespace autoplay
