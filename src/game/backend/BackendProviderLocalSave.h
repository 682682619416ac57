// The on-device backend: every request reads the stored player record, applies its rule, writes the
// record back durably and answers through its callback, synchronously.
#pragma once

#include "game/backend/BackendTime.h"
#include "game/backend/IBackendProvider.h"
#include "game/backend/JsonFields.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class SettingsStore;
}

namespace BackendCore {

class GameDataScriptable;
struct LootBoxData;

class BackendProviderLocalSave final : public IBackendProvider {
  public:
    // store: the settings store to keep the record in (SettingsStore::Main() when null);
    // clock: the device clock (the system's local time when null).
    explicit BackendProviderLocalSave(std::string saveKey, engine::SettingsStore* store = nullptr,
                                      std::shared_ptr<const IClock> clock = nullptr);

    void InitializeRequest(Callback<InitializeResponse> callback) override;
    void SelectHeroRequest(const std::string& heroID, Callback<BaseResponse> callback) override;
    void GetUserDataRequest(Callback<GetUserDataResponse> callback) override;
    void PushSessionResult(const SessionResult& session, Callback<SessionResultResponse> callback) override;
    void UpgradeInventoryItemRequest(std::int32_t type, Callback<UpgradeItemResponse> callback) override;
    void PurchaseInventoryItemRequest(std::int32_t type, Callback<PurchaseItemResponse> callback) override;
    void ConsumeInventoryItemRequest(std::int32_t type, Callback<ConsumeItemResponse> callback) override;
    void StartLootBoxTimer(const std::string& lootBoxUid,
                           Callback<StartLootBoxTimerResponse> callback) override;
    void UnlockLootBoxImmediately(const std::string& lootBoxUid,
                                  Callback<UnlockLootBoxImmediatelyResponse> callback) override;
    void ClaimLootBoxReward(const std::string& lootBoxUid,
                            Callback<ClaimLootBoxRewardResponse> callback) override;
    void ConsumeLive(Callback<ConsumeLiveResponse> callback) override;
    void RefillAllLives(Callback<RefillLivesResponse> callback) override;
    void RefillLivesForVideo(Callback<RefillLivesResponse> callback) override;
    void AddInventoryItem(InventoryItemType itemType, Callback<AddInventoryItemResponse> callback) override;
    void GetServerTime(Callback<GetServerTimeResponse> callback) override;
    void PurchaseHero(const std::string& heroId, Callback<PurchaseHeroResponse> callback) override;
    void ClaimRewardedVideo(Callback<ClaimRewardedVideoResponse> callback) override;
    void Debug_GrantHeroRequest(const std::string& heroID, Callback<BaseResponse> callback) override;
    void Debug_GrantNextLootBox(Callback<Debug_GrantLootBoxResponse> callback) override;
    void Debug_AddCurrencies(std::int32_t sc, std::int32_t hc,
                             Callback<Debug_AddCurrenciesResponse> callback) override;

    const std::string& SaveKey() const { return _saveKey; }
    // Where an unreadable or repaired stored text is kept: the key followed by "_BACKUP" (then
    // "_BACKUP_2" ... "_BACKUP_9" for further, different texts).
    std::string BackupKey(int slot = 1) const;

  private:
    enum class LoadState { Missing, Unreadable, Loaded };
    struct Loaded {
        LoadState state = LoadState::Missing;
        std::shared_ptr<User> user;
        bool repaired = false; // the stored text could not be taken as it stands
    };

    // The stored record, or none when there is no text (or an empty one) or it cannot be read.
    std::shared_ptr<User> LoadPlayerPrefsUser();
    void SavePlayerPrefs(const User& user);
    float ModifyDPSMultiplier(float current, float toAdd) const;
    // None when there is no record or nothing to grant.
    std::optional<LootBox> GrantNextLootBox();

    // Reads and repairs the record; keeps the stored text under the backup key whenever it could not
    // be taken as it stands.
    Loaded Load();
    // Load() for every request but initialisation: logs and gives none when there is no usable record.
    std::shared_ptr<User> LoadForRequest(const char* request);
    void Backup(const std::string& text);
    void Repair(User& user, ReadIssues& issues) const;
    std::shared_ptr<User> CreateNewPlayer() const;
    LootBox NewLootBox(const LootBoxData& data, const User& user) const;
    const GameDataScriptable& Config() const;
    Ticks Now() const;
    // The shared body of the lives refills: brings the timer up to date, lets refill change the record
    // (true when it did) and then saves it; answers with the lives either way.
    void RefillLives(const char* request, const Callback<RefillLivesResponse>& callback,
                     const std::function<bool(User&)>& refill);

    std::string _saveKey;
    engine::SettingsStore* _store;
    std::shared_ptr<const IClock> _clock;
};

} // namespace BackendCore
