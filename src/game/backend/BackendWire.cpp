// Requests and answers as JSON. One field list per answer serves both directions.
#include "game/backend/BackendWire.h"

#include "game/backend/SaveFormat.h"
#include "game/backend/Uuid.h"

#include <array>
#include <cctype>
#include <cmath>
#include <limits>

namespace BackendCore::wire {

using engine::Json;
namespace ej = engine::json;

namespace {

// The enum travels as its plain number under "type"; ReadItem reads the same three keys back, so a
// key changed here has to change there too.
Json ItemJson(const InventoryItem& item) {
    return Json{{"type", static_cast<std::int32_t>(item.type)}, {"level", item.level}, {"amount", item.amount}};
}
// A record without "type" gets -1, the same value as ItemMin, rather than turning into item type
// 0.
InventoryItem ReadItem(const Json& j) {
    InventoryItem item;
    item.type = static_cast<InventoryItemType>(ej::GetInt(j, "type", -1));
    item.level = ej::GetInt(j, "level");
    item.amount = ej::GetInt(j, "amount");
    return item;
}
// The braces fill Timer by position, end first and start second. Both values are plain 64-bit
// integers, so swapping them would still compile and quietly reverse the timer.
Timer ReadTimer(const Json& j) {
    return Timer{ej::GetInt64(j, "timerEnd"), ej::GetInt64(j, "timerStart")};
}
// Borrows the save format's field reader, so a box's contents look the same on the wire as in a
// save. The issues it collects stay in this function and are dropped with it.
LootBoxData ReadData(const Json& j) {
    ReadIssues issues;
    JsonFields f(j, "data", issues, false);
    return SaveFormat::ReadLootBoxData(f);
}
Json BoxJson(const LootBox& box) {
    return Json{{"uid", box.uid},
                {"data", SaveFormat::ToJson(box.data)},
                {"unlocked", box.unlocked},
                {"currentTimer", SaveFormat::ToJson(box.currentTimer)}};
}
// "data" and "currentTimer" are taken only when they are objects; otherwise the box keeps the
// defaults it was built with.
LootBox ReadBox(const Json& j) {
    LootBox box;
    box.uid = ej::GetString(j, "uid");
    if (const Json* d = ej::GetObject(j, "data")) box.data = ReadData(*d);
    box.unlocked = ej::GetBool(j, "unlocked");
    if (const Json* t = ej::GetObject(j, "currentTimer")) box.currentTimer = ReadTimer(*t);
    return box;
}

// Writes fields into a JSON object.
struct Writer {
    // Held by reference: the JSON object has to outlive the Writer, as the local in Write does.
    Json& j;
    // The overload is picked by the type of the field. Reader needs a matching one for each type,
    // and because it takes non-const references, a field type it does not list fails to compile
    // there instead of being converted.
    void operator()(const char* k, const std::int32_t& v) { j[k] = v; }
    void operator()(const char* k, const Ticks& v) { j[k] = v; }
    void operator()(const char* k, const float& v) { j[k] = ej::Float(v); }
    void operator()(const char* k, const bool& v) { j[k] = v; }
    void operator()(const char* k, const std::string& v) { j[k] = v; }
    void operator()(const char* k, const InventoryItemType& v) { j[k] = static_cast<std::int32_t>(v); }
    void operator()(const char* k, const Timer& v) { j[k] = SaveFormat::ToJson(v); }
    // An empty optional writes no key at all, not a null. Reader then finds no object and leaves
    // its own optional alone, so "not set" survives the round trip into a fresh record.
    void operator()(const char* k, const std::optional<Timer>& v) {
        if (v) j[k] = SaveFormat::ToJson(*v);
    }
    void operator()(const char* k, const std::optional<LootBox>& v) {
        if (v) j[k] = BoxJson(*v);
    }
    void operator()(const char* k, const std::optional<LootBoxData>& v) {
        if (v) j[k] = SaveFormat::ToJson(*v);
    }
    void operator()(const char* k, const std::optional<InventoryItem>& v) {
        if (v) j[k] = ItemJson(*v);
    }
    // A null user is left out in the same way as an empty optional; a present one is nested as an
    // object in the save format.
    void operator()(const char* k, const std::shared_ptr<User>& v) {
        if (v) j[k] = SaveFormat::ToJson(*v);
    }
};

// Reads the same fields back; what is missing keeps the record's default.
struct Reader {
    const Json& j;
    // The field's current value is handed over as the fallback, which is how a missing key keeps
    // the default.
    void operator()(const char* k, std::int32_t& v) { v = ej::GetInt(j, k, v); }
    void operator()(const char* k, Ticks& v) { v = ej::GetInt64(j, k, v); }
    void operator()(const char* k, float& v) { v = ej::GetFloat(j, k, v); }
    void operator()(const char* k, bool& v) { v = ej::GetBool(j, k, v); }
    void operator()(const char* k, std::string& v) { v = ej::GetString(j, k, v); }
    void operator()(const char* k, InventoryItemType& v) {
        v = static_cast<InventoryItemType>(ej::GetInt(j, k, static_cast<int>(v)));
    }
    void operator()(const char* k, Timer& v) {
        if (const Json* o = ej::GetObject(j, k)) v = ReadTimer(*o);
    }
    // Assigning the timer is what makes the optional hold a value; without an object under the key
    // it stays as it was.
    void operator()(const char* k, std::optional<Timer>& v) {
        if (const Json* o = ej::GetObject(j, k)) v = ReadTimer(*o);
    }
    void operator()(const char* k, std::optional<LootBox>& v) {
        if (const Json* o = ej::GetObject(j, k)) v = ReadBox(*o);
    }
    void operator()(const char* k, std::optional<LootBoxData>& v) {
        if (const Json* o = ej::GetObject(j, k)) v = ReadData(*o);
    }
    void operator()(const char* k, std::optional<InventoryItem>& v) {
        if (const Json* o = ej::GetObject(j, k)) v = ReadItem(*o);
    }
    // SaveFormat::Read works on text, so the nested object is dumped and parsed again. The pointer
    // is replaced by the user that was read; the User it pointed to before is not edited in place.
    void operator()(const char* k, std::shared_ptr<User>& v) {
        if (const Json* o = ej::GetObject(j, k)) v = SaveFormat::Read(o->dump()).user;
    }
};

// The outcome fields shared by all answers. Each Fields overload calls this first, so a field
// added here reaches every answer in both directions at once.
template <typename V> void Base(V& v, auto& r) {
    v("success", r.success);
    v("storeFailed", r.storeFailed);
    v("error", r.error);
}

// Fields is overloaded on the answer type, and V is either Writer or Reader: the same list of
// calls writes or reads depending on which is passed. This plain form answers both
// SelectHeroRequest and Debug_GrantHeroRequest.
template <typename V> void Fields(V& v, BaseResponse& r) { Base(v, r); }
template <typename V> void Fields(V& v, InitializeResponse& r) {
    Base(v, r);
    v("user", r.user);
    v("serverTime", r.serverTime);
}
template <typename V> void Fields(V& v, GetUserDataResponse& r) {
    Base(v, r);
    v("user", r.user);
}
// The quoted keys are the wire names. A member can be renamed freely, but if a key changes on one
// side only, the other side finds nothing under it and silently keeps its default.
template <typename V> void Fields(V& v, SessionResultResponse& r) {
    Base(v, r);
    v("totalCoins", r.totalCoins);
    v("totalGems", r.totalGems);
    v("numberOfCompletedLevels", r.numberOfCompletedLevels);
    v("totalGrantedLootBoxes", r.totalGrantedLootBoxes);
    v("lootBox", r.lootBox);
    v("dDPS", r.dDPS);
    v("currentLbCounter", r.currentLbCounter);
    v("preDesignedLbId", r.preDesignedLbId);
    v("totalStars", r.totalStars);
    v("unlockedItem", r.unlockedItem);
    v("newTheme", r.newTheme);
}
template <typename V> void Fields(V& v, UpgradeItemResponse& r) {
    Base(v, r);
    v("itemType", r.itemType);
    v("currentLevel", r.currentLevel);
    v("softCurrencyLeft", r.softCurrencyLeft);
    v("dDPS", r.dDPS);
}
template <typename V> void Fields(V& v, PurchaseItemResponse& r) {
    Base(v, r);
    v("itemType", r.itemType);
    v("softCurrency", r.softCurrency);
}
template <typename V> void Fields(V& v, ConsumeItemResponse& r) {
    Base(v, r);
    v("item", r.item);
}
template <typename V> void Fields(V& v, StartLootBoxTimerResponse& r) {
    Base(v, r);
    v("lootBoxUid", r.lootBoxUid);
    v("serverTime", r.serverTime);
    v("timer", r.timer);
}
template <typename V> void Fields(V& v, UnlockLootBoxImmediatelyResponse& r) {
    Base(v, r);
    v("lootBoxUid", r.lootBoxUid);
    v("hardCurrencyLeft", r.hardCurrencyLeft);
}
template <typename V> void Fields(V& v, ClaimLootBoxRewardResponse& r) {
    Base(v, r);
    v("uid", r.uid);
    v("rewardData", r.rewardData);
    v("totalCoins", r.totalCoins);
    v("totalGems", r.totalGems);
}
template <typename V> void Fields(V& v, ConsumeLiveResponse& r) {
    Base(v, r);
    v("serverTime", r.serverTime);
    v("lives", r.lives);
    v("totalLives", r.totalLives);
    v("liveTimer", r.liveTimer);
}
// Serves both RefillAllLives and RefillLivesForVideo, so a field added for one of them also shows
// up in the answer of the other.
template <typename V> void Fields(V& v, RefillLivesResponse& r) {
    Base(v, r);
    v("hardCurrency", r.hardCurrency);
    v("currentLives", r.currentLives);
    v("maxLives", r.maxLives);
    v("timer", r.timer);
}
template <typename V> void Fields(V& v, AddInventoryItemResponse& r) {
    Base(v, r);
    v("itemType", r.itemType);
    v("amount", r.amount);
    v("lvl", r.lvl);
}
template <typename V> void Fields(V& v, GetServerTimeResponse& r) {
    Base(v, r);
    v("serverTime", r.serverTime);
}
template <typename V> void Fields(V& v, PurchaseHeroResponse& r) {
    Base(v, r);
    v("heroId", r.heroId);
    v("currentGems", r.currentGems);
    v("currentCoins", r.currentCoins);
}
template <typename V> void Fields(V& v, ClaimRewardedVideoResponse& r) {
    Base(v, r);
    v("cooldownTimer", r.cooldownTimer);
    v("currentGems", r.currentGems);
}
template <typename V> void Fields(V& v, Debug_GrantLootBoxResponse& r) {
    Base(v, r);
    v("lootBox", r.lootBox);
}
template <typename V> void Fields(V& v, Debug_AddCurrenciesResponse& r) {
    Base(v, r);
    v("sc", r.sc);
    v("hc", r.hc);
}

// Fields takes a non-const record because Reader has to fill it. The const_cast is sound because
// Writer's operators take their values by const reference and only copy them into j.
template <typename R> Json Write(const R& r) {
    Json j = Json::object();
    Writer w{j};
    Fields(w, const_cast<R&>(r));
    return j;
}
// Anything but an object leaves r untouched, its success flag included, so the caller sees
// whatever the record held before. The Reader is a named local because Fields takes it by
// non-const reference.
template <typename R> void Read(const Json& j, R& r) {
    if (!j.is_object()) return;
    Reader rd{j};
    Fields(rd, r);
}

// Strict argument reads: present, of the type, inside the range.
bool Int(const Json& args, const char* key, std::int32_t min, std::int32_t max, std::int32_t& out,
         std::string* error) {
    const auto it = args.find(key);
    // Both signed and unsigned JSON integers pass here. A number written as 3.0 is a float to the
    // JSON library and is refused, even though its value is whole.
    if (it == args.end() || !it->is_number_integer()) {
        if (error) *error = std::string(key) + " must be a whole number";
        return false;
    }
    // Large unsigned values are caught before the signed conversion, which would wrap them:
    // 18446744073709551615 would become -1 and pass as an item type, since ItemMin is -1. The cast
    // of max relies on max not being negative, which holds for the limits used below (5, 1,000,000
    // and the largest 32-bit value).
    const bool huge = it->is_number_unsigned() && it->get<unsigned long long>() > static_cast<unsigned long long>(max);
    const long long v = huge ? 0 : it->get<long long>();
    if (huge || v < min || v > max) {
        if (error) *error = std::string(key) + " out of range";
        return false;
    }
    // The narrowing loses nothing, since v now lies between two 32-bit limits. On failure out is
    // never written.
    out = static_cast<std::int32_t>(v);
    return true;
}
bool Id(const Json& args, const char* key, std::string& out, std::string* error) {
    const auto it = args.find(key);
    if (it == args.end() || !it->is_string()) {
        if (error) *error = std::string(key) + " must be a text";
        return false;
    }
    // out is filled before the length and character checks, so after a false return it may hold
    // the refused text; callers must not use it then.
    out = it->get<std::string>();
    // The length is counted in bytes. The message spells out 64 by itself, so it has to be edited
    // along with MaxIdLength.
    if (out.empty() || out.size() > MaxIdLength) {
        if (error) *error = std::string(key) + " must be 1 to 64 characters";
        return false;
    }
    // Identifiers are plain: letters, digits, '-', '_' and '.'; anything else is not one of ours.
    for (unsigned char c : out) {
        // c is an unsigned char because std::isalnum is undefined for negative values, which a
        // plain char can give for bytes above 127.
        if (!(std::isalnum(c) || c == '-' || c == '_' || c == '.')) {
            if (error) *error = std::string(key) + " holds a character no identifier has";
            return false;
        }
    }
    return true;
}
// Refuses keys outside the list but does not notice missing ones; Int, Id and the callers' own
// lookups do that. An empty list therefore means "no arguments at all". args must already be known
// to be an object, since the loop asks for keys.
bool Only(const Json& args, std::initializer_list<const char*> keys, std::string* error) {
    for (auto it = args.begin(); it != args.end(); ++it) {
        bool known = false;
        for (const char* k : keys)
            known = known || it.key() == k;
        if (!known) {
            // The key comes from the request and can be any length, so only its first 32 bytes go
            // into the message.
            if (error) *error = "unknown field " + it.key().substr(0, 32);
            return false;
        }
    }
    return true;
}

// Both ends are inclusive, so -1 to 5 pass and 6 is refused before the provider is called. An item
// type numbered above 5 needs ItemMax raised first.
constexpr std::int32_t ItemMin = -1, ItemMax = 5;

// Wraps the JSON callback as the typed one a provider method expects. done is copied into the
// lambda, so it stays valid even if the provider answers after Call has returned.
template <typename R> Callback<R> Answer(const JsonAnswer& done) {
    return [done](const R& r) { done(Write(r), r.success); };
}

} // namespace

namespace {
// The size has to match the number of names: with too few, the rest would be empty views and
// IsOperation("") would be true. Each name also needs its branch in Call, or it is listed here and
// still ends as "unknown operation" there.
constexpr std::array<std::string_view, 20> Ops = {
    "InitializeRequest",   "SelectHeroRequest",          "GetUserDataRequest",          "PushSessionResult",
    "UpgradeInventoryItemRequest", "PurchaseInventoryItemRequest", "ConsumeInventoryItemRequest",
    "StartLootBoxTimer",   "UnlockLootBoxImmediately",  "ClaimLootBoxReward",          "ConsumeLive",
    "RefillAllLives",      "RefillLivesForVideo",        "AddInventoryItem",            "GetServerTime",
    "PurchaseHero",        "ClaimRewardedVideo",         "Debug_GrantHeroRequest",      "Debug_GrantNextLootBox",
    "Debug_AddCurrencies"};
} // namespace

// Exact, case-sensitive comparison; the list is short enough to walk through.
bool IsOperation(std::string_view op) {
    for (auto o : Ops)
        if (o == op) return true;
    return false;
}

// Only the two plain reads count as no change; InitializeRequest does count as one. An unknown
// name gives false, so false alone does not mean the operation is a known read.
bool Changes(std::string_view op) { return IsOperation(op) && op != "GetUserDataRequest" && op != "GetServerTime"; }

// All eight fields are required. They are stored one by one as they pass, so after a false return
// s may be partly filled and has to be thrown away.
bool ReadSession(const Json& j, SessionResult& s, std::string* error) {
    if (!j.is_object()) {
        if (error) *error = "session must be an object";
        return false;
    }
    if (!Only(j, {"levelComplete", "coins", "gems", "coinBonus", "killedEnemies", "hpPercentLeft",
                  "nextLootBoxGoal", "nextLootBoxValue"},
              error))
        return false;
    const auto lc = j.find("levelComplete");
    if (lc == j.end() || !lc->is_boolean()) {
        if (error) *error = "levelComplete must be true or false";
        return false;
    }
    s.levelComplete = lc->get<bool>();
    // The upper limit is just that of the type: the check keeps out negative counts and anything
    // above 2147483647.
    constexpr std::int32_t Big = std::numeric_limits<std::int32_t>::max();
    // The || chain stops at the first field that fails, so error names that one and the later
    // fields are not read.
    if (!Int(j, "coins", 0, Big, s.coins, error) || !Int(j, "gems", 0, Big, s.gems, error) ||
        !Int(j, "coinBonus", 0, Big, s.coinBonus, error) || !Int(j, "killedEnemies", 0, Big, s.killedEnemies, error) ||
        !Int(j, "nextLootBoxGoal", 0, Big, s.nextLootBoxGoal, error) ||
        !Int(j, "nextLootBoxValue", 0, Big, s.nextLootBoxValue, error))
        return false;
    const auto hp = j.find("hpPercentLeft");
    if (hp == j.end() || !hp->is_number()) {
        if (error) *error = "hpPercentLeft must be a number";
        return false;
    }
    // Whole numbers are welcome here: 1 is read as 1.0, full health.
    const double h = hp->get<double>();
    // The finite check is needed beside the range, because NaN compares false with both limits and
    // would slip through. The range is tested on the double, before it is narrowed to float.
    if (!std::isfinite(h) || h < 0.0 || h > 1.0) {
        if (error) *error = "hpPercentLeft out of range";
        return false;
    }
    s.hpPercentLeft = static_cast<float>(h);
    return true;
}

// Has to write exactly the keys ReadSession accepts: an extra one is refused there as an unknown
// field, and a missing one fails its own check.
Json ToJson(const SessionResult& s) {
    return Json{{"levelComplete", s.levelComplete},   {"coins", s.coins},
                {"gems", s.gems},                     {"coinBonus", s.coinBonus},
                {"killedEnemies", s.killedEnemies},   {"hpPercentLeft", ej::Float(s.hpPercentLeft)},
                {"nextLootBoxGoal", s.nextLootBoxGoal}, {"nextLootBoxValue", s.nextLootBoxValue}};
}

// Checks the arguments first and calls the provider last. True means the request was handed over,
// not that it was granted; that comes through done. On false the provider was not called, done
// never runs, and error, if given, says why.
bool Call(IBackendProvider& p, std::string_view op, const Json& args, JsonAnswer done, std::string* error) {
    if (!args.is_object()) {
        if (error) *error = "args must be an object";
        return false;
    }
    // Scratch values shared by the branches below; each branch that uses one fills it through Int
    // or Id first.
    std::int32_t n = 0;
    std::string id;
    if (op == "InitializeRequest" || op == "GetUserDataRequest" || op == "ConsumeLive" || op == "RefillAllLives" ||
        op == "RefillLivesForVideo" || op == "GetServerTime" || op == "ClaimRewardedVideo" ||
        op == "Debug_GrantNextLootBox") {
        // These operations take no arguments, so even one stray key refuses the call before any
        // provider method runs.
        if (!Only(args, {}, error)) return false;
        if (op == "InitializeRequest") p.InitializeRequest(Answer<InitializeResponse>(done));
        if (op == "GetUserDataRequest") p.GetUserDataRequest(Answer<GetUserDataResponse>(done));
        if (op == "ConsumeLive") p.ConsumeLive(Answer<ConsumeLiveResponse>(done));
        if (op == "RefillAllLives") p.RefillAllLives(Answer<RefillLivesResponse>(done));
        if (op == "RefillLivesForVideo") p.RefillLivesForVideo(Answer<RefillLivesResponse>(done));
        if (op == "GetServerTime") p.GetServerTime(Answer<GetServerTimeResponse>(done));
        if (op == "ClaimRewardedVideo") p.ClaimRewardedVideo(Answer<ClaimRewardedVideoResponse>(done));
        if (op == "Debug_GrantNextLootBox") p.Debug_GrantNextLootBox(Answer<Debug_GrantLootBoxResponse>(done));
        return true;
    }
    if (op == "UpgradeInventoryItemRequest" || op == "PurchaseInventoryItemRequest" ||
        op == "ConsumeInventoryItemRequest") {
        // Only runs before Int, so a misspelled key is reported as an unknown field rather than as
        // a missing type.
        if (!Only(args, {"type"}, error) || !Int(args, "type", ItemMin, ItemMax, n, error)) return false;
        if (op == "UpgradeInventoryItemRequest") p.UpgradeInventoryItemRequest(n, Answer<UpgradeItemResponse>(done));
        if (op == "PurchaseInventoryItemRequest")
            p.PurchaseInventoryItemRequest(n, Answer<PurchaseItemResponse>(done));
        if (op == "ConsumeInventoryItemRequest") p.ConsumeInventoryItemRequest(n, Answer<ConsumeItemResponse>(done));
        return true;
    }
    if (op == "AddInventoryItem") {
        // The key is "itemType" here, not "type" as in the three operations above, and the checked
        // number is cast to the enum because this provider method takes one.
        if (!Only(args, {"itemType"}, error) || !Int(args, "itemType", ItemMin, ItemMax, n, error)) return false;
        p.AddInventoryItem(static_cast<InventoryItemType>(n), Answer<AddInventoryItemResponse>(done));
        return true;
    }
    if (op == "StartLootBoxTimer" || op == "UnlockLootBoxImmediately" || op == "ClaimLootBoxReward") {
        if (!Only(args, {"lootBoxUid"}, error) || !Id(args, "lootBoxUid", id, error)) return false;
        if (op == "StartLootBoxTimer") p.StartLootBoxTimer(id, Answer<StartLootBoxTimerResponse>(done));
        if (op == "UnlockLootBoxImmediately")
            p.UnlockLootBoxImmediately(id, Answer<UnlockLootBoxImmediatelyResponse>(done));
        if (op == "ClaimLootBoxReward") p.ClaimLootBoxReward(id, Answer<ClaimLootBoxRewardResponse>(done));
        return true;
    }
    // The key is "heroID" for these two but "heroId" for PurchaseHero below. Keys are compared
    // case-sensitively, so the wrong spelling is refused as an unknown field.
    if (op == "SelectHeroRequest" || op == "Debug_GrantHeroRequest") {
        if (!Only(args, {"heroID"}, error) || !Id(args, "heroID", id, error)) return false;
        if (op == "SelectHeroRequest") p.SelectHeroRequest(id, Answer<BaseResponse>(done));
        if (op == "Debug_GrantHeroRequest") p.Debug_GrantHeroRequest(id, Answer<BaseResponse>(done));
        return true;
    }
    if (op == "PurchaseHero") {
        if (!Only(args, {"heroId"}, error) || !Id(args, "heroId", id, error)) return false;
        p.PurchaseHero(id, Answer<PurchaseHeroResponse>(done));
        return true;
    }
    if (op == "PushSessionResult") {
        SessionResult s;
        if (!Only(args, {"session", "lootBoxUid"}, error)) return false;
        // The box a device granted for this battle keeps its identifier when the server grants it.
        std::string uid;
        // Optional: without the key, uid stays empty and the empty string is what gets proposed
        // below.
        if (args.contains("lootBoxUid")) {
            if (!Id(args, "lootBoxUid", uid, error)) return false;
            // Stricter than Id alone: "box-1" passes the length and character checks but is no
            // version-4 identifier.
            if (!Uuid::IsV4(uid)) {
                if (error) *error = "lootBoxUid must be a version-4 identifier";
                return false;
            }
        }
        const auto it = args.find("session");
        if (it == args.end()) {
            if (error) *error = "session missing";
            return false;
        }
        if (!ReadSession(*it, s, error)) return false;
        // Proposed only after all checks have passed, so a refused request leaves no proposal
        // behind, and before the provider call, during which the box is made.
        Uuid::ProposeNext(uid);
        p.PushSessionResult(s, Answer<SessionResultResponse>(done));
        // Withdraws the proposal. A battle that grants no box would otherwise leave it waiting for
        // whatever asks for an identifier next.
        Uuid::ProposeNext("");
        return true;
    }
    if (op == "Debug_AddCurrencies") {
        std::int32_t hc = 0;
        // Both amounts are required and run from 0 to 1,000,000 inclusive, so this operation
        // cannot be used to take currency away.
        if (!Only(args, {"sc", "hc"}, error) || !Int(args, "sc", 0, 1'000'000, n, error) ||
            !Int(args, "hc", 0, 1'000'000, hc, error))
            return false;
        p.Debug_AddCurrencies(n, hc, Answer<Debug_AddCurrenciesResponse>(done));
        return true;
    }
    // Reached only when no branch matched, since each branch returns by itself.
    if (error) *error = "unknown operation";
    return false;
}

// Defines the public pair for one answer type on top of the file-local templates. These are
// ordinary functions, so callers can link to them without seeing Writer, Reader or Fields.
#define BACKENDCORE_WIRE(R)                                                                                    \
    Json ToJson(const R& r) { return Write(r); }                                                               \
    void FromJson(const Json& j, R& r) { Read(j, r); }
// A new answer type needs both a Fields overload above and a line here. The lines take no
// semicolon because each expands to complete function definitions.
BACKENDCORE_WIRE(BaseResponse)
BACKENDCORE_WIRE(InitializeResponse)
BACKENDCORE_WIRE(GetUserDataResponse)
BACKENDCORE_WIRE(SessionResultResponse)
BACKENDCORE_WIRE(UpgradeItemResponse)
BACKENDCORE_WIRE(PurchaseItemResponse)
BACKENDCORE_WIRE(ConsumeItemResponse)
BACKENDCORE_WIRE(StartLootBoxTimerResponse)
BACKENDCORE_WIRE(UnlockLootBoxImmediatelyResponse)
BACKENDCORE_WIRE(ClaimLootBoxRewardResponse)
BACKENDCORE_WIRE(ConsumeLiveResponse)
BACKENDCORE_WIRE(RefillLivesResponse)
BACKENDCORE_WIRE(AddInventoryItemResponse)
BACKENDCORE_WIRE(GetServerTimeResponse)
BACKENDCORE_WIRE(PurchaseHeroResponse)
BACKENDCORE_WIRE(ClaimRewardedVideoResponse)
BACKENDCORE_WIRE(Debug_GrantLootBoxResponse)
BACKENDCORE_WIRE(Debug_AddCurrenciesResponse)
#undef BACKENDCORE_WIRE

} // namespace BackendCore::wire
