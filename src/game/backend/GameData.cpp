// The backend facade: forwards each request and brings the game's copy of the record up to date
// (raising its events) before the caller's callback runs.
#include "game/backend/GameData.h"

#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "game/backend/BackendProviderLocalSave.h"
#include "game/backend/ClockJumps.h"

#include <filesystem>
#include <optional>

namespace BackendCore {

using engine::Log;

// A null clock falls back to the shared system clock, so _clock is never left empty here.
// InitializeGameData hands _clock to the local provider as it creates it, so set the clock before
// that call.
void GameData::SetClock(std::shared_ptr<const IClock> clock) {
    _clock = clock ? std::move(clock) : SystemClock::Shared();
}

void GameData::ResetForTests() {
    onServerTimeUpdated.Reset();
    onBackendInitialized.Reset();
    onRecordReplaced.Reset();
    Inventory::ResetEventsForTests();
    _config.reset();
    _api.reset();
    _preferred = BackendProviderType::LocalSave;
    _user.reset();
    _clock = SystemClock::Shared();
    _store = nullptr;
    _startupProblem.clear();
    _unsaved.clear();
    _flushing = false;
    _flushWaiting.clear();
    _lastSaveError.clear();
    // An answer still on its way carries the generation it was sent with. If that was 3 and the
    // reset makes it 4, the callback in SendFirstUnsaved returns before it touches the emptied
    // queue or the new state.
    ++_generation;
}

// Builds three lines for the player: the cause, the folder, and that the game keeps trying. The
// cause comes from the store's last result; the refused answer only picks the wording when that
// result names no special case.
std::string GameData::StartupProblemText(const BaseResponse& refused) {
    engine::SettingsStore& store = _store ? *_store : engine::SettingsStore::Main();
    // The player is shown the folder, not the file: "saves/a.json" gives "saves". A bare "a.json"
    // has no parent folder, so the path itself is shown instead of an empty line.
    std::string folder = std::filesystem::path(store.Path()).parent_path().string();
    if (folder.empty()) folder = store.Path();
    // The start can be refused while the store's last result is ok. IoError then stands in and
    // lands in the default case, where storeFailed chooses between the save wording and the
    // general one.
    const engine::StoreStatus status =
        store.LastResult().ok() ? engine::StoreStatus::IoError : store.LastResult().status;
    std::string what;
    switch (status) {
    case engine::StoreStatus::Full:
        what = "The device is full: your progress cannot be saved. Free some space.";
        break;
    case engine::StoreStatus::ReadOnly:
        what = "The save folder cannot be written, so your progress cannot be saved.";
        break;
    case engine::StoreStatus::Busy:
        what = "Another program is using your save.";
        break;
    default:
        what = refused.storeFailed ? "Your save cannot be used right now." : "The game cannot start.";
        break;
    }
    return what + "\nFolder: " + folder + "\nThe game keeps trying.";
}

// Gate for the requests to the provider, and more than a test: it also starts sending battle
// results left over from a store failure. The _flushing check keeps a second chain of sends from
// starting while one is under way.
bool GameData::HasApi(const char* operation) {
    if (_api) {
        // A battle result waiting for the store goes first, so the record never skips it.
        if (!_unsaved.empty() && !_flushing) SaveUnsavedResults();
        return true;
    }
    Log::Error(std::string("E: Backend not initialized, ") + operation + " refused");
    return false;
}

// Only LocalSave creates a provider here, replacing an earlier one. For another type _api stays as
// it was, and if it is empty the listeners are told false. Results still in _unsaved survive a
// repeated call, and HasApi offers them to the new provider before the record is requested.
void GameData::InitializeGameData(BackendProviderType provider,
                                  std::shared_ptr<const GameDataScriptable> config) {
    _config = std::move(config);
    if (provider == BackendProviderType::LocalSave)
        _api = std::make_shared<BackendProviderLocalSave>("PLAYER_SAVE", _store, _clock);
    if (!HasApi("InitializeGameData")) {
        onBackendInitialized(false);
        return;
    }
    // The record and the server time are in place before onBackendInitialized is raised, so its
    // listeners can use both. A refusal leaves _user untouched and sets the startup text before
    // the same event.
    _api->InitializeRequest([](const InitializeResponse& r) {
        if (r.success) {
            _user = r.user;
            _startupProblem.clear();
            onServerTimeUpdated(r.serverTime);
        } else {
            _startupProblem = StartupProblemText(r);
        }
        onBackendInitialized(r.success);
    });
}

namespace {
// The totals in the answer overwrite the copy, but the loot box and the unlocked item are added to
// it. Applying one answer twice would therefore double those two, so it must run once per saved
// result.
void ApplySessionResult(const SessionResultResponse& r, BackendCore::User* user,
                        const GameDataScriptable* config) {
    {
        if (r.success && user) {
            BackendCore::User& u = *user;
            u.lastUnlockedLevel = r.numberOfCompletedLevels;
            u.wallet.SetCurrencies(r.totalCoins, r.totalGems);
            u.inventory.totalGrantedLootBoxes = r.totalGrantedLootBoxes;
            u.inventory.lootBoxCounter = r.currentLbCounter;
            u.dynamicDPSMultiplier = r.dDPS;
            u.inventory.preDesignedLootBoxId = r.preDesignedLbId;
            // Stars are kept as an inventory item: the answer's total becomes its amount, and the
            // level is 0.
            u.inventory.SetItem(InventoryItemType::Star, r.totalStars, 0);
            if (r.lootBox) u.inventory.lootBoxes.push_back(*r.lootBox);
            if (r.unlockedItem != InventoryItemType::None) {
                const std::int32_t amount = config ? config->freeItemsGrantedOnUnlock : 0;
                u.inventory.AddItem(r.unlockedItem, amount, 0);
            }
        }
    }
}
} // namespace

// The result is queued before it is sent and stays queued until the provider answers without a
// store failure. Without a provider it is not queued, and the caller gets a failed answer.
void GameData::PushSessionResult(const SessionResult& sessionResult,
                                 Callback<SessionResultResponse> callback) {
    if (!HasApi("PushSessionResult")) {
        if (callback) callback(SessionResultResponse(false));
        return;
    }
    _unsaved.push_back(sessionResult);
    SaveUnsavedResults(std::move(callback));
}

// Returns true when nothing is left to save at the moment of return. With a provider that answers
// later, false can simply mean that the results are still on their way.
bool GameData::SaveUnsavedResults(Callback<SessionResultResponse> callback) {
    if (_flushing) {
        // The results are on their way (the answer may come frames later): told with them.
        if (callback) _flushWaiting.push_back(std::move(callback));
        return _unsaved.empty();
    }
    if (_unsaved.empty() || !_api) return _unsaved.empty();
    // Must be set before sending: a provider may answer inside the call, and FinishFlush then
    // clears the flag. Set afterwards, it would stay true and block later flushes.
    _flushing = true;
    if (callback) _flushWaiting.push_back(std::move(callback));
    SendFirstUnsaved();
    return _unsaved.empty();
}

// Sends one result at a time, oldest first; the next goes out only from the answer to the one
// before. With A and B queued, a store failure on A ends the flush with both kept, and the waiting
// callbacks get A's answer. If both are saved, they get B's.
void GameData::SendFirstUnsaved() {
    // A copy, because the answer's callback still reads levelComplete for the log after the queue
    // entry has been erased.
    const SessionResult next = _unsaved.front();
    _api->PushSessionResult(next, [next, generation = _generation](const SessionResultResponse& answer) {
        if (generation != _generation || _unsaved.empty()) return; // reset meanwhile
        // Only a store failure keeps the result for another try. Any other answer removes it, even
        // a refusal, so a refused result does not hold up those behind it.
        if (answer.storeFailed) {
            // Repeated tries that fail with the same text are logged once. A different error, or
            // an answer without a store failure, which clears the text, makes the next failure log
            // again.
            if (answer.error != _lastSaveError)
                Log::Error("E: Battle result not saved (" + answer.error + "); kept to save again");
            _lastSaveError = answer.error;
            return FinishFlush(answer);
        }
        _lastSaveError.clear();
        // The first entry is still the one that was sent: results pushed meanwhile go to the back,
        // and _flushing keeps another chain from removing it.
        _unsaved.erase(_unsaved.begin());
        if (answer.success) {
            ApplySessionResult(answer, _user.get(), _config.get());
            Log::Info(std::string("Battle result saved: ") + (next.levelComplete ? "won" : "lost") +
                      ", levels won " + std::to_string(answer.numberOfCompletedLevels));
        }
        // Also picks up results pushed while this one was on its way. If the provider answers at
        // once, these calls nest one level deeper for each result in the queue.
        if (!_unsaved.empty() && _api) return SendFirstUnsaved();
        FinishFlush(answer);
    });
}

// Clears the flag and empties the waiting list before running the callbacks, so a callback may
// push another result and start a new flush. Looping over _flushWaiting itself would break if such
// a push added to it.
void GameData::FinishFlush(const SessionResultResponse& last) {
    _flushing = false;
    std::vector<Callback<SessionResultResponse>> waiting;
    waiting.swap(_flushWaiting);
    for (const auto& callback : waiting)
        callback(last);
}

void GameData::SelectHero(const std::string& heroToSelect, Callback<BaseResponse> response) {
    if (!HasApi("SelectHero")) {
        if (response) response(BaseResponse(false));
    } else {
        _api->SelectHeroRequest(heroToSelect, response);
    }
    // The choice is set in the game's copy whatever the provider answers, and also when there is
    // no provider.
    if (_user) _user->inventory.SelectHero(heroToSelect);
}

void GameData::UpgradeInventoryItem(InventoryItemType type, Callback<UpgradeItemResponse> resp) {
    if (!HasApi("UpgradeInventoryItem")) {
        if (resp) resp(UpgradeItemResponse(false));
        return;
    }
    _api->UpgradeInventoryItemRequest(static_cast<std::int32_t>(type), [resp](const UpgradeItemResponse& r) {
        // _user is read when the answer arrives, not captured when the request is sent, so the
        // change goes to the record the game holds by then. Level, damage multiplier and coins are
        // taken from the answer; no price is worked out here.
        if (r.success && _user) {
            if (InventoryItem* item = _user->inventory.GetItem(static_cast<InventoryItemType>(r.itemType)))
                item->level = r.currentLevel;
            _user->dynamicDPSMultiplier = r.dDPS;
            _user->wallet.SetSoftCurrency(r.softCurrencyLeft);
        }
        if (resp) resp(r);
    });
}

void GameData::UpdateServerTime() {
    if (!HasApi("UpdateServerTime")) return;
    _api->GetServerTime([](const GetServerTimeResponse& r) {
        if (!r.success) return;
        // The clock may have been set back while away: the copy's timers follow the stored ones.
        if (_user) {
            const std::int32_t refill = LivesData::RefillSeconds();
            const float cooldown = _config ? static_cast<float>(_config->rewardedAdCooldownMinutes) : 1.0f;
            // Runs before the time event, so its listeners see timers already limited. With a
            // cooldown of 1 minute, a rewarded video timer that starts 10 minutes from now is
            // moved to start now and end within a minute.
            PullBackFutureTimers(*_user, r.serverTime, refill, cooldown);
        }
        onServerTimeUpdated(r.serverTime);
    });
}

void GameData::PurchaseInventoryItem(InventoryItemType type, Callback<PurchaseItemResponse> resp) {
    if (!_user || !_user->inventory.GetItem(type)) {
        Log::Error(ToString(type) + " is not in inventory!");
        return;
    }
    if (!HasApi("PurchaseInventoryItem")) {
        if (resp) resp(PurchaseItemResponse(false));
        return;
    }
    _api->PurchaseInventoryItemRequest(
        static_cast<std::int32_t>(type), [resp](const PurchaseItemResponse& r) {
            // Despite its name, itemType holds a whole item. Its level and amount replace those in
            // the copy instead of being added.
            if (r.success && _user && r.itemType) {
                if (InventoryItem* item = _user->inventory.GetItem(r.itemType->type)) {
                    item->level = r.itemType->level;
                    item->amount = r.itemType->amount;
                }
                _user->wallet.SetSoftCurrency(r.softCurrency);
            }
            if (resp) resp(r);
        });
}

void GameData::ConsumeInventoryItem(InventoryItemType type, Callback<ConsumeItemResponse> resp) {
    // A type that the copy lacks ends here with a log line: the provider is not asked and the
    // callback is not called.
    if (!_user || !_user->inventory.GetItem(type)) {
        Log::Error(ToString(type) + " is not in inventory!");
        return;
    }
    if (!HasApi("ConsumeInventoryItem")) {
        if (resp) resp(ConsumeItemResponse(false));
        return;
    }
    _api->ConsumeInventoryItemRequest(static_cast<std::int32_t>(type),
                                      [resp, type](const ConsumeItemResponse& r) {
                                          if (r.success && _user && r.item) {
                                              if (InventoryItem* item = _user->inventory.GetItem(type)) {
                                                  item->level = r.item->level;
                                                  item->amount = r.item->amount;
                                              }
                                          }
                                          if (resp) resp(r);
                                      });
}

void GameData::StartLootBoxTimer(const std::string& uid, Callback<StartLootBoxTimerResponse> callback) {
    if (!HasApi("StartLootBoxTimer")) {
        if (callback) callback(StartLootBoxTimerResponse(false));
        return;
    }
    _api->StartLootBoxTimer(uid, [callback](const StartLootBoxTimerResponse& r) {
        if (r.success) {
            if (_user && r.timer) {
                if (LootBox* box = _user->inventory.FindLootBox(r.lootBoxUid)) {
                    box->currentTimer.timerEnd = r.timer->timerEnd;
                    box->currentTimer.timerStart = r.timer->timerStart;
                }
            }
            // Raised after the box has its timer, so a listener that works out the remaining time
            // already finds it running.
            onServerTimeUpdated(r.serverTime);
        }
        if (callback) callback(r);
    });
}

void GameData::UnlockLootBoxImmediately(const std::string& boxUid,
                                        Callback<UnlockLootBoxImmediatelyResponse> resp) {
    if (!HasApi("UnlockLootBoxImmediately")) {
        UnlockLootBoxImmediatelyResponse r(false);
        r.lootBoxUid = boxUid;
        // Even this failed answer carries the box's uid and the current gem balance, so a caller
        // that shows the balance from the answer shows the right number.
        if (_user) r.hardCurrencyLeft = _user->wallet.hardCurrency;
        if (resp) resp(r);
        return;
    }
    _api->UnlockLootBoxImmediately(boxUid, [resp, boxUid](const UnlockLootBoxImmediatelyResponse& r) {
        if (r.success && _user) {
            if (LootBox* box = _user->inventory.FindLootBox(boxUid)) {
                box->unlocked = true;
                box->currentTimer = Timer{};
            }
            _user->wallet.SetHardCurrency(r.hardCurrencyLeft);
        }
        if (resp) resp(r);
    });
}

void GameData::ClaimLootBoxReward(const std::string& uid, Callback<ClaimLootBoxRewardResponse> callback) {
    // Use this pointer only in the check below. HasApi may flush a battle result that appends a
    // loot box to the same list, which can move the elements; after that the box is looked up by
    // uid.
    const LootBox* box = _user ? _user->inventory.FindLootBox(uid) : nullptr;
    if (!box || !box->unlocked || !HasApi("ClaimLootBoxReward")) {
        ClaimLootBoxRewardResponse r(false);
        r.uid = uid;
        if (_user) {
            r.totalCoins = _user->wallet.softCurrency;
            r.totalGems = _user->wallet.hardCurrency;
        }
        if (callback) callback(r);
        return;
    }
    // The uid names the box found before sending; the game's list may not change until the answer.
    _api->ClaimLootBoxReward(uid, [callback, uid](const ClaimLootBoxRewardResponse& r) {
        if (r.success && _user) {
            BackendCore::User& u = *_user;
            u.wallet.SetCurrencies(r.totalCoins, r.totalGems);
            if (r.rewardData) {
                const LootBoxData& d = *r.rewardData;
                // A hero is added only if the configuration knows it and the player does not own
                // it yet, so a repeated reward leaves no duplicate in the list.
                if (!d.rewardHero.empty() && _config && _config->FindHero(d.rewardHero) &&
                    !u.inventory.HasHero(d.rewardHero))
                    u.inventory.heroes.push_back(d.rewardHero);
                if (d.itemType != InventoryItemType::None && d.itemAmount > 0)
                    u.inventory.AddItem(d.itemType, d.itemAmount, 0);
            }
            u.inventory.RemoveLootBox(uid);
        }
        if (callback) callback(r);
    });
}

void GameData::ConsumeLive(Callback<ConsumeLiveResponse> resp) {
    // With no lives left, or no record, nothing is sent and the callback is not called.
    if (!_user || _user->userLives.current <= 0) return;
    if (!HasApi("ConsumeLive")) {
        if (resp) resp(ConsumeLiveResponse(false));
        return;
    }
    _api->ConsumeLive([resp](const ConsumeLiveResponse& r) {
        if (r.success) {
            onServerTimeUpdated(r.serverTime);
            if (_user) {
                LivesData& lives = _user->userLives;
                lives.current = r.lives;
                lives.max = r.totalLives;
                lives.timer.timerEnd = r.liveTimer.timerEnd;
                lives.timer.timerStart = r.liveTimer.timerStart;
                // Comes last because it works on the count, maximum and timer just copied, and it
                // uses the answer's time instead of reading a clock here.
                lives.RecalculateLiveTimer(r.serverTime);
            }
        } else {
            Log::Error("error Live not consumed");
        }
        if (resp) resp(r);
    });
}

namespace {
// Shared by both ways of refilling. The values are new totals, gems included, so the video refill
// also takes its gem balance from the answer.
void ApplyRefill(const RefillLivesResponse& r, BackendCore::User* user) {
    if (!r.success || !user) return;
    user->wallet.SetHardCurrency(r.hardCurrency);
    user->userLives.max = r.maxLives;
    user->userLives.current = r.currentLives;
    user->userLives.timer.timerEnd = r.timer.timerEnd;
    user->userLives.timer.timerStart = r.timer.timerStart;
}
} // namespace

void GameData::RefillLivesForVideoAd(Callback<RefillLivesResponse> resp) {
    if (!HasApi("RefillLivesForVideoAd")) {
        if (resp) resp(RefillLivesResponse(false));
        return;
    }
    _api->RefillLivesForVideo([resp](const RefillLivesResponse& r) {
        ApplyRefill(r, _user.get());
        if (resp) resp(r);
    });
}

void GameData::RefillAllLives(Callback<RefillLivesResponse> resp) {
    if (!HasApi("RefillAllLives")) {
        if (resp) resp(RefillLivesResponse(false));
        return;
    }
    _api->RefillAllLives([resp](const RefillLivesResponse& r) {
        ApplyRefill(r, _user.get());
        if (resp) resp(r);
    });
}

void GameData::AddInventoryItem(InventoryItemType type, Callback<BaseResponse> resp) {
    if (!HasApi("AddInventoryItem")) {
        if (resp) resp(BaseResponse(false));
        return;
    }
    _api->AddInventoryItem(type, [resp](const AddInventoryItemResponse& r) {
        // SetItem, not AddItem, because the answer holds the resulting amount: with 3 held and an
        // answer of 4, the copy must end at 4, not 7.
        if (r.success && _user)
            _user->inventory.SetItem(static_cast<InventoryItemType>(r.itemType), r.amount, r.lvl);
        if (resp) resp(r);
    });
}

void GameData::PurchaseHero(const std::string& heroId, Callback<PurchaseHeroResponse> resp) {
    if (!HasApi("PurchaseHero")) {
        PurchaseHeroResponse r(false);
        r.heroId = heroId;
        if (resp) resp(r);
        return;
    }
    // heroId is captured by value, since the answer may come after the caller's string is gone.
    _api->PurchaseHero(heroId, [resp, heroId](const PurchaseHeroResponse& r) {
        if (r.success && _user) {
            _user->inventory.heroes.push_back(heroId);
            _user->wallet.SetCurrencies(r.currentCoins, r.currentGems);
        }
        if (resp) resp(r);
    });
}

// A refused claim can change the copy too: its cooldown timer is taken over, while the gems change
// only on success. Without a provider the copy stays as it is.
void GameData::ClaimRewardedVdo(Callback<ClaimRewardedVideoResponse> resp) {
    if (!HasApi("ClaimRewardedVdo")) {
        if (resp) resp(ClaimRewardedVideoResponse(false));
        return;
    }
    _api->ClaimRewardedVideo([resp](const ClaimRewardedVideoResponse& r) {
        if (_user) {
            if (r.success) _user->wallet.SetHardCurrency(r.currentGems);
            // A record that could not be read answers no cooldown; the game keeps its own.
            if (r.success || !r.storeFailed) _user->rewardedVdoTimer = r.cooldownTimer;
        }
        if (resp) resp(r);
    });
}

void GameData::Debug_GrantLootBox() {
    if (!HasApi("Debug_GrantLootBox")) return;
    _api->Debug_GrantNextLootBox([](const Debug_GrantLootBoxResponse& r) {
        if (r.success && _user && r.lootBox) {
            _user->inventory.lootBoxes.push_back(*r.lootBox);
            Log::Error("ADDED!");
        }
    });
}

void GameData::Debug_AddCurrencies() {
    if (!HasApi("Debug_AddCurrencies")) return;
    // The amounts sent are additions, but sc and hc in the answer go into the wallet as its new
    // balances.
    _api->Debug_AddCurrencies(5000, 5000, [](const Debug_AddCurrenciesResponse& r) {
        if (_user) _user->wallet.SetCurrencies(r.sc, r.hc);
    });
}

} // namespace BackendCore
