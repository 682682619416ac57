// The on-device backend: every request reads the stored player record, applies its rule, writes the
// record back durably and answers through its callback once the write is durable (or has failed).
// With a writer (or a store that keeps its answers for the end of the frame) it is from the store's
// pump, in the order of the requests; otherwise before the request returns. A request made while another is
// in flight reads the record that one queued.
#pragma once

#include "engine/io/SettingsStore.h"
#include "game/backend/BackendTime.h"
#include "game/backend/ClockJumps.h"
#include "game/backend/IBackendProvider.h"
#include "game/backend/JsonFields.h"
#include "game/backend/SaveFormat.h"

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
    // Where a stored value that cannot be taken as it stands is kept before anything is written over
    // it: the key followed by "_BACKUP" (then "_BACKUP_2" ... for further, different values).
    std::string BackupKey(int slot = 1) const;
    static constexpr int BackupSlots = 20;
    // The settings key holding a message for the player about a kept copy, shown once by the menu.
    static constexpr const char* NoticeKey = "KEY_SAVE_NOTICE";
    // The backup key of a record that could not be read at all (a new player was started instead),
    // while the player has not yet been asked whether to bring it back. Gone once asked.
    static constexpr const char* RestoreOfferKey = "KEY_RESTORE_OFFER";

    // Copies the value under one key over the record after keeping the current record under a free
    // backup key (the player's way back to a kept copy). False, with a log line, when nothing changed.
    static bool RestoreBackup(engine::SettingsStore& store, const std::string& saveKey,
                              const std::string& fromKey);
    // Whether the value under a key reads as a record (cut-off texts mended as on start-up).
    static bool KeptCopyReads(engine::SettingsStore& store, const std::string& key);

  private:
    enum class LoadState { Missing, Unreadable, Loaded, StoreFailed };
    struct Loaded {
        LoadState state = LoadState::Missing;
        std::shared_ptr<User> user;
        bool repaired = false;     // the stored text could not be taken as it stands
        engine::StoreResult store; // why the store could not be used (StoreFailed)
    };

    // The stored record, or none when there is no text (or an empty one) or it cannot be read.
    std::shared_ptr<User> LoadPlayerPrefsUser();
    // The stored text read as a record; the last text read or written is not parsed again.
    SaveReadResult Parse(const std::string& text);
    // Writes the record; a failure is logged. `done` hears whether it became durable.
    engine::StoreResult SavePlayerPrefs(const User& user, engine::SettingsStore::Completion done = {});
    // Saves and answers once the write is settled: `saved` when it is durable, otherwise `refused`
    // turned into a refusal that says why.
    template <typename R>
    void SaveThenAnswer(const User& user, const Callback<R>& callback, R saved, R refused) {
        SavePlayerPrefs(user, [callback, saved = std::move(saved),
                               refused = std::move(refused)](const engine::StoreResult& r) mutable {
            if (!callback) return;
            if (r) return callback(saved);
            Refuse(refused, r);
            callback(refused);
        });
    }
    // Answers a request that wrote nothing, after the writes queued before it: what it read may hold
    // one of them, so their failure makes it a refusal too.
    template <typename R> void Answer(const Callback<R>& callback, R response) {
        if (!callback) return;
        _store->AfterWrites([callback, response = std::move(response)](const engine::StoreResult& r) mutable {
            if (!r && !response.storeFailed) Refuse(response, r);
            callback(response);
        });
    }
    static void Refuse(BaseResponse& response, const engine::StoreResult& why) {
        response.success = false;
        response.storeFailed = true;
        response.error = why.reason;
    }
    // Marks a response refused because the record could not be read (after LoadForRequest gave none).
    void NoteLoadFailure(BaseResponse& response) const;
    float ModifyDPSMultiplier(float current, float toAdd) const;

    // Reads and repairs the record; keeps the stored text under the backup key whenever it could not
    // be taken as it stands.
    Loaded Load();
    // Load() for every request but initialisation: logs and gives none when there is no usable record.
    std::shared_ptr<User> LoadForRequest(const char* request);
    // Keeps the stored value under a backup key; the key used, or none when it could not be kept.
    // offer: a copy newly kept is offered back to the player (RestoreOfferKey).
    std::optional<std::string> Backup(const std::string& notice = "Your earlier save is kept.",
                                      bool offer = false);
    // Starts stopped timers and pulls start times from the future back to now (a clock set back).
    bool FixTimers(User& user, std::string& what);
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
    engine::StoreResult _loadFailure; // of the last LoadForRequest
    PulledTimers _pulledTimers;       // future timer starts already pulled back in this run
    std::shared_ptr<const IClock> _clock;
    std::string _parsedText;                 // the text _parsed was read from (or written as)
    std::shared_ptr<SaveReadResult> _parsed; // kept to be copied, never handed out
    // The last write failure logged, shared with pending completions: a disk that keeps refusing
    // is retried often and said once, until a write goes through.
    std::shared_ptr<std::string> _lastWriteError = std::make_shared<std::string>();
};

} // namespace BackendCore
