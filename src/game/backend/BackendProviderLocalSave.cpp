// The local provider's storage, start-up, user data, hero selection and battle results.
#include "game/backend/BackendProviderLocalSave.h"

#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "game/backend/ClockJumps.h"
#include "game/backend/GameData.h"
#include "game/backend/SafeMath.h"
#include "game/backend/SaveFormat.h"
#include "game/backend/Uuid.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace BackendCore {

using engine::Log;

// A null store means the main settings store and a null clock the system clock. The store is held
// by pointer and has to outlive the provider.
BackendProviderLocalSave::BackendProviderLocalSave(std::string saveKey, engine::SettingsStore* store,
                                                   std::shared_ptr<const IClock> clock)
    : _saveKey(std::move(saveKey)), _store(store ? store : &engine::SettingsStore::Main()),
      _clock(clock ? std::move(clock) : SystemClock::Shared()) {}

// Returns a reference in both cases; the fallback is static, so the reference stays valid after
// the call.
const GameDataScriptable& BackendProviderLocalSave::Config() const {
    if (const GameDataScriptable* cfg = GameData::Config()) return *cfg;
    // Without a configuration the rules still run, on the defaults of a new asset.
    static const GameDataScriptable defaults;
    // Rules ask for the configuration on many paths, so the missing one is reported once per
    // process.
    static bool logged = false;
    if (!logged) Log::Error("E: No game data configuration, using defaults");
    logged = true;
    return defaults;
}

Ticks BackendProviderLocalSave::Now() const { return _clock->Now(); }

// Slot 1 has no number in its key: the slots run _BACKUP, _BACKUP_2, _BACKUP_3 and so on.
std::string BackendProviderLocalSave::BackupKey(int slot) const {
    return slot <= 1 ? _saveKey + "_BACKUP" : _saveKey + "_BACKUP_" + std::to_string(slot);
}

std::optional<std::string> BackendProviderLocalSave::Backup(const std::string& notice, bool offer) {
    std::string key;
    for (int slot = 1; slot <= BackupSlots; ++slot) {
        key = BackupKey(slot);
        engine::StoredValue kept;
        if (!_store->Read(key, kept)) return std::nullopt;
        if (kept.type != engine::StoredValue::Type::Missing) {
            if (_store->SameValue(_saveKey, key)) return key; // kept already
            if (slot < BackupSlots) continue;
            // Every slot holds another value: the newest replaces the last one, and says so.
            Log::Error("E: All backup keys are used; " + key + " is replaced by the newer record");
        }
        // The value is copied as it is stored, whatever its type.
        if (!_store->Copy(_saveKey, key)) return std::nullopt;
        _store->SetString(NoticeKey, notice);
        // Only a copy kept just now: a record restored from it that still cannot be read finds it
        // kept already and is not offered again.
        if (offer) _store->SetString(RestoreOfferKey, key);
        return key;
    }
    return std::nullopt;
}

namespace {
// What the menu tells the player once; no key or file name a player could not use.
constexpr const char* kNewGameNotice =
    "Your save could not be read, so a new game was started. The damaged save is kept.";
constexpr const char* kMendedNotice = "Your save was damaged and has been mended. The original is kept.";

// An id as it can go into a log line, however long the stored one is.
std::string Shortened(const std::string& id) { return id.size() <= 40 ? id : id.substr(0, 40) + "..."; }
} // namespace

// Returns whether a timer start lay in the future and was changed, with the details in what. A
// refill time of zero or less in the configuration is replaced by 60 seconds.
bool BackendProviderLocalSave::FixTimers(User& user, std::string& what) {
    const GameDataScriptable& cfg = Config();
    const std::int32_t refill = cfg.liveRefillTimeInSeconds > 0 ? cfg.liveRefillTimeInSeconds : 60;
    return PullBackFutureTimers(user, Now(), refill, static_cast<float>(cfg.rewardedAdCooldownMinutes), &what,
                                &_pulledTimers);
}

void BackendProviderLocalSave::Repair(User& user, ReadIssues& issues) const {
    const GameDataScriptable& cfg = Config();
    Inventory& inv = user.inventory;
    // The battle needs both weapons, the castle and the star counter.
    const InventoryItemType base[] = {InventoryItemType::WeaponPrimary, InventoryItemType::WeaponSecondary,
                                      InventoryItemType::Castle, InventoryItemType::Star};
    for (InventoryItemType type : base) {
        if (inv.GetItem(type)) continue;
        issues.Add("inventory.items: no " + ToString(type) + ", added");
        inv.items.push_back({type, 0, type == InventoryItemType::Star ? 0 : 1});
    }
    // A box is found by its uid: one without a usable uid could never be opened.
    std::unordered_set<std::string> uids;
    for (std::size_t i = 0; i < inv.lootBoxes.size(); ++i) {
        LootBox& box = inv.lootBoxes[i];
        if (!box.uid.empty() && uids.insert(box.uid).second) continue;
        do
            box.uid = Uuid::NewV4();
        while (!uids.insert(box.uid).second);
        issues.Add("inventory.lootBoxes[" + std::to_string(i) +
                   "].uid: empty or used twice, a new one given");
    }
    // A hero the configuration does not know could never be played, shown or sold.
    if (!cfg.heroes.empty()) {
        std::unordered_set<std::string_view> known;
        for (const HeroData& hero : cfg.heroes)
            known.insert(hero.id);
        for (const std::string& id : cfg.defaultHeroes)
            known.insert(id);
        std::size_t unknown = 0;
        std::string first;
        auto isUnknown = [&](const std::string& id) {
            if (known.count(id)) return false;
            if (unknown++ == 0) first = Shortened(id);
            return true;
        };
        inv.heroes.erase(std::remove_if(inv.heroes.begin(), inv.heroes.end(), isUnknown), inv.heroes.end());
        if (unknown > 0)
            issues.Add("inventory.heroes: " + std::to_string(unknown) + " unknown hero id(s) left out (" +
                       first + (unknown > 1 ? ", ..." : "") + ")");
    }
    if (inv.heroes.empty()) {
        issues.Add("inventory.heroes: empty, default heroes added");
        inv.heroes = cfg.defaultHeroes;
    }
    if (!inv.HasHero(inv.currentHeroId) && !inv.heroes.empty()) {
        issues.Add("inventory.currentHeroId: " + Shortened(inv.currentHeroId) + " not owned, " +
                   inv.heroes.front() + " selected");
        inv.currentHeroId = inv.heroes.front();
    }
    // Missing lives always have a running refill timer; without one they would never come back.
    LivesData& lives = user.userLives;
    if (lives.current < lives.max && !lives.timer.IsRunning()) {
        issues.Add("userLives.timer: stopped with " + std::to_string(lives.current) + " of " +
                   std::to_string(lives.max) + " lives, started");
        lives.RecalculateLiveTimer(Now(), *_clock,
                                   cfg.liveRefillTimeInSeconds > 0 ? cfg.liveRefillTimeInSeconds : 60);
    }
    // A configuration update may have narrowed the range; the multiplier always stays inside it.
    const auto range = cfg.proceduralLevelConfig.dynamicDpsMultiplierRange;
    if (range.x <= range.y) {
        if (user.dynamicDPSMultiplier > range.y) user.dynamicDPSMultiplier = range.y;
        if (user.dynamicDPSMultiplier < range.x) user.dynamicDPSMultiplier = range.x;
    }
}

BackendProviderLocalSave::Loaded BackendProviderLocalSave::Load() {
    Loaded out;
    engine::StoredValue value;
    if (engine::StoreResult r = _store->Read(_saveKey, value); !r) {
        out.state = LoadState::StoreFailed;
        out.store = r;
        return out;
    }
    using Type = engine::StoredValue::Type;
    if (value.type == Type::Missing || (value.type == Type::Text && value.bytes.empty())) return out;
    // Whatever cannot be taken as it stands is kept before anything may be written over it; when it
    // cannot be kept, nothing is written at all.
    auto keep = [&](const std::string& why, const char* notice) {
        const std::optional<std::string> key = Backup(notice, notice == kNewGameNotice);
        if (!key) {
            out.state = LoadState::StoreFailed;
            out.store = _store->LastResult().ok()
                            ? engine::StoreResult{engine::StoreStatus::IoError, "backup failed"}
                            : _store->LastResult();
            Log::Error("E: Stored player record under " + _saveKey + " " + why +
                       "; it could not be kept under a backup key, so nothing is written over it");
            return false;
        }
        Log::Error("E: Stored player record under " + _saveKey + " " + why + "; the original is kept under " +
                   *key);
        return true;
    };
    if (value.type != Type::Text) {
        if (keep(std::string("is a ") + engine::StoredValue::TypeName(value.type) + ", not a text",
                 kNewGameNotice))
            out.state = LoadState::Unreadable;
        return out;
    }
    SaveReadResult read = Parse(value.bytes);
    if (!read.user) {
        // A text cut off or with a bad byte still holds the player's progress: take what reads.
        if (const std::optional<std::string> mended = SaveFormat::Salvage(value.bytes)) {
            SaveReadResult salvaged = SaveFormat::Read(*mended);
            if (salvaged.user) {
                salvaged.issues.Add("the text was unreadable (" + read.error +
                                    "), what could be read is taken");
                read = std::move(salvaged);
            }
        }
    }
    if (!read.user) {
        if (keep("is unreadable (" + read.error + ")", kNewGameNotice)) out.state = LoadState::Unreadable;
        return out;
    }
    Repair(*read.user, read.issues);
    if (!read.issues.Empty()) {
        if (!keep("repaired: " + read.issues.Summary(), kMendedNotice)) return out;
        out.repaired = true;
    }
    std::string moved;
    if (FixTimers(*read.user, moved)) {
        // Once: the record is written back with the corrected times right away.
        Log::Warning("Clock set back: timer start in the future taken as now (" + moved + ")");
        if (!out.repaired) SavePlayerPrefs(*read.user);
    }
    out.state = LoadState::Loaded;
    out.user = std::move(read.user);
    return out;
}

// Null stands for a missing, an unreadable and an unreachable record alike; callers that must tell
// them apart use Load.
std::shared_ptr<User> BackendProviderLocalSave::LoadPlayerPrefsUser() { return Load().user; }

// Loads for a request that changes the record and logs why it is refused when there is no user.
// The caller passes its answer to NoteLoadFailure before another load replaces the kept result.
std::shared_ptr<User> BackendProviderLocalSave::LoadForRequest(const char* request) {
    Loaded loaded = Load();
    // Set on success too, so an earlier failure does not leak into a later answer.
    _loadFailure = loaded.store;
    if (loaded.state == LoadState::Missing)
        Log::Error(std::string("E: No player record stored, ") + request + " refused");
    else if (loaded.state == LoadState::Unreadable)
        Log::Error(std::string("E: Player record unreadable, ") + request + " refused");
    else if (loaded.state == LoadState::StoreFailed)
        Log::Error(std::string("E: Player record cannot be read (") + loaded.store.reason + "), " + request +
                   " refused");
    return loaded.user;
}

// Marks the answer as failed and, if the last LoadForRequest failed in the store, adds the reason.
// For a missing or unreadable record the answer just says no success.
void BackendProviderLocalSave::NoteLoadFailure(BaseResponse& response) const {
    response.success = false;
    if (_loadFailure.ok()) return;
    response.storeFailed = true;
    response.error = _loadFailure.reason;
}

SaveReadResult BackendProviderLocalSave::Parse(const std::string& text) {
    if (!_parsed || text != _parsedText) {
        _parsedText = text;
        _parsed = std::make_shared<SaveReadResult>(SaveFormat::Read(text));
    }
    // Each request works on a record of its own.
    SaveReadResult copy = *_parsed;
    if (copy.user) copy.user = std::make_shared<User>(*copy.user);
    return copy;
}

engine::StoreResult BackendProviderLocalSave::SavePlayerPrefs(const User& user,
                                                              engine::SettingsStore::Completion done) {
    std::string text = SaveFormat::Write(user);
    // What is written reads back as this record: the next request need not parse it again.
    _parsed = std::make_shared<SaveReadResult>();
    _parsed->user = std::make_shared<User>(user);
    _parsedText = text;
    return _store->SetString(_saveKey, std::move(text),
                             [done = std::move(done), last = _lastWriteError](const engine::StoreResult& r) {
                                 if (!r && r.reason != *last)
                                     Log::Error("E: Player record not saved (" + r.reason + ")");
                                 *last = r ? std::string() : r.reason;
                                 if (done) done(r);
                             });
}

bool BackendProviderLocalSave::RestoreBackup(engine::SettingsStore& store, const std::string& saveKey,
                                             const std::string& fromKey) {
    engine::StoredValue from;
    if (!store.Read(fromKey, from)) {
        Log::Error("Restore: the settings store cannot be read (" + store.LastResult().reason + ")");
        return false;
    }
    if (from.type == engine::StoredValue::Type::Missing || fromKey == saveKey) {
        Log::Error("Restore: nothing is kept under " + fromKey);
        return false;
    }
    BackendProviderLocalSave provider(saveKey, &store);
    engine::StoredValue current;
    store.Read(saveKey, current);
    if (current.type != engine::StoredValue::Type::Missing && !store.SameValue(saveKey, fromKey)) {
        const std::optional<std::string> kept = provider.Backup();
        if (!kept) {
            Log::Error("Restore: the current record could not be kept, nothing changed");
            return false;
        }
        Log::Info("Restore: the current record is kept under " + *kept);
    }
    if (engine::StoreResult r = store.Copy(fromKey, saveKey); !r) {
        Log::Error("Restore: " + r.reason);
        return false;
    }
    store.DeleteKey(NoticeKey);
    store.DeleteKey(RestoreOfferKey);
    Log::Info("Restore: " + saveKey + " now holds the record kept under " + fromKey);
    return true;
}

bool BackendProviderLocalSave::KeptCopyReads(engine::SettingsStore& store, const std::string& key) {
    engine::StoredValue value;
    if (!store.Read(key, value) || value.type != engine::StoredValue::Type::Text) return false;
    if (SaveFormat::Read(value.bytes).user) return true;
    const std::optional<std::string> mended = SaveFormat::Salvage(value.bytes);
    return mended && SaveFormat::Read(*mended).user;
}

// Adds a step, which may be negative, and stops at the ends of the configured range. With a range
// of 0.5 to 1.5, 1.45 plus 0.1 gives 1.5.
float BackendProviderLocalSave::ModifyDPSMultiplier(float current, float toAdd) const {
    const auto range = Config().proceduralLevelConfig.dynamicDpsMultiplierRange;
    const float v = current + toAdd;
    if (v > range.y) return range.y;
    if (v < range.x) return range.x;
    return v;
}

// Returns a locked box with a fresh timer and a uid no box of this user has. It is not added to
// the inventory; the caller does that.
LootBox BackendProviderLocalSave::NewLootBox(const LootBoxData& data, const User& user) const {
    LootBox box;
    // A clash of two random 122-bit identifiers will not happen; the loop costs nothing to be sure.
    do
        box.uid = Uuid::NewV4();
    while (const_cast<Inventory&>(user.inventory).FindLootBox(box.uid));
    box.data = data;
    box.unlocked = false;
    box.currentTimer = Timer{};
    return box;
}

// Builds the player in memory; InitializeRequest stores it.
std::shared_ptr<User> BackendProviderLocalSave::CreateNewPlayer() const {
    const GameDataScriptable& cfg = Config();
    auto user = std::make_shared<User>();
    user->lastUnlockedLevel = 0;
    user->wallet = Wallet(0, 0);
    user->userLives = LivesData{};
    // The first start answers with this flag set; InitializeRequest clears it when it next loads
    // the record.
    user->isNew = true;
    user->dynamicDPSMultiplier = 0.95f;
    user->rewardedVdoTimer = Timer{};
    Inventory& inv = user->inventory;
    inv.AddItem(InventoryItemType::WeaponPrimary, 1, 0);
    inv.AddItem(InventoryItemType::WeaponSecondary, 1, 0);
    inv.AddItem(InventoryItemType::Castle, 1, 0);
    inv.AddItem(InventoryItemType::Star, 0, 0);
    for (const auto& id : cfg.defaultHeroes)
        inv.heroes.push_back(id);
    if (!cfg.defaultHeroes.empty()) inv.SelectHero(cfg.defaultHeroes.front());
    return user;
}

// Ends in one of three ways: refused when the store fails, a new player when no record can be
// used, or the stored player.
void BackendProviderLocalSave::InitializeRequest(Callback<InitializeResponse> callback) {
    Loaded loaded = Load();
    std::shared_ptr<User> user = loaded.user;
    InitializeResponse response(true);
    if (loaded.state == LoadState::StoreFailed) {
        // The record may be there but cannot be read (or kept): never start a new player over it.
        Log::Error("E: Player record cannot be read (" + loaded.store.reason + "), start-up refused");
        Refuse(response, loaded.store);
        Answer(callback, response);
        return;
    }
    // Two answers are prepared: started gets the time and the user, while response stays without
    // them for a write that fails.
    InitializeResponse started = response;
    started.serverTime = Now();
    if (!user) {
        // No record, or one that cannot be read (its value is kept under a backup key): a new player.
        user = CreateNewPlayer();
        started.user = user;
        // A new player that cannot be stored would be lost with the first change: refuse instead.
        SaveThenAnswer(*user, callback, started, response);
        return;
    }
    started.user = user;
    if (user->isNew || loaded.repaired) {
        // A repaired record is written back too, so the repair is made once. When the disk takes no
        // writes the stored record stays as it is (nothing queued after a failed backup lands either)
        // and the game starts from it all the same.
        user->isNew = false;
        // The answer is sent from the completion and does not look at its result. The callback and
        // the answer are captured by value because the write may finish after this method has
        // returned.
        SavePlayerPrefs(*user, [callback, started](const engine::StoreResult&) {
            if (callback) callback(started);
        });
        return;
    }
    Answer(callback, started);
}

void BackendProviderLocalSave::GetUserDataRequest(Callback<GetUserDataResponse> callback) {
    // Returning early also spares the load, which might write a backup or corrected timers for
    // nobody.
    if (!callback) return;
    GetUserDataResponse response(true);
    // The answer reports success even when no record could be loaded, so the receiver has to check
    // for a null user.
    response.user = LoadPlayerPrefsUser();
    Answer(callback, response);
}

// A hero the player does not own is refused without a store error; only a failed load adds one.
void BackendProviderLocalSave::SelectHeroRequest(const std::string& heroID, Callback<BaseResponse> callback) {
    auto user = LoadForRequest("SelectHeroRequest");
    BaseResponse response(false);
    if (!user) NoteLoadFailure(response);
    if (user && user->inventory.HasHero(heroID)) {
        // Changes the freshly loaded copy. If the write fails, the copy is dropped and the stored
        // selection stands.
        user->inventory.currentHeroId = heroID;
        BaseResponse selected(true);
        SaveThenAnswer(*user, callback, selected, response);
        return;
    }
    Answer(callback, response);
}

// Applies a whole battle to a freshly loaded user and stores it in one write, so coins, stars,
// boxes and difficulty are saved together or not at all.
void BackendProviderLocalSave::PushSessionResult(const SessionResult& session,
                                                 Callback<SessionResultResponse> callback) {
    auto user = LoadForRequest("PushSessionResult");
    if (!user) {
        SessionResultResponse refused(false);
        NoteLoadFailure(refused);
        Answer(callback, refused);
        return;
    }
    const GameDataScriptable& cfg = Config();
    const ProceduralLevelConfig& plc = cfg.proceduralLevelConfig;
    Inventory& inv = user->inventory;

    // Coins and bonus are summed as long long, so two large values cannot overflow before the
    // capped addition.
    user->wallet.softCurrency =
        SaturatingAdd(user->wallet.softCurrency, static_cast<long long>(session.coins) + session.coinBonus);
    user->wallet.hardCurrency = SaturatingAdd(user->wallet.hardCurrency, session.gems);
    inv.recentlyUpgraded = false;

    std::optional<LootBox> granted;
    bool newTheme = false;
    InventoryItemType unlockedItem = InventoryItemType::None;
    if (session.levelComplete) {
        // The count is raised first, and level holds the new value: the first win gives level 1.
        // The difficulty, theme and unlock checks below use that number.
        user->lastUnlockedLevel = SaturatingAdd(user->lastUnlockedLevel, 1);
        const std::int32_t level = user->lastUnlockedLevel;
        // Counts wins since the last box; it goes back to 0 only when one is granted.
        inv.lootBoxCounter = SaturatingAdd(inv.lootBoxCounter, 1);

        const float h = session.hpPercentLeft;
        std::int32_t stars = 0;
        float step = plc.dDpsLvlWin;
        // The limits belong to the higher grade: exactly 0.8 earns three stars. Only three stars
        // change the difficulty step; 0.65 earns two stars with the ordinary win step.
        if (h >= 0.8f) {
            stars = 3;
            step = plc.dDpsLvlWin3Stars;
        } else if (h >= 0.6f) {
            stars = 2;
        } else if (h >= 0.4f) {
            stars = 1;
        }
        // The first wins teach the game; the difficulty only starts to follow the player after them.
        if (level >= 4) user->dynamicDPSMultiplier = ModifyDPSMultiplier(user->dynamicDPSMultiplier, step);
        inv.AddItem(InventoryItemType::Star, stars, 0);

        // Pre-designed boxes come first, in order of their id. While one is still ahead, no random
        // box is given, even if its wins are not reached. With winsToUnlock 3 the third win since
        // the last box grants it.
        if (const LootBoxData* next = cfg.GetPreDesignedLootBoxData(inv.preDesignedLootBoxId)) {
            if (inv.lootBoxCounter >= next->winsToUnlock) {
                granted = NewLootBox(*next, *user);
                inv.preDesignedLootBoxId = SaturatingAdd(inv.preDesignedLootBoxId, 1);
                inv.totalGrantedLootBoxes = SaturatingAdd(inv.totalGrantedLootBoxes, 1);
                inv.lootBoxCounter = 0;
            }
        } else if (inv.lootBoxCounter >= cfg.randomLootBoxRate) {
            // With no random box to give, the counter is kept, so the next win tries again.
            if (const LootBoxData* random = cfg.GetRandomLootBoxData()) {
                granted = NewLootBox(*random, *user);
                inv.totalGrantedLootBoxes = SaturatingAdd(inv.totalGrantedLootBoxes, 1);
                inv.lootBoxCounter = 0;
            } else {
                Log::Error("E: No random loot boxes configured");
            }
        }
        // Added after NewLootBox has checked the uid against the boxes already there; the same
        // copy goes into the answer.
        if (granted) inv.lootBoxes.push_back(*granted);

        // The zero test prevents a division by zero and switches theme changes off. A rate of 5
        // changes the theme at levels 5, 10 and 15.
        newTheme = cfg.changeThemeRate != 0 && level % cfg.changeThemeRate == 0;

        for (const auto& entry : cfg.unlockedOverTimeItems) {
            if (entry.unlockedAfterLevel != level) continue;
            // An item the player already has is neither added again nor announced.
            if (!inv.GetItem(entry.itemType)) {
                inv.AddItem(entry.itemType, cfg.freeItemsGrantedOnUnlock, 0);
                unlockedItem = entry.itemType;
            }
            // The first entry for this level ends the search, even if its item was already owned.
            break;
        }
    } else {
        // Unlike the win step, this one applies from the first battle on.
        user->dynamicDPSMultiplier = ModifyDPSMultiplier(user->dynamicDPSMultiplier, plc.dDpsLvlLose);
    }
    // Nothing of the battle is stored when the write fails: that answer carries no result, so the
    // game's copy stays.
    const SessionResultResponse refused(true);
    SessionResultResponse response(true);
    // The totals are read after the changes above, so the answer matches what is about to be
    // stored.
    response.totalCoins = user->wallet.softCurrency;
    response.totalGems = user->wallet.hardCurrency;
    response.numberOfCompletedLevels = user->lastUnlockedLevel;
    response.totalGrantedLootBoxes = inv.totalGrantedLootBoxes;
    response.lootBox = granted;
    response.dDPS = user->dynamicDPSMultiplier;
    response.currentLbCounter = inv.lootBoxCounter;
    response.preDesignedLbId = inv.preDesignedLootBoxId;
    const InventoryItem* star = inv.GetItem(InventoryItemType::Star);
    response.totalStars = star ? star->amount : 0;
    response.unlockedItem = unlockedItem;
    response.newTheme = newTheme;
    SaveThenAnswer(*user, callback, response, refused);
}

} // namespace BackendCore
