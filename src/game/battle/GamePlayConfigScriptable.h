// The in-battle configuration: templates, names and icons of the game's identifiers, and the
// fall-damage tuning. Templates are named and resolved from the engine's template registry.
#pragma once

#include "engine/core/Prefab.h"
#include "game/backend/GameDataScriptable.h"
#include "game/backend/InventoryItemType.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What an enemy template tells without being built: its hit points and armour.
struct EnemyTemplateInfo {
    int initialHp = 0;
    int initialArmor = 0;
    int InitialTotalHp() const { return initialArmor + initialHp; }
};

struct ItemInGameData {
    BackendCore::InventoryItemType itemType = BackendCore::InventoryItemType::None;
    std::string displayName;
    std::string description;
    std::string prefab;   // template name (weapons and thrown power-ups)
    std::string mainIcon; // icon name the interface draws
    const engine::Prefab* Prefab() const;
};

struct HeroInGameData {
    std::string heroId;
    std::string heroDisplayName;
    std::string icon;
};

struct CollectibleInGameData {
    BackendCore::InventoryItemType type = BackendCore::InventoryItemType::None;
    std::string prefab;
    const engine::Prefab* Prefab() const;
};

struct UnitData {
    BackendCore::UnitType type = BackendCore::UnitType::SkeletonWalk;
    std::string enemy;
    const engine::Prefab* Enemy() const;
    // Hit points of the template (armour included); 0 when the template is missing.
    int InitialTotalHp() const;
};

struct UiHeroSkillIconData {
    BackendCore::HeroSkillType type = BackendCore::HeroSkillType::ExtraHp;
    std::string prefab;
};

class GamePlayConfigScriptable {
public:
    std::vector<ItemInGameData> inGameItemData;
    std::vector<UnitData> enemyPrefabs;
    std::vector<UiHeroSkillIconData> skillIcons;
    std::vector<HeroInGameData> heroInGameData;
    std::vector<CollectibleInGameData> collectibleData;
    float fallOnOthersDamagePercent = 0.25f;
    float hitGroundDamagePercent = 0.5f;
    std::int32_t fallOnOthersStunTime = 3;
    std::int32_t hitGroundStunTime = 3;

    const ItemInGameData* GetInGameItemData(BackendCore::InventoryItemType type) const;
    const HeroInGameData* GetInGameHeroData(const std::string& heroId) const;
    // nullptr when no entry has that unit type value.
    const engine::Prefab* GetEnemyPrefab(int typeId) const;
    const UiHeroSkillIconData* GetSkillIcon(BackendCore::HeroSkillType type) const;

    // Reads the asset's JSON form; nothing (and a log line) when the text is not one. Unknown
    // members are ignored, missing ones keep their defaults.
    static std::optional<GamePlayConfigScriptable> FromJson(const std::string& text);
    // Loads a resource path such as "Scriptables/GamePlayConfig".
    static std::shared_ptr<const GamePlayConfigScriptable> Load(const std::string& resourcePath);
};
