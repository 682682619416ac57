// The sixteen enemy templates ("Enemy_<UnitType name>") and the two enemy arrow templates.
#pragma once

#include "content/enemies/EnemyArt.h"
#include "engine/util/Math.h"
#include "game/enemies/TargetArrowAttraction.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace content {

// A damage point of a template: where it sits and how it scales and holds arrows.
struct DamagePointSpec {
    float multiplier = 1.0f;
    TargetArrowAttraction attraction = TargetArrowAttraction::Normal;
};

// Everything that makes one unit type play and look the way it does.
struct EnemyTemplate {
    std::string unitType; // the UnitType name
    enemy_art::Look look;
    int initialHp = 20;
    int initialArmor = 0;
    engine::Vector2 coinDropRange{1, 3};
    float walkSpeed = 1.5f;
    float blowDamage = 4.0f;    // castle damage per blow (walkers, flyers once landed)
    float attackSeconds = 1.2f; // one swing: the blow rate
    float arrowDamage = 3.0f;   // archers
    float flyingSpeed = 2.0f, landingSpeed = 1.0f, fallingSpeed = 0.6f;
    DamagePointSpec head{2.0f}, body{1.0f}, legs{0.75f};
    float mass = 1.0f;
};

// The table of the sixteen unit types, in UnitType order.
const std::vector<EnemyTemplate>& EnemyTemplates();
// Builds the unit of a table entry (unparented, at the origin).
engine::GameObject* BuildEnemy(const EnemyTemplate& spec);

// Registers "Enemy_<UnitType name>" for every unit type and the arrows they shoot (idempotent).
void RegisterEnemyTemplates();

inline constexpr const char* kGoblinArrowTemplate = "EnemyArrow_Goblin";
inline constexpr const char* kSkeletonArrowTemplate = "EnemyArrow_Skeleton";

} // namespace content
