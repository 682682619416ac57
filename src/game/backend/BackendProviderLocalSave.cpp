// The local provider's storage, start-up, user data, hero selection and battle results.
#include "game/backend/BackendProviderLocalSave.h"

#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "game/backend/GameData.h"
#include "game/backend/SafeMath.h"
#include "game/backend/SaveFormat.h"
#include "game/backend/Uuid.h"

namespace BackendCore {

using engine::Log;

BackendProviderLocalSave::BackendProviderLocalSave(std::string saveKey, engine::SettingsStore* store,
                                                   std::shared_ptr<const IClock> clock)
    : _saveKey(std::move(saveKey)), _store(store ? store : &engine::SettingsStore::Main()),
      _clock(clock ? std::move(clock) : SystemClock::Shared()) {}

const GameDataScriptable& BackendProviderLocalSave::Config() const {
    if (const GameDataScriptable* cfg = GameData::Config()) return *cfg;
    // Without a configuration the rules still run, on the defaults of a new asset.
    static const GameDataScriptable defaults;
    static bool logged = false;
    if (!logged) Log::Error("E: No game data configuration, using defaults");
    logged = true;
    return defaults;
}

Ticks BackendProviderLocalSave::Now() const { return _clock->Now(); }

std::string BackendProviderLocalSave::BackupKey(int slot) const {
    return slot <= 1 ? _saveKey + "_BACKUP" : _saveKey + "_BACKUP_" + std::to_string(slot);
}

void BackendProviderLocalSave::Backup(const std::string& text) {
    constexpr int Slots = 9;
    for (int slot = 1; slot <= Slots; ++slot) {
        const std::string key = BackupKey(slot);
        if (!_store->HasKey(key)) {
            _store->SetString(key, text);
            Log::Warning("Kept the stored player record under " + key);
            return;
        }
        if (_store->GetString(key) == text) return;
    }
    // Every slot holds another text: the newest one replaces the last slot.
    _store->SetString(BackupKey(Slots), text);
    Log::Warning("Kept the stored player record under " + BackupKey(Slots) + " (all backup slots used)");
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
    for (std::size_t i = 0; i < inv.lootBoxes.size(); ++i) {
        LootBox& box = inv.lootBoxes[i];
        bool clash = box.uid.empty();
        for (std::size_t j = 0; j < i && !clash; ++j)
            clash = inv.lootBoxes[j].uid == box.uid;
        if (!clash) continue;
        box.uid.clear();
        box.uid = NewLootBox(box.data, user).uid;
        issues.Add("inventory.lootBoxes[" + std::to_string(i) +
                   "].uid: empty or used twice, a new one given");
    }
    if (inv.heroes.empty()) {
        issues.Add("inventory.heroes: empty, default heroes added");
        inv.heroes = cfg.defaultHeroes;
    }
    if (!inv.HasHero(inv.currentHeroId) && !inv.heroes.empty()) {
        issues.Add("inventory.currentHeroId: " + inv.currentHeroId + " not owned, " + inv.heroes.front() +
                   " selected");
        inv.currentHeroId = inv.heroes.front();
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
    const std::string text = _store->GetString(_saveKey);
    if (text.empty()) return out;
    SaveReadResult read = SaveFormat::Read(text);
    if (!read.user) {
        Backup(text);
        Log::Error("E: Stored player record under " + _saveKey + " is unreadable (" + read.error +
                   "); kept it under " + BackupKey());
        out.state = LoadState::Unreadable;
        return out;
    }
    Repair(*read.user, read.issues);
    if (!read.issues.Empty()) {
        out.repaired = true;
        Backup(text);
        Log::Error("E: Stored player record under " + _saveKey + " repaired: " + read.issues.Summary());
    }
    out.state = LoadState::Loaded;
    out.user = std::move(read.user);
    return out;
}

std::shared_ptr<User> BackendProviderLocalSave::LoadPlayerPrefsUser() { return Load().user; }

std::shared_ptr<User> BackendProviderLocalSave::LoadForRequest(const char* request) {
    Loaded loaded = Load();
    if (loaded.state == LoadState::Missing)
        Log::Error(std::string("E: No player record stored, ") + request + " refused");
    else if (loaded.state == LoadState::Unreadable)
        Log::Error(std::string("E: Player record unreadable, ") + request + " refused");
    return loaded.user;
}

void BackendProviderLocalSave::SavePlayerPrefs(const User& user) {
    _store->SetString(_saveKey, SaveFormat::Write(user));
    _store->Save();
}

float BackendProviderLocalSave::ModifyDPSMultiplier(float current, float toAdd) const {
    const auto range = Config().proceduralLevelConfig.dynamicDpsMultiplierRange;
    const float v = current + toAdd;
    if (v > range.y) return range.y;
    if (v < range.x) return range.x;
    return v;
}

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

std::shared_ptr<User> BackendProviderLocalSave::CreateNewPlayer() const {
    const GameDataScriptable& cfg = Config();
    auto user = std::make_shared<User>();
    user->lastUnlockedLevel = 0;
    user->wallet = Wallet(0, 0);
    user->userLives = LivesData{};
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

void BackendProviderLocalSave::InitializeRequest(Callback<InitializeResponse> callback) {
    Loaded loaded = Load();
    std::shared_ptr<User> user = loaded.user;
    if (!user) {
        // No record, or one that cannot be read (its text is kept under the backup key): a new player.
        user = CreateNewPlayer();
        SavePlayerPrefs(*user);
    } else if (user->isNew || loaded.repaired) {
        // A repaired record is written back too, so the repair is made once.
        user->isNew = false;
        SavePlayerPrefs(*user);
    }
    if (!callback) return;
    InitializeResponse response(true);
    response.serverTime = Now();
    response.user = user;
    callback(response);
}

void BackendProviderLocalSave::GetUserDataRequest(Callback<GetUserDataResponse> callback) {
    if (!callback) return;
    GetUserDataResponse response(true);
    response.user = LoadPlayerPrefsUser();
    callback(response);
}

void BackendProviderLocalSave::SelectHeroRequest(const std::string& heroID, Callback<BaseResponse> callback) {
    auto user = LoadForRequest("SelectHeroRequest");
    BaseResponse response(false);
    if (user && user->inventory.HasHero(heroID)) {
        user->inventory.currentHeroId = heroID;
        SavePlayerPrefs(*user);
        response.success = true;
    }
    if (callback) callback(response);
}

void BackendProviderLocalSave::PushSessionResult(const SessionResult& session,
                                                 Callback<SessionResultResponse> callback) {
    auto user = LoadForRequest("PushSessionResult");
    if (!user) {
        if (callback) callback(SessionResultResponse(false));
        return;
    }
    const GameDataScriptable& cfg = Config();
    const ProceduralLevelConfig& plc = cfg.proceduralLevelConfig;
    Inventory& inv = user->inventory;

    user->wallet.softCurrency =
        SaturatingAdd(user->wallet.softCurrency, static_cast<long long>(session.coins) + session.coinBonus);
    user->wallet.hardCurrency = SaturatingAdd(user->wallet.hardCurrency, session.gems);
    inv.recentlyUpgraded = false;

    std::optional<LootBox> granted;
    bool newTheme = false;
    InventoryItemType unlockedItem = InventoryItemType::None;
    if (session.levelComplete) {
        user->lastUnlockedLevel = SaturatingAdd(user->lastUnlockedLevel, 1);
        const std::int32_t level = user->lastUnlockedLevel;
        inv.lootBoxCounter = SaturatingAdd(inv.lootBoxCounter, 1);

        const float h = session.hpPercentLeft;
        std::int32_t stars = 0;
        float step = plc.dDpsLvlWin;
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

        if (const LootBoxData* next = cfg.GetPreDesignedLootBoxData(inv.preDesignedLootBoxId)) {
            if (inv.lootBoxCounter >= next->winsToUnlock) {
                granted = NewLootBox(*next, *user);
                inv.preDesignedLootBoxId = SaturatingAdd(inv.preDesignedLootBoxId, 1);
                inv.totalGrantedLootBoxes = SaturatingAdd(inv.totalGrantedLootBoxes, 1);
                inv.lootBoxCounter = 0;
            }
        } else if (inv.lootBoxCounter >= cfg.randomLootBoxRate) {
            if (const LootBoxData* random = cfg.GetRandomLootBoxData()) {
                granted = NewLootBox(*random, *user);
                inv.totalGrantedLootBoxes = SaturatingAdd(inv.totalGrantedLootBoxes, 1);
                inv.lootBoxCounter = 0;
            } else {
                Log::Error("E: No random loot boxes configured");
            }
        }
        if (granted) inv.lootBoxes.push_back(*granted);

        newTheme = cfg.changeThemeRate != 0 && level % cfg.changeThemeRate == 0;

        for (const auto& entry : cfg.unlockedOverTimeItems) {
            if (entry.unlockedAfterLevel != level) continue;
            if (!inv.GetItem(entry.itemType)) {
                inv.AddItem(entry.itemType, cfg.freeItemsGrantedOnUnlock, 0);
                unlockedItem = entry.itemType;
            }
            break;
        }
    } else {
        user->dynamicDPSMultiplier = ModifyDPSMultiplier(user->dynamicDPSMultiplier, plc.dDpsLvlLose);
    }
    SavePlayerPrefs(*user);

    if (!callback) return;
    SessionResultResponse response(true);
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
    callback(response);
}

std::optional<LootBox> BackendProviderLocalSave::GrantNextLootBox() {
    auto user = LoadForRequest("GrantNextLootBox");
    if (!user) return std::nullopt;
    const GameDataScriptable& cfg = Config();
    Inventory& inv = user->inventory;
    const LootBoxData* data = cfg.GetPreDesignedLootBoxData(inv.preDesignedLootBoxId);
    if (data)
        inv.preDesignedLootBoxId = SaturatingAdd(inv.preDesignedLootBoxId, 1);
    else
        data = cfg.GetRandomLootBoxData();
    if (!data) {
        Log::Error("E: No random loot boxes configured");
        return std::nullopt;
    }
    LootBox box = NewLootBox(*data, *user);
    inv.totalGrantedLootBoxes = SaturatingAdd(inv.totalGrantedLootBoxes, 1);
    inv.lootBoxes.push_back(box);
    SavePlayerPrefs(*user);
    return box;
}

} // namespace BackendCore
