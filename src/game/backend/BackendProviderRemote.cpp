// The game server's provider: the device's rules answer at once, the outbox carries the changes to
// the server in order, and the server's record then replaces the device's copy.
#include "game/backend/BackendProviderRemote.h"

#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "game/backend/BackendWire.h"
#include "game/backend/GameData.h"
#include "game/backend/SaveFormat.h"
#include "game/backend/Uuid.h"

#include <chrono>
#include <thread>

namespace BackendCore {

using engine::Json;
using engine::Log;

namespace {
// The key _local keeps its record under. InitializeFromServer and Replace write the server's
// record to the same key, which is how the device's rules come to work on it.
constexpr const char* kSaveKey = "PLAYER_SAVE";

// Seconds on the monotonic clock, so a change of the device's time neither shortens nor stretches
// a retry delay or a Flush. Only differences between two readings mean anything.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// Gives an empty object for a body that is not JSON or not an object, so the reply handlers can
// ask for fields without checking the body first.
Json ParseBody(const HttpReply& reply) {
    auto j = engine::json::Parse(reply.body);
    return j && j->is_object() ? *j : Json::object();
}
// The server's own "error" text when there is one, otherwise the status as text: a 503 without a
// usable body gives "status 503".
std::string ErrorOf(const HttpReply& reply) {
    const Json j = ParseBody(reply);
    return j.contains("error") && j["error"].is_string() ? j["error"].get<std::string>()
                                                          : "status " + std::to_string(reply.status);
}
} // namespace

// The provider constructed last, or null once that one is destroyed; an older provider does not
// become active again.
BackendProviderRemote* BackendProviderRemote::Active() { return _active; }

BackendProviderRemote::~BackendProviderRemote() {
    // A newer provider may have taken the place already, and destroying an older one must not
    // clear it.
    if (_active == this) _active = nullptr;
}

// _local is built from _store and _clock, so both must stay declared before it in the class. The
// clock is shared on purpose: the time heard from the server is then the time the device's rules
// work with.
BackendProviderRemote::BackendProviderRemote(std::shared_ptr<IHttpClient> http, engine::SettingsStore* store,
                                             std::shared_ptr<const IClock> deviceClock, std::string linkCode)
    : _http(std::move(http)), _store(store ? store : &engine::SettingsStore::Main()),
      _clock(std::make_shared<ServerClock>(deviceClock ? std::move(deviceClock) : SystemClock::Shared())),
      _local(kSaveKey, _store, _clock), _linkCode(std::move(linkCode)) {
    _active = this;
    _playerId = _store->GetString(PlayerIdKey);
    _token = _store->GetString(TokenKey);
    // The id and token are useful only as a pair, so a half-stored pair is dropped.
    if (_playerId.empty() || _token.empty()) _playerId.clear(), _token.clear();
    LoadOutbox();
}

// The header value for every request made as a known player; Register sends an empty one, having
// no credentials to show yet.
std::string BackendProviderRemote::Authorization() const { return "Bearer " + _playerId + ":" + _token; }

// Rebuilds the queue in its stored order, which is the order the changes were made in. Called from
// the constructor, before anything can be queued, so restored changes come ahead of new ones.
void BackendProviderRemote::LoadOutbox() {
    const std::string text = _store->GetString(OutboxKey);
    if (text.empty()) return;
    const auto j = engine::json::Parse(text);
    if (!j || !j->is_array()) {
        Log::Error("E: Server outbox unreadable; its changes are left out");
        return;
    }
    for (const Json& e : *j) {
        if (!e.is_object() || !e.contains("args")) continue;
        Entry entry{engine::json::GetString(e, "id"), engine::json::GetString(e, "op"), e["args"],
                    engine::json::GetString(e, "localBoxUid")};
        // The id is sent as the requestId, so an entry without one is dropped, as is one whose op
        // is not counted as a change.
        if (entry.id.empty() || !wire::Changes(entry.op)) continue;
        _outbox.push_back(std::move(entry));
    }
    if (!_outbox.empty()) Log::Info("Server outbox: " + std::to_string(_outbox.size()) + " changes to send");
}

// Writes the whole queue under one key and so must follow every alteration of _outbox that should
// survive a restart. A failed write is only logged: the queue in memory stays as it is and is
// still sent.
void BackendProviderRemote::SaveOutbox() {
    Json list = Json::array();
    for (const Entry& e : _outbox)
        list.push_back(Json{{"id", e.id}, {"op", e.op}, {"args", e.args}, {"localBoxUid", e.localBoxUid}});
    _store->SetString(OutboxKey, list.dump(), [](const engine::StoreResult& r) {
        if (!r) Log::Error("E: Server outbox not saved (" + r.reason + ")");
    });
}

// _changes only ever goes up, unlike the length of the outbox. OnRecordReply compares it with the
// value taken when the record was asked for, to notice a change made in between.
void BackendProviderRemote::Enqueue(Entry entry) {
    ++_changes;
    _outbox.push_back(std::move(entry));
    SaveOutbox();
}

// Wraps the caller's callback so that the device's rule decides first: a change is queued only
// when the rule accepted it and the record was stored. A refusal reaches the caller unchanged and
// the server never hears of it. The wrapper holds this provider by pointer, so the provider must
// outlive answers still waiting in the store.
template <typename R>
Callback<R> BackendProviderRemote::Queue(const std::string& op, Json args, Callback<R> callback) {
    return [this, op, args = std::move(args), callback = std::move(callback)](const R& r) {
        if (r.success && !r.storeFailed) {
            // The id is made once, here, and stored with the entry, so each retry, even after a
            // restart, carries the same requestId.
            Entry entry{Uuid::NewV4(), op, args, {}};
            if constexpr (std::is_same_v<R, SessionResultResponse>)
                if (r.lootBox) {
                    // The uid is needed twice: in args it tells the server which box the device
                    // granted, and in localBoxUid it lets OnCallReply find later requests about
                    // that box.
                    entry.localBoxUid = r.lootBox->uid;
                    entry.args["lootBoxUid"] = r.lootBox->uid;
                }
            // Queued before the caller hears the answer, so a request made from inside the
            // callback lands behind this one.
            Enqueue(std::move(entry));
        }
        if (callback) callback(r);
    };
}

void BackendProviderRemote::StoreCredentials(const std::string& id, const std::string& token) {
    _playerId = id;
    _token = token;
    _store->SetString(PlayerIdKey, id);
    _store->SetString(TokenKey, token);
}

// Sets the next attempt and doubles the delay after it: following a success the waits run 1, 2, 4,
// 8, 16 and then 30 seconds, as 32 is capped. The warning appears only on the step from online to
// offline, so a long outage is logged once.
void BackendProviderRemote::Failed(const HttpReply& reply, const std::string& what) {
    if (_online) Log::Warning("Server not reachable (" + what + ", " + ErrorOf(reply) + "); playing on");
    _online = false;
    _retryAt = SteadySeconds() + _backoff;
    _backoff = std::min(_backoff * 2, 30.0);
}

// Makes a new player, or takes over an existing one when a transfer code is set. done may be
// empty; it hears the HTTP status, 0 when there was no reply, and on success runs after the
// credentials are in place, so it can make calls as the player at once.
void BackendProviderRemote::Register(std::function<void(int)> done) {
    const bool linking = !_linkCode.empty();
    const std::string path = linking ? "/v1/link" : "/v1/players";
    const std::string body = linking ? Json{{"code", _linkCode}}.dump() : "{}";
    _inFlight = true;
    _http->Send("POST", path, body, "", [this, linking, done](const HttpReply& reply) {
        _inFlight = false;
        const Json j = ParseBody(reply);
        if ((reply.status == 200 || reply.status == 201) && j.contains("playerId") && j.contains("token")) {
            _online = true;
            _backoff = 1;
            if (linking) {
                _linkCode.clear();
                if (!_outbox.empty())
                    Log::Warning("Linked to another player: " + std::to_string(_outbox.size()) +
                                 " changes of the earlier player on this device are not sent");
                // The queued changes belong to the earlier player. The empty queue is saved too,
                // or a restart would load them again and send them under the new credentials.
                _outbox.clear();
                SaveOutbox();
            } else {
                // A career played on this device alone is kept aside: the server starts its own.
                engine::StoredValue kept;
                // Copied only while that key is still missing, so a career kept earlier is never
                // overwritten.
                if (_store->Read(LocalCareerKey, kept) && kept.type == engine::StoredValue::Type::Missing &&
                    _store->HasKey(kSaveKey) && _outbox.empty())
                    _store->Copy(kSaveKey, LocalCareerKey);
            }
            StoreCredentials(engine::json::GetString(j, "playerId"), engine::json::GetString(j, "token"));
            Log::Info(linking ? "Server: this device is now the player of the transfer code"
                              : "Server: new player registered");
            // The credentials may now stand for a different player than the device's record does,
            // so Pump is to fetch the matching one.
            _needRecord = true;
            if (done) done(reply.status);
            return;
        }
        // A refused code sets no retry delay: on a 404 the code is dropped and Pump may go on at
        // once. A 503 or no reply goes to Failed instead and leaves the code set for a later
        // Register.
        if (linking && reply.status >= 400 && reply.status < 500) {
            // Refused (a wrong or spent code, too many tries): the server itself is there.
            Log::Error("E: Transfer code not accepted: " + ErrorOf(reply));
            _linkCode.clear();
            _online = true;
        } else {
            Failed(reply, linking ? "link" : "register");
        }
        if (done) done(reply.status == 0 ? 0 : reply.status);
    });
}

// Decides who answers the start-up. The server does when the device is registered, or becomes so
// here, and nothing is queued; in the other cases the device's record answers and the server's is
// fetched later by Pump.
void BackendProviderRemote::InitializeRequest(Callback<InitializeResponse> callback) {
    // Until this is set, Pump does not register a player on its own.
    _started = true;
    auto local = [this, callback] {
        _needRecord = true;
        _local.InitializeRequest(callback);
    };
    if (!Registered() || !_linkCode.empty()) {
        Register([this, callback, local](int status) {
            if (status == 200 || status == 201) return InitializeFromServer(callback);
            local();
        });
        return;
    }
    if (!_outbox.empty()) {
        // Changes made offline go first; the record follows once they are in.
        _needRecord = true;
        return local();
    }
    InitializeFromServer(callback);
}

// Asks the server for the starting record. Whatever goes wrong, an unreadable record included,
// ends in the device's own initialisation, so the game can start offline.
void BackendProviderRemote::InitializeFromServer(Callback<InitializeResponse> callback) {
    const Json body{{"op", "InitializeRequest"}, {"requestId", Uuid::NewV4()}, {"args", Json::object()}};
    _inFlight = true;
    _http->Send("POST", "/v1/call", body.dump(), Authorization(), [this, callback](const HttpReply& reply) {
        _inFlight = false;
        const Json j = ParseBody(reply);
        if ((reply.status == 200 || reply.status == 409) && j.contains("record") && j.contains("response")) {
            _online = true;
            _backoff = 1;
            _needRecord = false;
            const Ticks serverTime = engine::json::GetInt64(j, "serverTime");
            // Told to the clock directly, without raising GameData::onServerTimeUpdated; the
            // response carries the time to the caller.
            _clock->Heard(serverTime);
            auto user = SaveFormat::Read(j["record"].dump()).user;
            if (user) {
                // The server's record replaces whatever this device kept (an edited copy included).
                _store->SetString(kSaveKey, SaveFormat::Write(*user));
                InitializeResponse r(true);
                r.user = user;
                r.serverTime = serverTime;
                // Answers once the record's write is settled. The result is ignored because the
                // server's record is good to play with even when the device could not store it.
                _store->AfterWrites([callback, r](const engine::StoreResult&) {
                    if (callback) callback(r);
                });
                return;
            }
        }
        if (reply.status == 401) {
            // Stops Pump from sending anything more; Link lifts it.
            _refusedDevice = true;
            Log::Error("E: The server does not know this device; playing on the device's record");
        } else {
            Failed(reply, "start-up");
        }
        _needRecord = true;
        _local.InitializeRequest(callback);
    });
}

// Moves the exchange on by at most one request per call: first a registration, then the oldest
// change, and the record only when no change is left. Polling comes first so that a reply
// delivered there can clear _inFlight before it is tested.
void BackendProviderRemote::Pump() {
    _http->Poll();
    if (_inFlight || _refusedDevice || SteadySeconds() < _retryAt) return;
    if (!Registered()) {
        // Offline at start-up: a player is made once the server can be reached, and the changes
        // made meanwhile follow.
        if (_started) Register({});
        return;
    }
    if (!_outbox.empty()) return SendNext();
    if (_needRecord) {
        _inFlight = true;
        // Taken at the moment of asking, for the comparison in OnRecordReply.
        const std::uint64_t changes = _changes;
        _http->Send("GET", "/v1/record", "", Authorization(),
                    [this, changes](const HttpReply& reply) { OnRecordReply(reply, changes); });
    }
}

// Blocks until the queue is sent, the time is up or the server refuses the device; true when
// nothing is left to send. Pump keeps to its retry delay here too, so during a 30 second wait a
// Flush of 2 seconds sends nothing.
bool BackendProviderRemote::Flush(double seconds) {
#ifdef __EMSCRIPTEN__
    // The page's fetch answers only between frames: nothing can be waited for here.
    (void)seconds;
    return _outbox.empty();
#endif
    const double until = SteadySeconds() + seconds;
    while ((!_outbox.empty() || _inFlight) && !_refusedDevice && SteadySeconds() < until) {
        Pump();
        // Answers can wait for the store's pump, and it is those answers that put changes into the
        // outbox.
        _store->Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return _outbox.empty();
}

// Sends the oldest entry but leaves it in the queue until OnCallReply settles it, so a lost reply
// or a restart loses no change. The outbox must not be empty.
void BackendProviderRemote::SendNext() {
    const Entry& e = _outbox.front();
    const Json body{{"op", e.op}, {"requestId", e.id}, {"args", e.args}};
    _inFlight = true;
    _http->Send("POST", "/v1/call", body.dump(), Authorization(), [this](const HttpReply& r) { OnCallReply(r); });
}

void BackendProviderRemote::OnCallReply(const HttpReply& reply) {
    _inFlight = false;
    if (_outbox.empty()) return;
    const Entry entry = _outbox.front();
    // Both statuses settle the entry: it leaves the queue even when the response says the server
    // refused the change.
    if (reply.status == 200 || reply.status == 409) {
        const Json j = ParseBody(reply);
        const Json response = j.contains("response") ? j["response"] : Json::object();
        Heard(engine::json::GetInt64(j, "serverTime", _clock->Now()));
        // The server granted its own box for this battle: later requests about the device's box
        // are about that one.
        const Json* box = engine::json::GetObject(response, "lootBox");
        const std::string serverUid = box ? engine::json::GetString(*box, "uid") : "";
        // Say the device granted box "A" and the server box "B" for the same battle: a queued
        // StartLootBoxTimer for "A" is changed to "B" before it is sent. The SaveOutbox below
        // stores the changed entries.
        if (!entry.localBoxUid.empty() && !serverUid.empty())
            for (Entry& later : _outbox)
                if (later.args.is_object() && later.args.value("lootBoxUid", "") == entry.localBoxUid)
                    later.args["lootBoxUid"] = serverUid;
        if (!engine::json::GetBool(response, "success"))
            Log::Warning("Server refused " + entry.op + "; the server's record is taken");
        _online = true;
        _backoff = 1;
    } else if (reply.status == 401) {
        _refusedDevice = true;
        Log::Error("E: The server does not know this device; changes stay on the device");
        return;
    } else if (reply.status >= 400 && reply.status < 500 && reply.status != 429 && reply.status != 408) {
        // Refused for good (a result beyond what the level gives, a malformed request): never sent again.
        Log::Error("E: Server refused " + entry.op + " (" + ErrorOf(reply) + "); the server's record is taken");
    } else {
        // No reply, 408, 429 and server errors are taken as passing. The entry stays at the front
        // and is tried again after the delay, so later changes cannot overtake it.
        return Failed(reply, entry.op);
    }
    // Accepted or refused for good, the entry is done with. The record is then asked for, since
    // the server's result may differ from what the device worked out; Pump does so only after the
    // remaining changes.
    _outbox.pop_front();
    SaveOutbox();
    _needRecord = true;
}

// Takes the server's record only if the device has not moved on since asking. Asked at _changes 7
// and answered at 8, the reply is dropped; _needRecord stays set, so Pump sends the new change and
// then asks again.
void BackendProviderRemote::OnRecordReply(const HttpReply& reply, std::uint64_t changesWhenAsked) {
    _inFlight = false;
    if (reply.status != 200) {
        if (reply.status == 401) _refusedDevice = true;
        return Failed(reply, "record");
    }
    // A change made meanwhile is not in this record yet: ask again once it has been sent.
    if (changesWhenAsked != _changes || !_outbox.empty()) return;
    const Json j = ParseBody(reply);
    if (!j.contains("record")) return;
    // Cleared before Replace, so a record that cannot be read is not fetched over and over; the
    // next settled change asks again.
    _needRecord = false;
    Replace(j["record"], engine::json::GetInt64(j, "serverTime", _clock->Now()));
}

// The clock is told in every case, as it comes first in the condition. The game is notified only
// if the clock reports true, this provider is the active one and a user is loaded.
void BackendProviderRemote::Heard(Ticks serverTime) {
    // The game's running clock (lives and chest countdowns) moves with the rules' clock.
    if (_clock->Heard(serverTime) && _active == this && GameData::User()) GameData::onServerTimeUpdated(serverTime);
}

// Puts the server's record over the stored one and, for the active provider, over the one in play.
// It is read first, so an unreadable record changes nothing, not even the clock.
void BackendProviderRemote::Replace(const Json& record, Ticks serverTime) {
    auto user = SaveFormat::Read(record.dump()).user;
    if (!user) {
        Log::Error("E: The server's record cannot be read; keeping the device's");
        return;
    }
    Heard(serverTime);
    _store->SetString(kSaveKey, SaveFormat::Write(*user));
    if (_active == this && GameData::User()) {
        BackendCore::User& game = *GameData::User();
        // Assigned into the existing User rather than swapped for a new one, so code holding that
        // object sees the new values. The events follow the assignment, or their listeners would
        // read the old record.
        game = *user;
        game.wallet.onWalletUpdated();
        GameData::onRecordReplaced();
    }
}

// Gives done either a code with an empty error, or an empty code with the reason. It does not set
// _inFlight, so it neither waits for the outbox nor holds it up.
void BackendProviderRemote::RequestTransferCode(
    std::function<void(const std::string& code, const std::string& error)> done) {
    if (!Registered()) {
        if (done) done("", "Not connected to the server");
        return;
    }
    _http->Send("POST", "/v1/transfer-code", "{}", Authorization(), [done](const HttpReply& reply) {
        const Json j = ParseBody(reply);
        if (reply.status == 200 && j.contains("code")) {
            if (done) done(engine::json::GetString(j, "code"), "");
            return;
        }
        if (done) done("", reply.status == 0 ? "Server not reachable" : ErrorOf(reply));
    });
}

// Moves this device to the player of a transfer code. It calls Register directly and so does not
// wait for a retry delay. While another tracked request is out it answers Busy, since that reply
// would otherwise arrive after the player had changed.
void BackendProviderRemote::Link(const std::string& code, std::function<void(LinkOutcome)> done) {
    if (_inFlight) {
        if (done) done(LinkOutcome::Busy);
        return;
    }
    _linkCode = code;
    // A device the server refused can get working credentials through a code, and Pump must then
    // be free to send again.
    _refusedDevice = false;
    Register([this, done](int status) {
        // Asked for from the settings panel: a link that did not happen is not tried again later.
        _linkCode.clear();
        // 429 has to be tested before the 4xx range, which would otherwise report it as an unknown
        // code. So 404 gives UnknownCode, while 503 or no reply (0) gives Offline.
        const LinkOutcome outcome = status == 200 || status == 201 ? LinkOutcome::Linked
                                    : status == 429                ? LinkOutcome::TooManyTries
                                    : status >= 400 && status < 500 ? LinkOutcome::UnknownCode
                                                                    : LinkOutcome::Offline;
        if (done) done(outcome);
    });
}

// Reads need no outbox entry; everything else is a change.
void BackendProviderRemote::GetUserDataRequest(Callback<GetUserDataResponse> callback) {
    _local.GetUserDataRequest(std::move(callback));
}
void BackendProviderRemote::GetServerTime(Callback<GetServerTimeResponse> callback) {
    _local.GetServerTime(std::move(callback));
}
// The op name and argument keys are stored in the outbox and sent as they stand, so renaming one
// also concerns entries saved before the change.
void BackendProviderRemote::SelectHeroRequest(const std::string& heroID, Callback<BaseResponse> callback) {
    _local.SelectHeroRequest(heroID, Queue("SelectHeroRequest", Json{{"heroID", heroID}}, std::move(callback)));
}
// The session is turned into JSON before the device's rule runs; Queue later adds the uid of a
// granted box beside it.
void BackendProviderRemote::PushSessionResult(const SessionResult& session, Callback<SessionResultResponse> callback) {
    _local.PushSessionResult(session,
                             Queue("PushSessionResult", Json{{"session", wire::ToJson(session)}}, std::move(callback)));
}
void BackendProviderRemote::UpgradeInventoryItemRequest(std::int32_t type, Callback<UpgradeItemResponse> callback) {
    _local.UpgradeInventoryItemRequest(type,
                                       Queue("UpgradeInventoryItemRequest", Json{{"type", type}}, std::move(callback)));
}
void BackendProviderRemote::PurchaseInventoryItemRequest(std::int32_t type, Callback<PurchaseItemResponse> callback) {
    _local.PurchaseInventoryItemRequest(
        type, Queue("PurchaseInventoryItemRequest", Json{{"type", type}}, std::move(callback)));
}
void BackendProviderRemote::ConsumeInventoryItemRequest(std::int32_t type, Callback<ConsumeItemResponse> callback) {
    _local.ConsumeInventoryItemRequest(type,
                                       Queue("ConsumeInventoryItemRequest", Json{{"type", type}}, std::move(callback)));
}
// The box requests must keep their uid under "lootBoxUid", the key OnCallReply looks at when the
// server's box replaces the device's.
void BackendProviderRemote::StartLootBoxTimer(const std::string& uid, Callback<StartLootBoxTimerResponse> callback) {
    _local.StartLootBoxTimer(uid, Queue("StartLootBoxTimer", Json{{"lootBoxUid", uid}}, std::move(callback)));
}
void BackendProviderRemote::UnlockLootBoxImmediately(const std::string& uid,
                                                     Callback<UnlockLootBoxImmediatelyResponse> callback) {
    _local.UnlockLootBoxImmediately(uid,
                                    Queue("UnlockLootBoxImmediately", Json{{"lootBoxUid", uid}}, std::move(callback)));
}
void BackendProviderRemote::ClaimLootBoxReward(const std::string& uid, Callback<ClaimLootBoxRewardResponse> callback) {
    _local.ClaimLootBoxReward(uid, Queue("ClaimLootBoxReward", Json{{"lootBoxUid", uid}}, std::move(callback)));
}
// Json::object() makes args an empty object; a default Json would be null.
void BackendProviderRemote::ConsumeLive(Callback<ConsumeLiveResponse> callback) {
    _local.ConsumeLive(Queue("ConsumeLive", Json::object(), std::move(callback)));
}
void BackendProviderRemote::RefillAllLives(Callback<RefillLivesResponse> callback) {
    _local.RefillAllLives(Queue("RefillAllLives", Json::object(), std::move(callback)));
}
void BackendProviderRemote::RefillLivesForVideo(Callback<RefillLivesResponse> callback) {
    _local.RefillLivesForVideo(Queue("RefillLivesForVideo", Json::object(), std::move(callback)));
}
// The item type travels as its number, so renumbering the enum would change the meaning of entries
// already stored.
void BackendProviderRemote::AddInventoryItem(InventoryItemType itemType, Callback<AddInventoryItemResponse> callback) {
    _local.AddInventoryItem(itemType, Queue("AddInventoryItem", Json{{"itemType", static_cast<std::int32_t>(itemType)}},
                                            std::move(callback)));
}
void BackendProviderRemote::PurchaseHero(const std::string& heroId, Callback<PurchaseHeroResponse> callback) {
    _local.PurchaseHero(heroId, Queue("PurchaseHero", Json{{"heroId", heroId}}, std::move(callback)));
}
void BackendProviderRemote::ClaimRewardedVideo(Callback<ClaimRewardedVideoResponse> callback) {
    _local.ClaimRewardedVideo(Queue("ClaimRewardedVideo", Json::object(), std::move(callback)));
}
// Debug grants take the same path as other changes: one the server refuses disappears again when
// its record replaces the device's.
void BackendProviderRemote::Debug_GrantHeroRequest(const std::string& heroID, Callback<BaseResponse> callback) {
    _local.Debug_GrantHeroRequest(heroID, Queue("Debug_GrantHeroRequest", Json{{"heroID", heroID}}, std::move(callback)));
}
void BackendProviderRemote::Debug_GrantNextLootBox(Callback<Debug_GrantLootBoxResponse> callback) {
    _local.Debug_GrantNextLootBox(Queue("Debug_GrantNextLootBox", Json::object(), std::move(callback)));
}
void BackendProviderRemote::Debug_AddCurrencies(std::int32_t sc, std::int32_t hc,
                                                Callback<Debug_AddCurrenciesResponse> callback) {
    _local.Debug_AddCurrencies(sc, hc, Queue("Debug_AddCurrencies", Json{{"sc", sc}, {"hc", hc}}, std::move(callback)));
}

} // namespace BackendCore
