// The backend facade the game uses: owns the configuration, the provider and the game's copy of the
// player record, forwards requests and patches the copy (raising its events) before each callback.
#pragma once

#include "engine/util/Event.h"
#include "game/backend/BackendTime.h"
#include "game/backend/GameDataScriptable.h"
#include "game/backend/IBackendProvider.h"
#include "game/backend/User.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class SettingsStore;
}

namespace BackendCore {

class GameData {
  public:
    GameData() = delete;

    // Raised whenever a response brings the provider's current time.
    static inline engine::Event<Ticks> onServerTimeUpdated;
    // Raised once initialisation has been answered, with its success.
    static inline engine::Event<bool> onBackendInitialized;
    // Raised when a game server's record has replaced the game's copy as a whole.
    static inline engine::Event<> onRecordReplaced;

    // The progression configuration; nullptr until set.
    static const GameDataScriptable* Config() { return _config.get(); }
    static void SetConfig(std::shared_ptr<const GameDataScriptable> config) { _config = std::move(config); }
    static std::shared_ptr<const GameDataScriptable> ConfigPtr() { return _config; }
    // The provider in use; nullptr before initialisation.
    static IBackendProvider* Api() { return _api.get(); }
    static std::shared_ptr<IBackendProvider> ApiPtr() { return _api; }
    static void SetApi(std::shared_ptr<IBackendProvider> api) { _api = std::move(api); }
    // A provider chosen at start-up (a game server) that initialisation keeps instead of making
    // the on-device one; none plays on the device alone.
    static void UseProvider(std::shared_ptr<IBackendProvider> api) {
        _api = std::move(api);
        _preferred = _api ? BackendProviderType::Remote : BackendProviderType::LocalSave;
    }
    static BackendProviderType PreferredProvider() { return _preferred; }
    // The game's copy of the player record; nullptr until initialisation succeeds.
    static BackendCore::User* User() { return _user.get(); }
    static void SetUser(std::shared_ptr<BackendCore::User> user) { _user = std::move(user); }
    static bool Initialized() { return _user != nullptr; }
    // What keeps the game from starting, in words for the player (the start-up panel shows it while
    // the game keeps trying); empty once started or while nothing is wrong.
    static const std::string& StartupProblem() { return _startupProblem; }

    // The device clock (local time) and the settings store used by the local provider; tests swap them.
    static const IClock& GetClock() { return *_clock; }
    static std::shared_ptr<const IClock> ClockPtr() { return _clock; }
    static void SetClock(std::shared_ptr<const IClock> clock);
    static void SetSettingsStore(engine::SettingsStore* store) { _store = store; }

    static void InitializeGameData(BackendProviderType provider,
                                   std::shared_ptr<const GameDataScriptable> config);
    static void PushSessionResult(const SessionResult& sessionResult,
                                  Callback<SessionResultResponse> callback = {});
    static void SelectHero(const std::string& heroToSelect, Callback<BaseResponse> response = {});
    static void UpgradeInventoryItem(InventoryItemType type, Callback<UpgradeItemResponse> resp = {});
    static void UpdateServerTime();
    static void PurchaseInventoryItem(InventoryItemType type, Callback<PurchaseItemResponse> resp = {});
    static void ConsumeInventoryItem(InventoryItemType type, Callback<ConsumeItemResponse> resp = {});
    static void StartLootBoxTimer(const std::string& uid, Callback<StartLootBoxTimerResponse> callback = {});
    static void UnlockLootBoxImmediately(const std::string& boxUid,
                                         Callback<UnlockLootBoxImmediatelyResponse> resp = {});
    static void ClaimLootBoxReward(const std::string& uid,
                                   Callback<ClaimLootBoxRewardResponse> callback = {});
    static void ConsumeLive(Callback<ConsumeLiveResponse> resp = {});
    static void RefillLivesForVideoAd(Callback<RefillLivesResponse> resp = {});
    static void RefillAllLives(Callback<RefillLivesResponse> resp = {});
    static void AddInventoryItem(InventoryItemType type, Callback<BaseResponse> resp = {});
    static void PurchaseHero(const std::string& heroId, Callback<PurchaseHeroResponse> resp = {});
    static void ClaimRewardedVdo(Callback<ClaimRewardedVideoResponse> resp = {});
    // Battle results the store could not take, kept to be sent again (in order) before any other
    // request and whenever the caller asks; true when none is left now (a provider that answers later
    // says false until it has). The callback gets the last answer, once they have all been sent.
    static bool SaveUnsavedResults(Callback<SessionResultResponse> callback = {});
    static std::size_t UnsavedResults() { return _unsaved.size(); }
    static void Debug_GrantLootBox();
    static void Debug_AddCurrencies();

    // Drops the configuration, provider, record, events, clock and store (test fixtures).
    static void ResetForTests();

  private:
    // True when there is a provider; otherwise logs and the caller answers a local failure.
    static bool HasApi(const char* operation);
    static std::string StartupProblemText(const BaseResponse& refused);
    static void SendFirstUnsaved();
    static void FinishFlush(const SessionResultResponse& last);

    static inline std::shared_ptr<const GameDataScriptable> _config;
    static inline std::shared_ptr<IBackendProvider> _api;
    static inline BackendProviderType _preferred = BackendProviderType::LocalSave;
    static inline std::shared_ptr<BackendCore::User> _user;
    static inline std::shared_ptr<const IClock> _clock = SystemClock::Shared();
    static inline engine::SettingsStore* _store = nullptr;
    static inline std::string _startupProblem;
    static inline std::vector<SessionResult> _unsaved;
    static inline bool _flushing = false;
    static inline std::vector<Callback<SessionResultResponse>> _flushWaiting;
    static inline std::uint64_t _generation = 0; // of ResetForTests: answers from before are dropped
    // The last save failure logged: a store that keeps refusing is retried often, and said once.
    static inline std::string _lastSaveError;
};

} // namespace BackendCore
