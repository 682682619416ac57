// The backend of a game server: offline-first. Every request is answered at once by the game's own
// rules on the device's copy of the record (kept in step with the server's clock); each change is
// also put in a durable outbox and sent to the server in order, with a request id the server
// remembers, so a retry never counts twice. Once the outbox is empty the server's record replaces
// the device's copy, so the server's record is the one that counts.
#pragma once

#include "engine/io/Json.h"
#include "game/backend/BackendProviderLocalSave.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class SettingsStore;
}

namespace BackendCore {

// One HTTP exchange; status 0 means the server could not be reached.
struct HttpReply {
    int status = 0;
    std::string body;
};

// How the provider reaches the server: libcurl on a thread of its own natively, fetch in the
// browser. Answers reach the game from Poll(), on the thread that polls.
class IHttpClient {
  public:
    virtual ~IHttpClient() = default;
    virtual void Send(const std::string& method, const std::string& path, const std::string& body,
                      const std::string& authorization, std::function<void(const HttpReply&)> done) = 0;
    virtual void Poll() = 0;
};

// The device clock moved by what the server's answers say: timers follow the server's time. The
// offset is taken from the first answer and again whenever the two drift apart by more than the
// tolerance (a device clock changed while playing); small drifts (the way there and back) are left
// alone, so the rules' clock never steps back under a timer just started.
class ServerClock final : public IClock {
  public:
    explicit ServerClock(std::shared_ptr<const IClock> device) : _device(std::move(device)) {}
    Ticks Now() const override { return ticks::ClampTime(ticks::Add(_device->Now(), _offset.load())); }
    // True when the offset changed.
    bool Heard(Ticks serverTime) {
        const Ticks offset = ticks::Sub(serverTime, _device->Now());
        const Ticks drift = ticks::Sub(offset, _offset.load());
        if (_heard && drift < _tolerance && drift > -_tolerance) return false;
        _heard = true;
        _offset = offset;
        return true;
    }
    Ticks Offset() const { return _offset.load(); }
    // A virtual clock (a headless run) runs faster than the server's by design: it takes the
    // server's time once and then keeps its own pace.
    void SetTolerance(Ticks tolerance) { _tolerance = tolerance; }

  private:
    std::shared_ptr<const IClock> _device;
    std::atomic<Ticks> _offset{0};
    bool _heard = false;
    Ticks _tolerance = 30 * ticks::PerSecond;
};

class BackendProviderRemote final : public IBackendProvider {
  public:
    static constexpr const char* PlayerIdKey = "SERVER_PLAYER_ID";
    static constexpr const char* TokenKey = "SERVER_TOKEN";
    static constexpr const char* OutboxKey = "SERVER_OUTBOX";
    static constexpr const char* LocalCareerKey = "PLAYER_SAVE_BEFORE_SERVER";

    // linkCode: make this device the player of that transfer code at start-up.
    BackendProviderRemote(std::shared_ptr<IHttpClient> http, engine::SettingsStore* store,
                          std::shared_ptr<const IClock> deviceClock, std::string linkCode = "");
    ~BackendProviderRemote() override;
    BackendProviderRemote(const BackendProviderRemote&) = delete;
    BackendProviderRemote& operator=(const BackendProviderRemote&) = delete;

    void InitializeRequest(Callback<InitializeResponse> callback) override;
    void SelectHeroRequest(const std::string& heroID, Callback<BaseResponse> callback) override;
    void GetUserDataRequest(Callback<GetUserDataResponse> callback) override;
    void PushSessionResult(const SessionResult& session, Callback<SessionResultResponse> callback) override;
    void UpgradeInventoryItemRequest(std::int32_t type, Callback<UpgradeItemResponse> callback) override;
    void PurchaseInventoryItemRequest(std::int32_t type, Callback<PurchaseItemResponse> callback) override;
    void ConsumeInventoryItemRequest(std::int32_t type, Callback<ConsumeItemResponse> callback) override;
    void StartLootBoxTimer(const std::string& lootBoxUid, Callback<StartLootBoxTimerResponse> callback) override;
    void UnlockLootBoxImmediately(const std::string& lootBoxUid,
                                  Callback<UnlockLootBoxImmediatelyResponse> callback) override;
    void ClaimLootBoxReward(const std::string& lootBoxUid, Callback<ClaimLootBoxRewardResponse> callback) override;
    void ConsumeLive(Callback<ConsumeLiveResponse> callback) override;
    void RefillAllLives(Callback<RefillLivesResponse> callback) override;
    void RefillLivesForVideo(Callback<RefillLivesResponse> callback) override;
    void AddInventoryItem(InventoryItemType itemType, Callback<AddInventoryItemResponse> callback) override;
    void GetServerTime(Callback<GetServerTimeResponse> callback) override;
    void PurchaseHero(const std::string& heroId, Callback<PurchaseHeroResponse> callback) override;
    void ClaimRewardedVideo(Callback<ClaimRewardedVideoResponse> callback) override;
    void Debug_GrantHeroRequest(const std::string& heroID, Callback<BaseResponse> callback) override;
    void Debug_GrantNextLootBox(Callback<Debug_GrantLootBoxResponse> callback) override;
    void Debug_AddCurrencies(std::int32_t sc, std::int32_t hc, Callback<Debug_AddCurrenciesResponse> callback) override;

    // Delivers the server's answers and sends what is due; the game calls it once a frame.
    void Pump();

    // A new transfer code for this player (the old one stops working); empty on failure.
    void RequestTransferCode(std::function<void(const std::string& code, const std::string& error)> done);
    // Makes this device the player of a code; the game's record becomes that player's (it follows
    // from the server once linked).
    enum class LinkOutcome { Linked, UnknownCode, TooManyTries, Offline, Busy };
    void Link(const std::string& code, std::function<void(LinkOutcome)> done);

    bool Registered() const { return !_playerId.empty(); }
    bool Online() const { return _online; }
    // Nothing left to send and the server's record taken.
    bool Synced() const { return _outbox.empty() && !_needRecord && !_inFlight && Registered(); }
    std::size_t OutboxSize() const { return _outbox.size(); }
    const std::string& PlayerId() const { return _playerId; }
    std::shared_ptr<ServerClock> Clock() const { return _clock; }

    // The remote provider in use (the newest made), or nullptr when the game plays on the device alone.
    static BackendProviderRemote* Active();
    // Waits (pumping) until the outbox is sent or the time is up; for a run that is about to stop.
    bool Flush(double seconds);

  private:
    struct Entry {
        std::string id;
        std::string op;
        engine::Json args;
        std::string localBoxUid; // a battle result's box on the device, renamed to the server's
    };

    // Runs the request on the device's copy; a granted change also goes to the outbox.
    template <typename R> Callback<R> Queue(const std::string& op, engine::Json args, Callback<R> callback);
    void Enqueue(Entry entry);
    void SaveOutbox();
    void LoadOutbox();
    std::string Authorization() const;
    void SendNext();
    void OnCallReply(const HttpReply& reply);
    void OnRecordReply(const HttpReply& reply, std::uint64_t changesWhenAsked);
    void Heard(Ticks serverTime);
    // The server's record becomes the device's copy and the game's.
    void Replace(const engine::Json& record, Ticks serverTime);
    // done gets the server's status (0 when it could not be reached).
    void Register(std::function<void(int status)> done);
    void StoreCredentials(const std::string& id, const std::string& token);
    void Failed(const HttpReply& reply, const std::string& what);
    void InitializeFromServer(Callback<InitializeResponse> callback);

    std::shared_ptr<IHttpClient> _http;
    engine::SettingsStore* _store;
    std::shared_ptr<ServerClock> _clock;
    BackendProviderLocalSave _local;
    std::string _linkCode;
    std::string _playerId, _token;
    std::deque<Entry> _outbox;
    bool _inFlight = false;
    bool _online = false;
    bool _needRecord = false;
    bool _started = false;       // the game has asked to start
    bool _refusedDevice = false; // the server no longer knows this device's token
    std::uint64_t _changes = 0;  // local changes made, so a record asked for before one is not taken
    double _retryAt = 0;         // steady seconds
    double _backoff = 1;
    static inline BackendProviderRemote* _active = nullptr;
};

} // namespace BackendCore
