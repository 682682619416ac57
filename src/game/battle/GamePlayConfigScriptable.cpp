/*
 * Turns the gameplay configuration text into tables of items, enemies, skill icons, heroes and
 * collectibles, plus a few fall-damage and stun values. Load fetches the text and FromJson parses
 * it, with ReadList filling each table through a small reader for its entry type. One bad entry
 * costs only itself, while text that is not a JSON object yields no configuration. Prefabs are
 * stored by name and looked up on each request. The lookups by type or id scan their table from
 * the front, so the first of two duplicates wins.
 */
#include "game/battle/GamePlayConfigScriptable.h"

#include "engine/io/Json.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"

using engine::Json;
namespace json = engine::json;
using namespace BackendCore;

namespace {
// Enumerations are written by member name ("GoblinWalk") or by value.
template <typename E> std::optional<E> ReadEnum(const Json& v, int lo, int hi) {
    if (v.is_number_integer()) {
        const int i = json::AsInt(v);
        // The range is tested before the cast, so a number outside lo to hi never becomes an
        // enumeration value.
        if (i >= lo && i <= hi) return static_cast<E>(i);
        return std::nullopt;
    }
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        // A name is found by comparing it with the name of each value from lo to hi, in exact
        // case. A new enumeration member beyond hi therefore stays unreadable, by name or by
        // number, until the caller's bounds are widened.
        for (int i = lo; i <= hi; ++i)
            if (ToString(static_cast<E>(i)) == s) return static_cast<E>(i);
    }
    return std::nullopt;
}

template <typename E> std::optional<E> Member(const Json& obj, const char* key, int lo, int hi) {
    // Indexing a const JSON object with a key it lacks is not allowed, so contains has to come
    // first.
    if (!obj.is_object() || !obj.contains(key)) return std::nullopt;
    return ReadEnum<E>(obj[key], lo, hi);
}

template <typename T, typename F> void ReadList(const Json& root, const char* key, std::vector<T>& out, F read) {
    const Json* list = json::GetArray(root, key);
    // With no array under the key the table simply stays empty, and the rest of the configuration
    // is still read.
    if (!list) return;
    for (const Json& entry : *list) {
        if (auto item = read(entry)) {
            out.push_back(std::move(*item));
        } else {
            engine::Log::Error(std::string("GamePlayConfig: skipped an unreadable entry of ") + key);
        }
    }
}
} // namespace

// An empty name means the item has no prefab, so no lookup is made.
const engine::Prefab* ItemInGameData::Prefab() const { return prefab.empty() ? nullptr : engine::Prefabs::Find(prefab); }
const engine::Prefab* CollectibleInGameData::Prefab() const { return engine::Prefabs::Find(prefab); }
const engine::Prefab* UnitData::Enemy() const { return engine::Prefabs::Find(enemy); }

int UnitData::InitialTotalHp() const {
    const engine::Prefab* p = Enemy();
    // The hit points come from the template data attached to the enemy's prefab. If the prefab or
    // that data is missing the result is 0, which a caller cannot tell from a real total of 0.
    const EnemyTemplateInfo* info = p ? p->Data<EnemyTemplateInfo>() : nullptr;
    return info ? info->InitialTotalHp() : 0;
}

// The pointer leads into this object's own table, so it must not outlive the configuration.
const ItemInGameData* GamePlayConfigScriptable::GetInGameItemData(InventoryItemType type) const {
    for (const auto& d : inGameItemData)
        if (d.itemType == type) return &d;
    return nullptr;
}

const HeroInGameData* GamePlayConfigScriptable::GetInGameHeroData(const std::string& heroId) const {
    for (const auto& d : heroInGameData)
        if (d.heroId == heroId) return &d;
    return nullptr;
}

// Null means either that no entry has this type or that the entry's prefab name was not found. The
// id is compared as a number, so a value outside the enumeration just finds nothing.
const engine::Prefab* GamePlayConfigScriptable::GetEnemyPrefab(int typeId) const {
    for (const auto& d : enemyPrefabs)
        if (static_cast<int>(d.type) == typeId) return d.Enemy();
    return nullptr;
}

const UiHeroSkillIconData* GamePlayConfigScriptable::GetSkillIcon(HeroSkillType type) const {
    for (const auto& d : skillIcons)
        if (d.type == type) return &d;
    return nullptr;
}

std::optional<GamePlayConfigScriptable> GamePlayConfigScriptable::FromJson(const std::string& text) {
    auto root = json::Parse(text);
    if (!root || !root->is_object()) {
        engine::Log::Error("GamePlayConfig is not readable JSON");
        return std::nullopt;
    }
    GamePlayConfigScriptable c;
    ReadList(*root, "inGameItemData", c.inGameItemData, [](const Json& e) -> std::optional<ItemInGameData> {
        auto type = Member<InventoryItemType>(e, "itemType", 0, 5);
        if (!type) return std::nullopt;
        return ItemInGameData{*type, json::GetString(e, "displayName"), json::GetString(e, "description"),
                              json::GetString(e, "prefab"), json::GetString(e, "mainIcon")};
    });
    ReadList(*root, "enemyPrefabs", c.enemyPrefabs, [](const Json& e) -> std::optional<UnitData> {
        // The range starts at 1, so an entry with type 0 is logged and skipped.
        auto type = Member<UnitType>(e, "type", 1, 16);
        if (!type) return std::nullopt;
        return UnitData{*type, json::GetString(e, "enemy")};
    });
    ReadList(*root, "skillIcons", c.skillIcons, [](const Json& e) -> std::optional<UiHeroSkillIconData> {
        auto type = Member<HeroSkillType>(e, "type", 0, 4);
        if (!type) return std::nullopt;
        return UiHeroSkillIconData{*type, json::GetString(e, "prefab")};
    });
    ReadList(*root, "heroInGameData", c.heroInGameData, [](const Json& e) -> std::optional<HeroInGameData> {
        // Heroes are keyed by text, not by an enumeration, so being an object is all that is asked
        // of an entry here.
        if (!e.is_object()) return std::nullopt;
        return HeroInGameData{json::GetString(e, "heroId"), json::GetString(e, "heroDisplayName"),
                              json::GetString(e, "icon")};
    });
    ReadList(*root, "collectibleData", c.collectibleData, [](const Json& e) -> std::optional<CollectibleInGameData> {
        auto type = Member<InventoryItemType>(e, "type", 0, 5);
        if (!type) return std::nullopt;
        return CollectibleInGameData{*type, json::GetString(e, "prefab")};
    });
    // Each present value is passed as its own fallback, so a missing key keeps the default that
    // the new object started with.
    c.fallOnOthersDamagePercent = json::GetFloat(*root, "fallOnOthersDamagePercent", c.fallOnOthersDamagePercent);
    c.hitGroundDamagePercent = json::GetFloat(*root, "hitGroundDamagePercent", c.hitGroundDamagePercent);
    c.fallOnOthersStunTime = json::GetInt(*root, "fallOnOthersStunTime", c.fallOnOthersStunTime);
    c.hitGroundStunTime = json::GetInt(*root, "hitGroundStunTime", c.hitGroundStunTime);
    return c;
}

// Null covers both a missing resource and unreadable text. The result is shared and const, so its
// holders can read one copy but not change it.
std::shared_ptr<const GamePlayConfigScriptable> GamePlayConfigScriptable::Load(const std::string& resourcePath) {
    auto text = engine::Resources::LoadText(resourcePath);
    if (!text) return nullptr;
    auto config = FromJson(*text);
    if (!config) return nullptr;
    return std::make_shared<const GamePlayConfigScriptable>(std::move(*config));
}
