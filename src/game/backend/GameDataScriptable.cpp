// Lookups and rules of the progression configuration.
#include "game/backend/GameDataScriptable.h"

#include "engine/io/Log.h"
#include "engine/util/Random.h"
#include "game/backend/SafeMath.h"

#include <cmath>

namespace BackendCore {

// Answers questions about the progression configuration: names for log lines, property values by
// level, lookups by type or id, and the price of opening a box early. The lookups scan in order
// and return the first match, or nullptr when there is none. Returned pointers lead into the
// configuration's own lists, so they hold only while it lives unchanged.
std::string ToString(HeroSkillType type) {
    switch (type) {
    case HeroSkillType::ExtraHp:
        return "ExtraHp";
    case HeroSkillType::ExtraCoinBonus:
        return "ExtraCoinBonus";
    case HeroSkillType::CriticalDamageChance:
        return "CriticalDamageChance";
    case HeroSkillType::ExtraDamage:
        return "ExtraDamage";
    case HeroSkillType::TripleArrowChance:
        return "TripleArrowChance";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

std::string ToString(UnitType type) {
    static const char* const names[] = {
        "SkeletonWalk",       "SkeletonFly",    "SkeletonWalkArmor",   "SkeletonFlyArmor",
        "SkeletonShieldWalk", "SkeletonArcher", "SkeletonArcherArmor", "SkeletonBoss",
        "GoblinWalk",         "GoblinFly",      "GoblinWalkArmor",     "GoblinFlyArmor",
        "GoblinShieldWalk",   "GoblinArcher",   "GoblinArcherArmor",   "GoblinBoss"};
    const auto v = static_cast<std::int32_t>(type);
    // Unit values start at 1, so 1 reads names[0], "SkeletonWalk"; values outside 1 to 16 are
    // written as numbers.
    return v >= 1 && v <= 16 ? names[v - 1] : std::to_string(v);
}

// A straight line from value.x at level 0 to value.y at totalLevels. From 10 to 30 over 4 levels
// the step is 5, so level 2 gives 20. The level is not clamped: level 5 gives 35.
float UpgradableProperty::GetValue(int lvl, int totalLevels) const {
    if (totalLevels == 0) return value.x;
    const float step = (value.y - value.x) / static_cast<float>(totalLevels);
    return value.x + step * static_cast<float>(lvl);
}

const UpgradableProperty* UpgradableItem::GetProperty(const std::string& key) const {
    for (const auto& p : properties)
        if (p.key == key) return &p;
    return nullptr;
}

std::int32_t HeroData::GetSkillValue(HeroSkillType skill) const {
    // Summed in 64 bits and narrowed once at the end, so several large skills of one type cannot
    // overflow on the way.
    long long sum = 0;
    for (const auto& s : skills)
        if (s.type == skill) sum += s.value;
    return SaturateInt32(sum);
}

const UpgradableItem* GameDataScriptable::GetUpgradableItemData(InventoryItemType type) const {
    for (const auto& i : upgradableItems)
        if (i.type == type) return &i;
    return nullptr;
}

const PurchasableItem* GameDataScriptable::GetPurchasableItemData(InventoryItemType type) const {
    for (const auto& i : purchasableItems)
        if (i.type == type) return &i;
    return nullptr;
}

const HeroData* GameDataScriptable::FindHero(const std::string& id) const {
    for (const auto& h : heroes)
        if (h.id == id) return &h;
    return nullptr;
}

const HeroData* GameDataScriptable::GetHeroDataById(const std::string& id) const {
    const HeroData* hero = FindHero(id);
    if (!hero) engine::Log::Error("Cant find hero with id: " + id);
    return hero;
}

const LootBoxData* GameDataScriptable::GetPreDesignedLootBoxData(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= preDesignedLootBoxes.size()) return nullptr;
    return &preDesignedLootBoxes[static_cast<std::size_t>(index)];
}

const LootBoxData* GameDataScriptable::GetRandomLootBoxData() const {
    if (randomLootBoxes.empty()) return nullptr;
    // The index is used unchecked, so Range has to leave out its upper bound.
    const int index = engine::Random::Range(0, static_cast<int>(randomLootBoxes.size()));
    return &randomLootBoxes[static_cast<std::size_t>(index)];
}

std::int32_t GameDataScriptable::GetUnlockNowCost(float minutesLeft) const {
    // One gem per started five minutes, at least 2: 12 minutes give 2.4, rounded up to 3, while 3
    // minutes give 1 and cost 2.
    const float steps = std::ceil(minutesLeft / 5.0f);
    const std::int32_t cost = TruncToInt32(steps);
    return cost < 2 ? 2 : cost;
}

} // namespace BackendCore
