// The progression configuration: item, hero and loot-box catalogues, level-generation tuning and the
// numbers behind lives, ads and rewards. Read-only at run time.
#pragma once

#include "engine/io/Json.h"
#include "engine/util/Math.h"
#include "game/backend/Curve.h"
#include "game/backend/InventoryItemType.h"
#include "game/backend/LootBox.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace BackendCore {

enum class HeroSkillType : std::int32_t {
    ExtraHp = 0,
    ExtraCoinBonus = 1,
    CriticalDamageChance = 2,
    ExtraDamage = 3,
    TripleArrowChance = 4,
};

enum class UnitType : std::int32_t {
    SkeletonWalk = 1,
    SkeletonFly = 2,
    SkeletonWalkArmor = 3,
    SkeletonFlyArmor = 4,
    SkeletonShieldWalk = 5,
    SkeletonArcher = 6,
    SkeletonArcherArmor = 7,
    SkeletonBoss = 8,
    GoblinWalk = 9,
    GoblinFly = 10,
    GoblinWalkArmor = 11,
    GoblinFlyArmor = 12,
    GoblinShieldWalk = 13,
    GoblinArcher = 14,
    GoblinArcherArmor = 15,
    GoblinBoss = 16,
};

enum class GameSceneType : std::int32_t { Night_01 = 0, Day_01 = 1, Night_02 = 2 };

std::string ToString(HeroSkillType type);
std::string ToString(UnitType type);

struct UpgradableProperty {
    std::string key;
    engine::Vector2 value{0.0f, 0.0f}; // x at level 0, y at the highest level

    // x + ((y - x) / totalLevels) * lvl in float32, not clamped; x when totalLevels is 0.
    float GetValue(int lvl, int totalLevels) const;
};

struct UpgradableItem {
    InventoryItemType type = InventoryItemType::None;
    std::vector<UpgradableProperty> properties;
    std::vector<std::int32_t> upgradePrices; // entry n: coins from level n to n + 1

    const UpgradableProperty* GetProperty(const std::string& key) const;
};

struct PurchasableItem {
    InventoryItemType type = InventoryItemType::None;
    std::int32_t price = 0;
};

struct PurchasableHero {
    std::string heroId;
    std::int32_t minLevel = 0;
    std::int32_t softPrice = 0;
    std::int32_t hardPrice = 0; // when positive, the price (softPrice is ignored)
};

struct HeroSkillData {
    HeroSkillType type = HeroSkillType::ExtraHp;
    std::int32_t value = 0; // percent
};

struct HeroData {
    std::string id;
    std::vector<HeroSkillData> skills;

    // Sum of the values of every skill of that type; 0 when the hero has none.
    std::int32_t GetSkillValue(HeroSkillType skill) const;
};

struct UnlockInventoryItemData {
    InventoryItemType itemType = InventoryItemType::None;
    std::int32_t unlockedAfterLevel = 0;
};

struct UnitUnlockData {
    UnitType unit = UnitType::SkeletonWalk;
    std::int32_t lvl = 0;
};

struct ProceduralLevelConfig {
    Curve playerMinimumDpsCurve;         // level index -> minimum target DPS
    Curve levelDurationCurve;            // level index -> number of waves
    Curve inLevelDpsMultiplierCurve;     // wave position 0..1 -> factor on the target
    Curve inBossLevelDpsMultiplierCurve; // the same for boss levels
    engine::Vector2 dynamicDpsMultiplierRange{0.8f, 1.2f};
    float dDpsLvlWin3Stars = 0.0f;
    float dDpsLvlWin = 0.0f;
    float dDpsLvlLose = 0.0f;
    float dDpsUpgrade = 0.0f;
    engine::Vector2 waveBreakAfter{0.0f, 0.0f};
    engine::Vector2 waveBreakDuration{0.0f, 0.0f};
};

class GameDataScriptable {
  public:
    std::vector<std::string> defaultHeroes;
    std::vector<UpgradableItem> upgradableItems;
    std::vector<PurchasableItem> purchasableItems;
    std::vector<UnlockInventoryItemData> unlockedOverTimeItems;
    std::vector<HeroData> heroes;
    std::vector<PurchasableHero> purchasableHeroes;
    std::vector<LootBoxData> preDesignedLootBoxes;
    std::vector<LootBoxData> randomLootBoxes;
    ProceduralLevelConfig proceduralLevelConfig;
    std::vector<UnitUnlockData> unitUnlockData;
    std::int32_t randomLootBoxRate = 7;
    std::int32_t changeThemeRate = 10;
    std::int32_t liveRefillTimeInSeconds = 60;
    std::int32_t refillAllLivesCost = 10;
    std::int32_t numberOfLivesForAd = 2;
    std::int32_t liveFreeLevels = 3;
    std::int32_t freeItemsGrantedOnUnlock = 4;
    std::int32_t chanceToGetCollectible = 10;
    std::int32_t adFreeLevels = 5;
    std::int32_t rewardedAdGems = 5;
    std::int32_t rewardedAdCooldownMinutes = 1;

    // Lookups return the first matching entry or nullptr (the loader reports duplicates).
    const UpgradableItem* GetUpgradableItemData(InventoryItemType type) const;
    const PurchasableItem* GetPurchasableItemData(InventoryItemType type) const;
    // Logs "Cant find hero with id: <id>" when there is none.
    const HeroData* GetHeroDataById(const std::string& id) const;
    // Without logging.
    const HeroData* FindHero(const std::string& id) const;
    // nullptr when index is outside the list.
    const LootBoxData* GetPreDesignedLootBoxData(int index) const;
    // A uniform pick through engine::Random; nullptr when the list is empty.
    const LootBoxData* GetRandomLootBoxData() const;
    // ceil(minutesLeft / 5), at least 2.
    std::int32_t GetUnlockNowCost(float minutesLeft) const;

    // Reads the configuration; logs an error for every value it could not take and for every broken
    // rule (duplicate keys, an empty random loot-box list, ...). Never fails on an object.
    static std::shared_ptr<GameDataScriptable> FromJson(const engine::Json& json);
    // Loads a resource such as "Scriptables/GameDataConfig"; nullptr (and an error) when it is missing
    // or not a JSON object.
    static std::shared_ptr<GameDataScriptable> Load(const std::string& resourcePath);
    // The rules a working configuration keeps; one line per broken rule.
    std::vector<std::string> Validate() const;
};

} // namespace BackendCore
