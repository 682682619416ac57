// Writing and reading the stored player record. Reading is lenient but never silent: every value it
// could not take as stored is noted, so the caller can keep the original text before overwriting it.
#include "game/backend/SaveFormat.h"

#include <limits>
#include <unordered_set>

namespace BackendCore {

using engine::Json;
namespace ej = engine::json;

namespace {
// Turns a player record into JSON text and back. Writing builds one tree from the nested ToJson
// overloads and dumps it; reading parses the text, then hands the top-level object down through
// one helper per section, all of them adding to a single list of issues. Only text that does not
// parse or is not an object makes a read fail; other damage costs a value or a list entry and
// leaves a note. Key names are spelled out in the writer, in the reader and in the NoteUnknownKeys
// lists, so a new field has to be added to all three.
constexpr std::int32_t IntMax = std::numeric_limits<std::int32_t>::max();

Json ItemToJson(const InventoryItem& item) {
    Json j = Json::object();
    // Stored as the enum's number, so renumbering InventoryItemType would change the meaning of
    // records already saved.
    j["type"] = static_cast<std::int32_t>(item.type);
    j["level"] = item.level;
    j["amount"] = item.amount;
    return j;
}

// A missing type falls back to -1, which is None. The cast accepts numbers without a member too,
// so a caller that needs a real item has to check the result, as ReadItems does with OwnableItem.
InventoryItemType ReadItemType(JsonFields& f, std::string_view key) {
    return static_cast<InventoryItemType>(f.Int(key, -1));
}

// The items a player can own; anything else in the list is not this game's.
bool OwnableItem(InventoryItemType type) {
    const auto v = static_cast<std::int32_t>(type);
    // Relies on the ownable types being the unbroken run 0 to 5: None (-1) and 6 are both refused.
    // A type added after PowerUpFreeze would be dropped from every loaded record until this upper
    // bound moves with it.
    return v >= static_cast<std::int32_t>(InventoryItemType::WeaponPrimary) &&
           v <= static_cast<std::int32_t>(InventoryItemType::PowerUpFreeze);
}

// Works on any object that holds a timer, because the parent supplies both the full path for notes
// and the issue list. A member that is missing or not an object gives a default Timer.
Timer ReadTimer(JsonFields& parent, std::string_view key) {
    Timer t;
    const Json* obj = parent.Object(key);
    if (!obj) return t;
    JsonFields f(*obj, parent.Path(key), parent.Issues(), true);
    t.timerEnd = f.Time("timerEnd");
    t.timerStart = f.Time("timerStart");
    f.NoteUnknownKeys({"timerEnd", "timerStart"});
    return t;
}

// Without a usable wallet object the balances stay as User set them up. Inside one, each balance
// is read separately, so one bad value does not cost the other.
void ReadWallet(JsonFields& parent, Wallet& w) {
    const Json* obj = parent.Object("wallet");
    if (!obj) return;
    JsonFields f(*obj, "wallet", parent.Issues(), true);
    w.softCurrency = f.Int("softCurrency", 0, 0, IntMax);
    w.hardCurrency = f.Int("hardCurrency", 0, 0, IntMax);
    f.NoteUnknownKeys({"softCurrency", "hardCurrency"});
}

// Keeps the stored order and drops an entry that is not an object, has a type outside the ownable
// range or repeats a type. The path in each note counts from zero, so the second entry is
// inventory.items[1].
void ReadItems(JsonFields& parent, Inventory& inv) {
    const Json* list = parent.Array("items");
    if (!list) return;
    std::unordered_set<std::int32_t> seen;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string path = "inventory.items[" + std::to_string(i) + "]";
        const Json& e = (*list)[i];
        if (!e.is_object()) {
            parent.Issues().Add(path + ": not an object, left out");
            continue;
        }
        JsonFields f(e, path, parent.Issues(), true);
        InventoryItem item;
        item.type = ReadItemType(f, "type");
        item.level = f.Int("level", 0, 0, IntMax);
        item.amount = f.Int("amount", 0, 0, IntMax);
        // Runs before the checks that may skip the entry, so unexpected keys are noted even for an
        // item that is left out.
        f.NoteUnknownKeys({"type", "level", "amount"});
        if (!OwnableItem(item.type)) {
            parent.Issues().Add(path + ": unknown type " +
                                std::to_string(static_cast<std::int32_t>(item.type)) + ", left out");
            continue;
        }
        // insert reports false for a type already seen, so the first item of a type wins: of two
        // type 4 entries with amounts 3 and 9, the one with 3 stays. This keeps one item per type,
        // which lookups by type through GetItem count on.
        if (!seen.insert(static_cast<std::int32_t>(item.type)).second) {
            parent.Issues().Add(path + ": second item of type " + ToString(item.type) + ", left out");
            continue;
        }
        inv.items.push_back(item);
    }
}

// Each element that is an object becomes a box, in stored order; a damaged field inside it falls
// back on its own instead of costing the player the box.
void ReadLootBoxes(JsonFields& parent, Inventory& inv) {
    const Json* list = parent.Array("lootBoxes");
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string path = "inventory.lootBoxes[" + std::to_string(i) + "]";
        const Json& e = (*list)[i];
        if (!e.is_object()) {
            parent.Issues().Add(path + ": not an object, left out");
            continue;
        }
        JsonFields f(e, path, parent.Issues(), true);
        LootBox box;
        box.uid = f.String("uid");
        // A box without a usable data object is still kept, with the default LootBoxData: no
        // rewards and an unlock time of 0.
        if (const Json* data = f.Object("data")) {
            JsonFields df(*data, path + ".data", parent.Issues(), true);
            box.data = SaveFormat::ReadLootBoxData(df);
        }
        box.unlocked = f.Bool("unlocked", false);
        box.currentTimer = ReadTimer(f, "currentTimer");
        f.NoteUnknownKeys({"uid", "data", "unlocked", "currentTimer"});
        inv.lootBoxes.push_back(std::move(box));
    }
}

// Fills the inventory from its own object and passes that object's reader on, so the lists of
// items and boxes are looked up inside it and not at the top level.
void ReadInventory(JsonFields& parent, Inventory& inv) {
    const Json* obj = parent.Object("inventory");
    if (!obj) return;
    JsonFields f(*obj, "inventory", parent.Issues(), true);
    if (const Json* heroes = f.Array("heroes")) {
        std::unordered_set<std::string> seen;
        for (std::size_t i = 0; i < heroes->size(); ++i) {
            const std::string path = "inventory.heroes[" + std::to_string(i) + "]";
            // The type check has to come before get, which is only asked for a string here;
            // another kind of value is noted and skipped.
            if (!(*heroes)[i].is_string()) {
                f.Issues().Add(path + ": not a text, left out");
                continue;
            }
            std::string id = (*heroes)[i].get<std::string>();
            // The set takes a copy of the id, which leaves the original intact to be moved into
            // the inventory below. A repeated hero keeps its first position in the list.
            if (!seen.insert(id).second) {
                f.Issues().Add(path + ": listed twice, left out");
                continue;
            }
            inv.heroes.push_back(std::move(id));
        }
    }
    ReadItems(f, inv);
    ReadLootBoxes(f, inv);
    inv.preDesignedLootBoxId = f.Int("preDesignedLootBoxId", 0, 0, IntMax);
    inv.totalGrantedLootBoxes = f.Int("totalGrantedLootBoxes", 0, 0, IntMax);
    inv.lootBoxCounter = f.Int("lootBoxCounter", 0, 0, IntMax);
    inv.currentHeroId = f.String("currentHeroId");
    inv.recentlyUpgraded = f.Bool("recentlyUpgraded", false);
    f.NoteUnknownKeys({"heroes", "items", "lootBoxes", "preDesignedLootBoxId", "totalGrantedLootBoxes",
                       "lootBoxCounter", "currentHeroId", "recentlyUpgraded"});
}

void ReadLives(JsonFields& parent, LivesData& lives) {
    const Json* obj = parent.Object("userLives");
    if (!obj) return;
    JsonFields f(*obj, "userLives", parent.Issues(), true);
    // Nothing changes the maximum; a stored value outside a sane range is corruption.
    lives.max = f.Int("max", LivesData::DefaultMax);
    // A maximum outside 1 to 99 returns to the default and not to the nearest bound: 0 and 500
    // both become 6, while 1 and 99 are kept.
    if (lives.max < 1 || lives.max > 99) {
        f.Issues().Add("userLives.max: " + std::to_string(lives.max) + " out of range, read as 6");
        lives.max = LivesData::DefaultMax;
    }
    // Must follow the repair of max, which serves here as both the fallback and the upper bound.
    // With a stored max of 500, current is limited to 6, and a record without current starts with
    // full lives.
    lives.current = f.Int("current", lives.max, 0, lives.max);
    lives.timer = ReadTimer(f, "timer");
    f.NoteUnknownKeys({"max", "current", "timer"});
}
} // namespace

Json SaveFormat::ToJson(const Timer& timer) {
    Json j = Json::object();
    j["timerEnd"] = timer.timerEnd;
    j["timerStart"] = timer.timerStart;
    return j;
}

Json SaveFormat::ToJson(const LootBoxData& d) {
    Json j = Json::object();
    j["winsToUnlock"] = d.winsToUnlock;
    // Float fields go through ej::Float, here and for dynamicDPSMultiplier, while integers, texts
    // and flags are assigned directly.
    j["unlockTime"] = ej::Float(d.unlockTime);
    j["rewardCoins"] = d.rewardCoins;
    j["rewardGems"] = d.rewardGems;
    j["rewardHero"] = d.rewardHero;
    j["itemType"] = static_cast<std::int32_t>(d.itemType);
    j["itemAmount"] = d.itemAmount;
    return j;
}

// Writes every key even when its value is a default, because the reader treats a missing key as an
// issue; leaving one out would put a note on every later load. The finished sections are moved
// into the parent object, so they must not be used after that.
Json SaveFormat::ToJson(const User& u) {
    Json wallet = Json::object();
    wallet["softCurrency"] = u.wallet.softCurrency;
    wallet["hardCurrency"] = u.wallet.hardCurrency;

    const Inventory& inv = u.inventory;
    Json items = Json::array();
    for (const auto& item : inv.items)
        items.push_back(ItemToJson(item));
    Json boxes = Json::array();
    for (const auto& box : inv.lootBoxes) {
        Json b = Json::object();
        b["uid"] = box.uid;
        b["data"] = ToJson(box.data);
        b["unlocked"] = box.unlocked;
        b["currentTimer"] = ToJson(box.currentTimer);
        boxes.push_back(std::move(b));
    }
    Json inventory = Json::object();
    inventory["heroes"] = inv.heroes;
    inventory["items"] = std::move(items);
    inventory["lootBoxes"] = std::move(boxes);
    inventory["preDesignedLootBoxId"] = inv.preDesignedLootBoxId;
    inventory["totalGrantedLootBoxes"] = inv.totalGrantedLootBoxes;
    inventory["lootBoxCounter"] = inv.lootBoxCounter;
    inventory["currentHeroId"] = inv.currentHeroId;
    inventory["recentlyUpgraded"] = inv.recentlyUpgraded;

    Json lives = Json::object();
    lives["max"] = u.userLives.max;
    lives["current"] = u.userLives.current;
    lives["timer"] = ToJson(u.userLives.timer);

    Json j = Json::object();
    j["lastUnlockedLevel"] = u.lastUnlockedLevel;
    j["isNew"] = u.isNew;
    j["wallet"] = std::move(wallet);
    j["inventory"] = std::move(inventory);
    j["dynamicDPSMultiplier"] = ej::Float(u.dynamicDPSMultiplier);
    j["userLives"] = std::move(lives);
    j["rewardedVdoTimer"] = ToJson(u.rewardedVdoTimer);
    return j;
}

std::string SaveFormat::Write(const User& user) { return ej::Dump(ToJson(user), true); }

// The caller builds the JsonFields and so decides the path, the issue list and whether a missing
// key counts as an issue; ReadLootBoxes passes true for that.
LootBoxData SaveFormat::ReadLootBoxData(JsonFields& f) {
    LootBoxData d;
    d.winsToUnlock = f.Int("winsToUnlock", 0, 0, IntMax);
    // Ten years of minutes is far past any box; the bound keeps the timer arithmetic finite.
    d.unlockTime = f.Float("unlockTime", 0.0f, 0.0f, 5'256'000.0f);
    d.rewardCoins = f.Int("rewardCoins", 0, 0, IntMax);
    d.rewardGems = f.Int("rewardGems", 0, 0, IntMax);
    d.rewardHero = f.String("rewardHero");
    // Kept as read, without the ownable check that list items get, since None is a valid value
    // here for a box that holds no item.
    d.itemType = ReadItemType(f, "itemType");
    d.itemAmount = f.Int("itemAmount", 0, 0, IntMax);
    f.NoteUnknownKeys(
        {"winsToUnlock", "unlockTime", "rewardCoins", "rewardGems", "rewardHero", "itemType", "itemAmount"});
    return d;
}

// A result with a user may still carry issues, so a caller has to look at both: error tells that
// nothing could be read, issues that the record differs from the stored text.
SaveReadResult SaveFormat::Read(std::string_view text) {
    SaveReadResult result;
    std::string parseError;
    std::vector<std::string> duplicates;
    // Repeated keys are collected during parsing because the parsed object holds a single value
    // per key and can no longer show them.
    auto parsed = ej::Parse(text, &parseError, &duplicates);
    if (!parsed) {
        result.error = parseError;
        return result;
    }
    if (!parsed->is_object()) {
        result.error = "not a JSON object";
        return result;
    }
    auto user = std::make_shared<User>();
    // The last of two values wins; the text with both is kept by the caller before it is rewritten.
    for (const auto& key : duplicates)
        result.issues.Add(key + ": given twice, the last one read");
    JsonFields f(*parsed, "", result.issues, true);
    user->lastUnlockedLevel = f.Int("lastUnlockedLevel", 0, 0, IntMax);
    // The fallback is false, so a record that lacks this key is treated as belonging to an
    // existing player.
    user->isNew = f.Bool("isNew", false);
    ReadWallet(f, user->wallet);
    ReadInventory(f, user->inventory);
    user->dynamicDPSMultiplier = f.Float("dynamicDPSMultiplier", 0.95f);
    ReadLives(f, user->userLives);
    user->rewardedVdoTimer = ReadTimer(f, "rewardedVdoTimer");
    f.NoteUnknownKeys({"lastUnlockedLevel", "isNew", "wallet", "inventory", "dynamicDPSMultiplier",
                       "userLives", "rewardedVdoTimer"});
    // Handed over only once all sections are read; the early returns above leave result.user
    // unset.
    result.user = std::move(user);
    return result;
}

} // namespace BackendCore
