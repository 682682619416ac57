// Loading the progression configuration from its JSON asset, and the rules it must keep.
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "game/backend/GameDataScriptable.h"
#include "game/backend/JsonFields.h"
#include "game/backend/SaveFormat.h"

#include <algorithm>
#include <set>

namespace BackendCore {

using engine::Json;

namespace {
// Turns the JSON configuration asset into a GameDataScriptable and checks the result against the
// rules the game relies on. Load parses the text and hands an object to FromJson, which reads it
// section by section through a ConfigReader and JsonFields views. Those readers share one
// ReadIssues list, so a bad value is noted with its path and replaced by a fallback while reading
// goes on. FromJson then logs the noted problems, runs Validate on the filled object and logs its
// lines as well. Broken rules are reported but do not stop the configuration from being returned.
const char* const ItemNames[] = {"WeaponPrimary", "WeaponSecondary", "Castle",
                                 "Star",          "PowerUpDynamite", "PowerUpFreeze"};
// The position of a name is its enum value, here and in ItemNames, so a new name must go at the
// position its enumerator has. "ExtraDamage" stands at index 3 and HeroSkillType::ExtraDamage is
// 3.
const char* const SkillNames[] = {"ExtraHp", "ExtraCoinBonus", "CriticalDamageChance", "ExtraDamage",
                                  "TripleArrowChance"};

// Enumerations may be written as their member names (easier to author) or their values.
class ConfigReader {
  public:
    // Keeps a reference to the caller's list, so the list must be created before the reader and
    // outlive it.
    explicit ConfigReader(ReadIssues& issues) : _issues(issues) {}

    // Accepts a name or a number and falls back to None when the key is absent or the name is
    // unknown. "Castle" is found at index 2 and becomes the item type with value 2.
    InventoryItemType ItemType(const Json& obj, const std::string& path, std::string_view key) {
        // obj is const, so indexing cannot insert an absent key; contains has to be asked first.
        // The is_object test lets list entries of the wrong kind end up as "missing".
        const Json* m = obj.is_object() && obj.contains(key) ? &obj[std::string(key)] : nullptr;
        if (!m) {
            _issues.Add(path + "." + std::string(key) + ": missing");
            return InventoryItemType::None;
        }
        if (m->is_string()) {
            const std::string name = m->get<std::string>();
            // None has the value -1 and therefore no slot in ItemNames, so it is matched by hand
            // before the search.
            if (name == "None") return InventoryItemType::None;
            for (int i = 0; i < 6; ++i)
                if (name == ItemNames[i]) return static_cast<InventoryItemType>(i);
            _issues.Add(path + "." + std::string(key) + ": unknown item type " + name);
            return InventoryItemType::None;
        }
        // The fallback -1 is None and lies inside the accepted range -1 to 5, so it does not
        // trigger the unknown-type message below.
        const std::int32_t v = ReadInt(*m, path + "." + std::string(key), _issues, -1);
        if (v < -1 || v > 5)
            _issues.Add(path + "." + std::string(key) + ": unknown item type " + std::to_string(v));
        return static_cast<InventoryItemType>(v);
    }

    // Reads an enumeration whose values run without gaps from firstValue; names must hold count
    // entries in value order. With firstValue 1 and count 16, the name at index 8 gives 9, and the
    // numbers 1 to 16 are accepted. Anything else is noted and becomes firstValue, so callers can
    // cast the result without a range check of their own.
    std::int32_t EnumValue(const Json& obj, const std::string& path, std::string_view key,
                           const char* const* names, int count, int firstValue) {
        const Json* m = obj.is_object() && obj.contains(key) ? &obj[std::string(key)] : nullptr;
        const std::string where = path + "." + std::string(key);
        if (!m) {
            _issues.Add(where + ": missing");
            return firstValue;
        }
        if (m->is_string()) {
            const std::string name = m->get<std::string>();
            for (int i = 0; i < count; ++i)
                if (name == names[i]) return firstValue + i;
            _issues.Add(where + ": unknown name " + name);
            return firstValue;
        }
        const std::int32_t v = ReadInt(*m, where, _issues, firstValue);
        if (v < firstValue || v >= firstValue + count) {
            _issues.Add(where + ": unknown value " + std::to_string(v));
            return firstValue;
        }
        return v;
    }

    // The fallback works on two levels: an absent object gives the whole fallback, while inside an
    // object each component has its own. With the fallback (0.8, 1.2), an object holding only x =
    // 0.9 gives (0.9, 1.2).
    engine::Vector2 Pair(JsonFields& f, std::string_view key, engine::Vector2 fallback) {
        const Json* obj = f.Object(key);
        if (!obj) return fallback;
        JsonFields p(*obj, f.Path(key), _issues, true);
        engine::Vector2 v{p.Float("x", fallback.x), p.Float("y", fallback.y)};
        p.NoteUnknownKeys({"x", "y"});
        return v;
    }

    // Builds a curve in two passes: first the time and value points, from which Curve::Smooth
    // derives tangents, then any tangents written in the asset replace the derived ones. Without a
    // key list the curve is empty.
    Curve ReadCurve(JsonFields& f, std::string_view key) {
        const Json* obj = f.Object(key);
        if (!obj) return {};
        JsonFields c(*obj, f.Path(key), _issues, true);
        c.NoteUnknownKeys({"keys"});
        const Json* keys = c.Array("keys");
        if (!keys) return {};
        std::vector<std::pair<float, float>> points;
        // Runs parallel to points: entry n is the JSON object and path that point n came from. The
        // pointers refer into the caller's document, which stays alive during the call.
        std::vector<std::pair<const Json*, std::string>> raw;
        for (std::size_t i = 0; i < keys->size(); ++i) {
            const std::string path = c.Path("keys") + "[" + std::to_string(i) + "]";
            if (!(*keys)[i].is_object()) {
                _issues.Add(path + ": not an object, left out");
                // Skipping before either push keeps points and raw the same length. Later indices
                // may then differ from those in the asset, which is why the path is stored too.
                continue;
            }
            JsonFields k((*keys)[i], path, _issues, true);
            points.push_back({k.Float("time", 0.0f), k.Float("value", 0.0f)});
            raw.push_back({&(*keys)[i], path});
        }
        // Sort keys with their source so explicit tangents stay with their key.
        std::vector<std::size_t> order(points.size());
        // order maps a position in time order to a position in points. Times 5, 0, 2 give the
        // order 1, 2, 0, so curve key 0 takes its tangents from raw[1].
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // A stable sort keeps keys with equal times in asset order, so the match between keys and
        // sources stays predictable.
        std::stable_sort(order.begin(), order.end(),
                         [&](auto a, auto b) { return points[a].first < points[b].first; });
        // points is passed in asset order; the loop below relies on the curve's keys coming back
        // sorted by time, one for each point.
        Curve curve = Curve::Smooth(points);
        for (std::size_t i = 0; i < order.size(); ++i) {
            const Json& k = *raw[order[i]].first;
            JsonFields kf(k, raw[order[i]].second, _issues, false);
            // The derived tangent is the fallback, so a key may give one tangent explicitly and
            // leave the other smoothed.
            curve.keys[i].inTangent = kf.Float("inTangent", curve.keys[i].inTangent);
            curve.keys[i].outTangent = kf.Float("outTangent", curve.keys[i].outTangent);
            kf.NoteUnknownKeys({"time", "value", "inTangent", "outTangent"});
        }
        return curve;
    }

    // Calls readOne for each array element and keeps whatever it returns, even a default made from
    // a bad entry. Output index n therefore matches asset index n, which matters for lists where
    // position has a meaning, such as upgradePrices. An absent list gives an empty vector.
    template <typename T, typename Fn> std::vector<T> List(JsonFields& f, std::string_view key, Fn readOne) {
        std::vector<T> out;
        const Json* list = f.Array(key);
        if (!list) return out;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string path = f.Path(key) + "[" + std::to_string(i) + "]";
            out.push_back(readOne((*list)[i], path));
        }
        return out;
    }

    // A list of objects that each pair an item type with one whole number (a price, a level).
    template <typename T>
    std::vector<T> ItemsWithNumber(JsonFields& f, std::string_view key, std::string_view typeKey,
                                   InventoryItemType T::*type, std::string_view numberKey,
                                   std::int32_t T::*number) {
        // The pointers to members choose the fields to fill, so one routine serves structs whose
        // fields are named differently.
        return List<T>(f, key, [&](const Json& e, const std::string& path) {
            T item;
            JsonFields g(e, path, _issues, true);
            item.*type = ItemType(e, path, typeKey);
            item.*number = g.Int(numberKey, 0);
            g.NoteUnknownKeys({typeKey, numberKey});
            return item;
        });
    }

    // Reuses the save-file reader for boxes in the asset, after bringing the item type into the
    // numeric form.
    LootBoxData LootBox(const Json& e, const std::string& path) {
        // Must come before the lookup and assignment by key below, which need an object.
        if (!e.is_object()) {
            _issues.Add(path + ": not an object");
            return {};
        }
        // Item types may be names here too; read a copy with the name turned into its value.
        Json copy = e;
        // Converted only when present, so a box without an item type is not noted as missing here.
        // "PowerUpFreeze" is rewritten as 5.
        if (copy.contains("itemType"))
            copy["itemType"] = static_cast<std::int32_t>(ItemType(e, path, "itemType"));
        JsonFields f(copy, path, _issues, false);
        return SaveFormat::ReadLootBoxData(f);
    }

    ReadIssues& Issues() { return _issues; }

  private:
    // Not owned; FromJson holds the list as a local variable.
    ReadIssues& _issues;
};
} // namespace

// Starts from an object with the defaults of the header, fills it field by field and returns it
// whatever problems were found.
std::shared_ptr<GameDataScriptable> GameDataScriptable::FromJson(const Json& json) {
    auto cfg = std::make_shared<GameDataScriptable>();
    // Declared before the readers because they and the lambdas below all refer to it; its content
    // is logged only after the last field is read.
    ReadIssues issues;
    ConfigReader r(issues);
    JsonFields f(json, "", issues, false);

    cfg->defaultHeroes = r.List<std::string>(f, "defaultHeroes", [&](const Json& e, const std::string& path) {
        return ReadString(e, path, issues);
    });
    cfg->upgradableItems =
        r.List<UpgradableItem>(f, "upgradableItems", [&](const Json& e, const std::string& path) {
            UpgradableItem item;
            // The early return leaves a None item without properties or prices in the list, so the
            // entries after it keep their index.
            if (!e.is_object()) {
                issues.Add(path + ": not an object");
                return item;
            }
            JsonFields g(e, path, issues, false);
            item.type = r.ItemType(e, path, "type");
            // The nested list is read through g, so its paths start with the path of the enclosing
            // item and a message points at the exact property.
            item.properties =
                r.List<UpgradableProperty>(g, "properties", [&](const Json& p, const std::string& pp) {
                    UpgradableProperty prop;
                    JsonFields h(p, pp, issues, true);
                    prop.key = h.String("key");
                    prop.value = r.Pair(h, "value", {0.0f, 0.0f});
                    h.NoteUnknownKeys({"key", "value"});
                    return prop;
                });
            // The position in this array is the level being left: entry 0 is the price from level
            // 0 to 1. A bad entry becomes 0 instead of being dropped, which would shift the later
            // prices down a level.
            item.upgradePrices =
                r.List<std::int32_t>(g, "upgradePrices", [&](const Json& p, const std::string& pp) {
                    return ReadInt(p, pp, issues, 0);
                });
            g.NoteUnknownKeys({"type", "properties", "upgradePrices"});
            return item;
        });
    cfg->purchasableItems = r.ItemsWithNumber(f, "purchasableItems", "type", &PurchasableItem::type, "price",
                                              &PurchasableItem::price);
    cfg->unlockedOverTimeItems =
        r.ItemsWithNumber(f, "unlockedOverTimeItems", "itemType", &UnlockInventoryItemData::itemType,
                          "unlockedAfterLevel", &UnlockInventoryItemData::unlockedAfterLevel);
    cfg->heroes = r.List<HeroData>(f, "heroes", [&](const Json& e, const std::string& path) {
        HeroData h;
        JsonFields g(e, path, issues, true);
        h.id = g.String("id");
        h.skills = r.List<HeroSkillData>(g, "skills", [&](const Json& s, const std::string& sp) {
            HeroSkillData skill;
            JsonFields k(s, sp, issues, true);
            // The 5 is the length of SkillNames and the 0 its first enum value; both must change
            // together with the table.
            skill.type = static_cast<HeroSkillType>(r.EnumValue(s, sp, "type", SkillNames, 5, 0));
            skill.value = k.Int("value", 0);
            k.NoteUnknownKeys({"type", "value"});
            return skill;
        });
        g.NoteUnknownKeys({"id", "skills"});
        return h;
    });
    cfg->purchasableHeroes =
        r.List<PurchasableHero>(f, "purchasableHeroes", [&](const Json& e, const std::string& path) {
            PurchasableHero h;
            JsonFields g(e, path, issues, true);
            h.heroId = g.String("heroId");
            h.minLevel = g.Int("minLevel", 0);
            h.softPrice = g.Int("softPrice", 0);
            h.hardPrice = g.Int("hardPrice", 0);
            g.NoteUnknownKeys({"heroId", "minLevel", "softPrice", "hardPrice"});
            return h;
        });
    auto lootBox = [&](const Json& e, const std::string& path) { return r.LootBox(e, path); };
    cfg->preDesignedLootBoxes = r.List<LootBoxData>(f, "preDesignedLootBoxes", lootBox);
    cfg->randomLootBoxes = r.List<LootBoxData>(f, "randomLootBoxes", lootBox);

    // Without this section the defaults stay: empty curves, a multiplier range of 0.8 to 1.2 and
    // zeros elsewhere.
    if (const Json* plc = f.Object("proceduralLevelConfig")) {
        ProceduralLevelConfig& p = cfg->proceduralLevelConfig;
        JsonFields g(*plc, "proceduralLevelConfig", issues, false);
        p.playerMinimumDpsCurve = r.ReadCurve(g, "playerMinimumDpsCurve");
        p.levelDurationCurve = r.ReadCurve(g, "levelDurationCurve");
        p.inLevelDpsMultiplierCurve = r.ReadCurve(g, "inLevelDpsMultiplierCurve");
        p.inBossLevelDpsMultiplierCurve = r.ReadCurve(g, "inBossLevelDpsMultiplierCurve");
        // The current value is passed as the fallback, so the defaults are written down only in
        // the struct.
        p.dynamicDpsMultiplierRange = r.Pair(g, "dynamicDpsMultiplierRange", p.dynamicDpsMultiplierRange);
        p.dDpsLvlWin3Stars = g.Float("dDpsLvlWin3Stars", p.dDpsLvlWin3Stars);
        p.dDpsLvlWin = g.Float("dDpsLvlWin", p.dDpsLvlWin);
        p.dDpsLvlLose = g.Float("dDpsLvlLose", p.dDpsLvlLose);
        p.dDpsUpgrade = g.Float("dDpsUpgrade", p.dDpsUpgrade);
        p.waveBreakAfter = r.Pair(g, "waveBreakAfter", p.waveBreakAfter);
        p.waveBreakDuration = r.Pair(g, "waveBreakDuration", p.waveBreakDuration);
        // Must name each key read from g above, or a valid field would be noted as unknown.
        g.NoteUnknownKeys({"playerMinimumDpsCurve", "levelDurationCurve", "inLevelDpsMultiplierCurve",
                           "inBossLevelDpsMultiplierCurve", "dynamicDpsMultiplierRange", "dDpsLvlWin3Stars",
                           "dDpsLvlWin", "dDpsLvlLose", "dDpsUpgrade", "waveBreakAfter",
                           "waveBreakDuration"});
    }
    // In UnitType order, but that enum starts at 1, so the value is the index plus one:
    // "SkeletonBoss" at index 7 is 8.
    static const char* const UnitNames[] = {
        "SkeletonWalk",       "SkeletonFly",    "SkeletonWalkArmor",   "SkeletonFlyArmor",
        "SkeletonShieldWalk", "SkeletonArcher", "SkeletonArcherArmor", "SkeletonBoss",
        "GoblinWalk",         "GoblinFly",      "GoblinWalkArmor",     "GoblinFlyArmor",
        "GoblinShieldWalk",   "GoblinArcher",   "GoblinArcherArmor",   "GoblinBoss"};
    cfg->unitUnlockData =
        r.List<UnitUnlockData>(f, "unitUnlockData", [&](const Json& e, const std::string& path) {
            UnitUnlockData u;
            JsonFields g(e, path, issues, true);
            // 16 is the length of UnitNames. An unreadable unit becomes 1, SkeletonWalk.
            u.unit = static_cast<UnitType>(r.EnumValue(e, path, "unit", UnitNames, 16, 1));
            u.lvl = g.Int("lvl", 0);
            g.NoteUnknownKeys({"unit", "lvl"});
            return u;
        });
    // Each number falls back to its member initializer, so an asset without randomLootBoxRate
    // keeps 7.
    cfg->randomLootBoxRate = f.Int("randomLootBoxRate", cfg->randomLootBoxRate);
    cfg->changeThemeRate = f.Int("changeThemeRate", cfg->changeThemeRate);
    cfg->liveRefillTimeInSeconds = f.Int("liveRefillTimeInSeconds", cfg->liveRefillTimeInSeconds);
    cfg->refillAllLivesCost = f.Int("refillAllLivesCost", cfg->refillAllLivesCost);
    cfg->numberOfLivesForAd = f.Int("numberOfLivesForAd", cfg->numberOfLivesForAd);
    cfg->liveFreeLevels = f.Int("liveFreeLevels", cfg->liveFreeLevels);
    cfg->freeItemsGrantedOnUnlock = f.Int("freeItemsGrantedOnUnlock", cfg->freeItemsGrantedOnUnlock);
    cfg->chanceToGetCollectible = f.Int("chanceToGetCollectible", cfg->chanceToGetCollectible);
    cfg->adFreeLevels = f.Int("adFreeLevels", cfg->adFreeLevels);
    cfg->rewardedAdGems = f.Int("rewardedAdGems", cfg->rewardedAdGems);
    cfg->rewardedAdCooldownMinutes = f.Int("rewardedAdCooldownMinutes", cfg->rewardedAdCooldownMinutes);
    // A field added to the reads above needs its key here as well.
    f.NoteUnknownKeys({"defaultHeroes",
                       "upgradableItems",
                       "purchasableItems",
                       "unlockedOverTimeItems",
                       "heroes",
                       "purchasableHeroes",
                       "preDesignedLootBoxes",
                       "randomLootBoxes",
                       "proceduralLevelConfig",
                       "unitUnlockData",
                       "randomLootBoxRate",
                       "changeThemeRate",
                       "liveRefillTimeInSeconds",
                       "refillAllLivesCost",
                       "numberOfLivesForAd",
                       "liveFreeLevels",
                       "freeItemsGrantedOnUnlock",
                       "chanceToGetCollectible",
                       "adFreeLevels",
                       "rewardedAdGems",
                       "rewardedAdCooldownMinutes"});

    for (const auto& line : issues.Kept())
        engine::Log::Error("GameDataConfig: " + line);
    // Kept may hold fewer lines than were counted: with 120 counted and 100 kept, the log ends
    // with "20 more problems". The comparison also keeps the subtraction from going below zero.
    if (issues.Count() > issues.Kept().size())
        engine::Log::Error("GameDataConfig: " + std::to_string(issues.Count() - issues.Kept().size()) +
                           " more problems");
    // Runs on the finished object, since rules such as a default hero being in heroes need several
    // sections at once.
    for (const auto& line : cfg->Validate())
        engine::Log::Error("GameDataConfig: " + line);
    return cfg;
}

std::shared_ptr<GameDataScriptable> GameDataScriptable::Load(const std::string& resourcePath) {
    auto text = engine::Resources::LoadText(resourcePath);
    if (!text) return nullptr;
    std::string error;
    auto json = engine::json::Parse(*text, &error);
    // The null test comes first so that a failed parse is never dereferenced. Text such as [1, 2]
    // parses but is refused here, with "wrong type" as the reason because error is set aside for
    // parse failures.
    if (!json || !json->is_object()) {
        engine::Log::Error("GameDataConfig: " + resourcePath + " is not a JSON object (" +
                           (json ? "wrong type" : error) + ")");
        return nullptr;
    }
    return FromJson(*json);
}

// Gathers every broken rule instead of stopping at the first, and changes nothing. An empty result
// means that all the checks below passed.
std::vector<std::string> GameDataScriptable::Validate() const {
    std::vector<std::string> out;
    auto itemName = [](InventoryItemType t) { return ToString(t); };
    if (defaultHeroes.empty()) out.push_back("defaultHeroes is empty");
    for (const auto& id : defaultHeroes)
        if (!FindHero(id)) out.push_back("default hero " + id + " is not in heroes");

    std::set<std::string> seen;
    // insert reports false in second when the id was already there, so three copies give two
    // lines. Lookups return the first match, so a later copy would go unnoticed in play.
    for (const auto& h : heroes)
        if (!seen.insert(h.id).second) out.push_back("hero " + h.id + " listed twice");

    // Pairs an item type with the property keys it must have. Keys are compared as exact strings,
    // so spelling and case count.
    struct Needed {
        InventoryItemType type;
        std::vector<const char*> keys;
    };
    const Needed needed[] = {{InventoryItemType::WeaponPrimary, {"Damage", "ReloadTime", "PushForce"}},
                             {InventoryItemType::WeaponSecondary, {"Damage", "ReloadTime", "PushForce"}},
                             {InventoryItemType::Castle, {"HP"}},
                             {InventoryItemType::PowerUpDynamite, {"Range", "Damage", "FxScale"}},
                             {InventoryItemType::PowerUpFreeze, {"Range", "Time", "FxScale"}}};
    for (const auto& n : needed) {
        const UpgradableItem* item = GetUpgradableItemData(n.type);
        if (!item) {
            out.push_back("no upgradable item " + itemName(n.type));
            // Without an entry there is nothing to search, so the one line about the item replaces
            // a line for each of its keys.
            continue;
        }
        for (const char* key : n.keys)
            if (!item->GetProperty(key))
                out.push_back("upgradable item " + itemName(n.type) + " has no " + key);
    }
    std::set<std::int32_t> types;
    for (const auto& i : upgradableItems) {
        if (!types.insert(static_cast<std::int32_t>(i.type)).second)
            out.push_back("upgradable item " + itemName(i.type) + " listed twice");
        // Created anew for each item: both weapons need a "Damage" property, and only a repeat
        // within one item is an error.
        std::set<std::string> keys;
        for (const auto& p : i.properties)
            if (!keys.insert(p.key).second)
                out.push_back("upgradable item " + itemName(i.type) + " has property " + p.key + " twice");
        // Zero passes here, unlike the price of a purchasable item, which must be above zero.
        for (auto price : i.upgradePrices)
            if (price < 0) out.push_back("upgradable item " + itemName(i.type) + " has a negative price");
    }
    // An item may be both upgradable and purchasable; without clearing, it would be reported as
    // listed twice.
    types.clear();
    for (const auto& i : purchasableItems) {
        if (!types.insert(static_cast<std::int32_t>(i.type)).second)
            out.push_back("purchasable item " + itemName(i.type) + " listed twice");
        if (i.price <= 0) out.push_back("purchasable item " + itemName(i.type) + " has no positive price");
    }
    std::set<std::int32_t> levels;
    for (const auto& u : unlockedOverTimeItems)
        if (!levels.insert(u.unlockedAfterLevel).second)
            out.push_back("two unlocked items after level " + std::to_string(u.unlockedAfterLevel));
    // Holds the ids from heroes until now. Purchasable heroes must be among those, so keeping them
    // would report each valid one as a duplicate.
    seen.clear();
    for (const auto& h : purchasableHeroes) {
        if (!seen.insert(h.heroId).second) out.push_back("purchasable hero " + h.heroId + " listed twice");
        if (!FindHero(h.heroId)) out.push_back("purchasable hero " + h.heroId + " is not in heroes");
        // One positive price is enough: hard 0 with soft 500 passes, while 0 and 0 is reported.
        if (h.hardPrice <= 0 && h.softPrice <= 0)
            out.push_back("purchasable hero " + h.heroId + " has no price");
    }
    // An empty rewardHero means the box names no hero, so it is skipped rather than looked up.
    auto checkBoxes = [&](const std::vector<LootBoxData>& list, const char* name) {
        for (const auto& b : list)
            if (!b.rewardHero.empty() && !FindHero(b.rewardHero))
                out.push_back(std::string(name) + " names unknown hero " + b.rewardHero);
    };
    checkBoxes(preDesignedLootBoxes, "preDesignedLootBoxes");
    checkBoxes(randomLootBoxes, "randomLootBoxes");
    // Only the random list must have entries, because a random pick from an empty one gives
    // nullptr.
    if (randomLootBoxes.empty()) out.push_back("randomLootBoxes is empty");

    // empty is tested first because front needs at least one element.
    if (unitUnlockData.empty() || unitUnlockData.front().lvl != 0)
        out.push_back("unitUnlockData must start with a unit at lvl 0");
    // Starts at 1 to compare with the previous entry; equal levels are fine. Levels 0, 3, 2, 1
    // give two lines, one for each drop.
    for (std::size_t i = 1; i < unitUnlockData.size(); ++i)
        if (unitUnlockData[i].lvl < unitUnlockData[i - 1].lvl)
            out.push_back("unitUnlockData is not sorted by lvl");
    const auto& p = proceduralLevelConfig;
    // Equal bounds pass and describe a fixed multiplier.
    if (p.dynamicDpsMultiplierRange.x > p.dynamicDpsMultiplierRange.y)
        out.push_back("dynamicDpsMultiplierRange x is above y");
    if (p.levelDurationCurve.keys.empty()) out.push_back("levelDurationCurve has no keys");
    if (liveRefillTimeInSeconds <= 0) out.push_back("liveRefillTimeInSeconds must be positive");
    return out;
}

} // namespace BackendCore
