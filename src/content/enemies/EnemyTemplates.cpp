// The sixteen unit types as a designer tuned them (the reasoning is in src/content/README.md), and
// their registration with the template registry.
#include "content/enemies/EnemyTemplates.h"

#include "content/Layers.h"
#include "content/Sorting.h"
#include "content/enemies/EnemyArt.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ShapeRenderer.h"
#include "game/battle/GamePlayConfigScriptable.h"
#include "game/enemies/EnemyArrow.h"

#include <memory>

using namespace engine;
using content::enemy_art::Family;
using content::enemy_art::Kind;
using content::enemy_art::Look;
using A = TargetArrowAttraction;

namespace content {

namespace {
// Fills in only what follows from the family, the armor flag and the boss flag; other fields keep
// the EnemyTemplate defaults until BuildTable overwrites some of them. A goblin that is no boss
// therefore keeps the default damage points: 2.0 for the head, 1.0 for the body and 0.75 for the
// legs, all with Normal attraction.
EnemyTemplate Make(const char* type, Family family, Kind kind, bool armored, bool boss) {
    EnemyTemplate t;
    t.unitType = type;
    t.look = Look{family, kind, armored, boss, 1.0f};
    if (boss) t.look.scale = family == Family::Goblin ? 2.1f : 1.8f;
    if (family == Family::Skeleton) {
        // Thin bones let arrows slip through the legs.
        t.head = {2.0f, A::Normal};
        t.body = {1.0f, A::Normal};
        t.legs = {0.5f, A::PreventAttraction};
    }
    // Must run after the skeleton block, because both write the same damage points and the later
    // one wins. A skeleton boss ends with legs at 0.75 and ForceAttraction, not at 0.5 and
    // PreventAttraction.
    if (boss) {
        // A boss soaks up every arrow: nothing passes through it.
        t.head = {1.5f, A::ForceAttraction};
        t.body = {1.0f, A::ForceAttraction};
        t.legs = {0.75f, A::ForceAttraction};
        // Six times the default mass of 1.0 that the other units keep.
        t.mass = 6.0f;
    }
    return t;
}

std::vector<EnemyTemplate> BuildTable() {
    std::vector<EnemyTemplate> v;
    // Stores the finished entry in the vector and returns a pointer to that stored copy, so a
    // caller can set the fields that only some kinds need. The pointer holds only until the next
    // add, since push_back may move the elements; that is why each use stays inside its own block
    // or statement.
    auto add = [&](EnemyTemplate t, int hp, int armor, Vector2 coins, float walk, float blow, float swing) {
        t.initialHp = hp;
        t.initialArmor = armor;
        t.coinDropRange = coins;
        t.walkSpeed = walk;
        t.blowDamage = blow;
        t.attackSeconds = swing;
        v.push_back(t);
        return &v.back();
    };
    // Skeletons: slower and tougher than goblins, they hit harder.
    add(Make("SkeletonWalk", Family::Skeleton, Kind::Walker, false, false), 26, 0, {2, 4}, 1.3f, 5, 1.4f);
    {
        EnemyTemplate* t = add(Make("SkeletonFly", Family::Skeleton, Kind::Flyer, false, false), 22, 0,
                               {3, 5}, 1.3f, 5, 1.4f);
        // Flyers replace the three default air speeds. Entries of other kinds keep the defaults
        // from the header.
        t->flyingSpeed = 2.0f, t->landingSpeed = 1.0f, t->fallingSpeed = 0.5f;
    }
    add(Make("SkeletonWalkArmor", Family::Skeleton, Kind::Walker, true, false), 36, 64, {5, 9}, 1.1f, 8,
        1.5f);
    {
        EnemyTemplate* t = add(Make("SkeletonFlyArmor", Family::Skeleton, Kind::Flyer, true, false), 30, 54,
                               {6, 10}, 1.1f, 7, 1.5f);
        t->flyingSpeed = 1.7f, t->landingSpeed = 0.9f, t->fallingSpeed = 0.4f;
    }
    add(Make("SkeletonShieldWalk", Family::Skeleton, Kind::Shield, false, false), 36, 0, {4, 7}, 1.0f, 6,
        1.5f);
    // Archers pass 0 as blow damage and get their arrowDamage through the returned pointer. The
    // other kinds leave arrowDamage at its default of 3.
    add(Make("SkeletonArcher", Family::Skeleton, Kind::Archer, false, false), 20, 0, {3, 5}, 1.5f, 0, 1.0f)
        ->arrowDamage = 4.0f;
    add(Make("SkeletonArcherArmor", Family::Skeleton, Kind::Archer, true, false), 26, 50, {5, 9}, 1.3f, 0,
        1.0f)
        ->arrowDamage = 5.0f;
    // A boss also sets the armor flag, so its look is armored as well as enlarged, and it starts
    // with 350 armor on top of 650 hit points.
    add(Make("SkeletonBoss", Family::Skeleton, Kind::Walker, true, true), 650, 350, {80, 120}, 0.7f, 35,
        2.2f);
    // Goblins: quick, fragile, many.
    add(Make("GoblinWalk", Family::Goblin, Kind::Walker, false, false), 20, 0, {1, 3}, 1.6f, 4, 1.2f);
    {
        EnemyTemplate* t =
            add(Make("GoblinFly", Family::Goblin, Kind::Flyer, false, false), 18, 0, {2, 4}, 1.6f, 4, 1.2f);
        t->flyingSpeed = 2.2f, t->landingSpeed = 1.2f, t->fallingSpeed = 0.6f;
    }
    add(Make("GoblinWalkArmor", Family::Goblin, Kind::Walker, true, false), 30, 50, {4, 7}, 1.3f, 6, 1.3f);
    {
        EnemyTemplate* t = add(Make("GoblinFlyArmor", Family::Goblin, Kind::Flyer, true, false), 24, 46,
                               {5, 9}, 1.3f, 6, 1.3f);
        t->flyingSpeed = 1.8f, t->landingSpeed = 1.0f, t->fallingSpeed = 0.5f;
    }
    add(Make("GoblinShieldWalk", Family::Goblin, Kind::Shield, false, false), 30, 0, {3, 6}, 1.2f, 5, 1.2f);
    add(Make("GoblinArcher", Family::Goblin, Kind::Archer, false, false), 16, 0, {2, 4}, 1.8f, 0, 1.0f)
        ->arrowDamage = 3.0f;
    add(Make("GoblinArcherArmor", Family::Goblin, Kind::Archer, true, false), 20, 40, {4, 8}, 1.5f, 0, 1.0f)
        ->arrowDamage = 4.0f;
    add(Make("GoblinBoss", Family::Goblin, Kind::Walker, true, true), 500, 300, {60, 90}, 0.8f, 25, 2.0f);
    return v;
}

// Every arrow of a family looks the same: its art is built once and drawn from there.
const std::shared_ptr<const ShapeMesh>& EnemyArrowLook(Family family) {
    // Both function-local statics are built on the first call, whichever family is asked for, and
    // then live until the program ends. The returned reference therefore stays valid, and the
    // const mesh can be shared between arrows.
    static const std::shared_ptr<const ShapeMesh> goblin = [] {
        auto m = std::make_shared<ShapeMesh>();
        enemy_art::ArrowShape(*m, Color::Hex("#9C6B3C"), Color::Hex("#6E6A66"), Color::Hex("#C8322B"));
        return m;
    }();
    static const std::shared_ptr<const ShapeMesh> skeleton = [] {
        auto m = std::make_shared<ShapeMesh>();
        enemy_art::ArrowShape(*m, Color::Hex("#4A3A2E"), Color::Hex("#7D5A44"), Color::Hex("#2A2338"));
        return m;
    }();
    return family == Family::Goblin ? goblin : skeleton;
}

// Makes a new arrow on each call: the root carries the EnemyArrow and its Rigidbody, while the
// drawing sits on a child object. The arrow is handed references to both, so a change to this
// structure must keep rb and visualArrow filled in.
GameObject* BuildArrow(Family family) {
    GameObject* go = GameObject::Create("EnemyArrow");
    go->SetLayer(layer::EnemyArrow);
    auto* arrow = go->AddComponent<EnemyArrow>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    arrow->rb = rb;
    GameObject* visual = GameObject::Create("Visual", go->transform());
    auto* r = visual->AddComponent<ShapeRenderer>();
    r->sortingLayer = sorting::Arrows;
    // Points at the family's shared mesh instead of building shapes per arrow, so spawning one
    // costs no new geometry.
    r->sharedMesh = EnemyArrowLook(family);
    arrow->visualArrow = visual;
    return go;
}
} // namespace

const std::vector<EnemyTemplate>& EnemyTemplates() {
    // Built on first use and const afterwards, so the entries never move. RegisterEnemyTemplates
    // relies on that when it keeps pointers to them.
    static const std::vector<EnemyTemplate> table = BuildTable();
    return table;
}

void RegisterEnemyTemplates() {
    Prefabs::Register(Prefab{kGoblinArrowTemplate, [] { return BuildArrow(Family::Goblin); }});
    Prefabs::Register(Prefab{kSkeletonArrowTemplate, [] { return BuildArrow(Family::Skeleton); }});
    for (const EnemyTemplate& t : EnemyTemplates()) {
        // The builder captures this pointer by value and may run long after the loop has ended. It
        // points into the static table, so it outlives the registration.
        const EnemyTemplate* spec = &t;
        // The name is the prefix plus the unit type, such as "Enemy_GoblinWalk". Hit points and
        // armor are registered beside the builder, so GoblinWalkArmor carries 30 and 50 with its
        // entry.
        Prefabs::Register(Prefab{"Enemy_" + t.unitType, [spec] { return BuildEnemy(*spec); },
                                 EnemyTemplateInfo{t.initialHp, t.initialArmor}});
    }
}

} // namespace content
