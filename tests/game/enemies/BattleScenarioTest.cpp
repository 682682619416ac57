// Whole battles with the real templates: every unit type walks or flies to the castle and hurts it,
// and a crowded battle is drawn to a picture.
#include "content/Content.h"
#include "content/Layers.h"
#include "content/enemies/EnemyTemplates.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/util/Random.h"
#include "game/backend/GameData.h"
#include "game/battle/GamePlayConfigScriptable.h"
#include "game/battle/LevelController.h"
#include "game/battle/PlayerController.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/enemies/TargetPoint.h"
#include "game/enemies/UnitFamily.h"
#include "game/enemies/UnitKinds.h"
#include "game/enemies/UnitStateFly.h"
#include "game/enemies/UnitStateShootArrow.h"
#include "game/enemies/UnitStateWalk.h"
#include "game/tutorial/TutorialController.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace engine;
using BackendCore::GameData;

namespace {

// Each test starts from empty settings, fresh statics and the random seed 7, and clears up again
// afterwards because the store and the statics outlive the engine. Nothing is drawn by default;
// the picture tests switch the render system to Offscreen themselves.
class BattleScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::ClearCaptured();
        SettingsStore::Main().DeleteAll();
        GameData::ResetForTests();
        GameManager::ResetStatics();
        BaseUnit::ResetStatics();
        Random::InitState(7);
        engine.AddSystem<PhysicsSystem>();
        engine.AddSystem<AnimationSystem>();
        render = &engine.AddSystem<RenderSystem>(RenderSystem::Backend::None);
    }
    void TearDown() override {
        GameManager::ResetStatics();
        LevelController::ResetStatics();
        BaseUnit::ResetStatics();
        GameData::ResetForTests();
        SettingsStore::Main().DeleteAll();
    }

    // A new player's first battle, with the waves of the test settings instead of a designed level.
    LevelController* StartBattle(const std::string& waves, int scene = 0) {
        // Loads the start scene, puts the test level into its LevelManager and runs the game until
        // the controller reports the battle as running. Null comes back when that fails, so
        // callers have to assert on the result.
        content::RegisterContent();
        engine.LoadSceneNow(content::kStartScene);
        LevelManager* lm = engine.FindObjectOfType<LevelManager>();
        EXPECT_NE(lm, nullptr);
        if (!lm) return nullptr;
        lm->levelTestingData.enabled = true;
        lm->levelTestingData.manualLevel = true;
        // With scene 0 and one wave {"x": 9} the text is {"scene": 0, "waves": [{"x": 9}]}; the
        // caller passes the wave objects already joined by commas.
        lm->levelTestingData.json = "{\"scene\": " + std::to_string(scene) + ", \"waves\": [" + waves + "]}";
        // At most 720 frames, 12 s of game time. The settings above have to be in place before the
        // first tick, as the level comes up during these frames.
        for (int i = 0; i < 60 * 12; ++i) {
            engine.Tick(1.0f / 60);
            if (LevelController* lc = lm->GetLevelController(); lc && lc->inGame()) {
                // The first battle's bow lesson would hold these waves: it is skipped here.
                if (auto* tutorial = engine.FindObjectOfType<TutorialController>();
                    tutorial && TutorialController::CurrentStage() == TutorialStage::LearningBow)
                    tutorial->ActivateStage(TutorialStage::BaseTutorialDone);
                // A castle that outlasts every blow, so each one is counted.
                lc->BaseCastleHp = lc->CurrentCastleHp = 100000.0f;
                return lc;
            }
        }
        ADD_FAILURE() << "the battle never started";
        return nullptr;
    }

    // Units of the level container by template name.
    std::vector<UnitFamily*> Units() const {
        std::vector<UnitFamily*> out;
        for (UnitFamily* u : engine.FindObjectsOfType<UnitFamily>())
            out.push_back(u);
        return out;
    }

    Engine engine;
    RenderSystem* render = nullptr;
};

// One unit's record, kept by instance id so that its figures stay after the unit is gone.
struct Tally {
    std::string type;
    int blows = 0;
    int arrows = 0;
    float closestX = 1e9f;
    bool reachedGate = false;
    // Holds the attack listener, which refers to the Tally itself; that works because a std::map
    // does not move its elements when others are added.
    Subscription events;
};

// Runs the battle and follows every unit: its blows on the gate (attack events) and arrows shot.
void Follow(Engine& engine, LevelController* lc, float seconds, std::map<std::uint64_t, Tally>& tallies) {
    const int frames = static_cast<int>(seconds * 60.0f);
    for (int f = 0; f < frames; ++f) {
        engine.Tick(1.0f / 60);
        for (UnitFamily* u : engine.FindObjectsOfType<UnitFamily>()) {
            // fresh is true just on the first sight of a unit, so its name is taken and its
            // listener added once. A unit that appears in a later wave gets its entry in the frame
            // it is first found.
            auto [it, fresh] = tallies.try_emplace(u->GetInstanceID());
            Tally& t = it->second;
            if (fresh) {
                t.type = u->gameObject()->name();
                if (Animator* a = u->animator.get())
                    t.events = a->onEvent.Subscribe([&t](const std::string& state, const std::string&) {
                        // Each animation event in the Attack state counts as one blow, so the sum
                        // holds as long as a swing carries a single event.
                        if (state == "Attack") ++t.blows;
                    });
            }
            t.closestX = std::min(t.closestX, u->transform()->position().x);
            if (u->CurrentStateId() == "Attack") t.reachedGate = true;
            // arrowsShot is a running total and is copied, not added; the last frame in which the
            // unit was seen leaves the final number.
            if (auto* shoot = u->GetComponent<UnitStateShootArrow>()) t.arrows = shoot->arrowsShot();
        }
    }
    (void)lc;
}

// Looks the template up by its object name, Enemy_ followed by the unit type. An unknown name
// gives 0, which would make the expected damage too small and could break the upper bound in
// ExpectEveryTypeHurtsTheCastle.
float DamageOf(const std::string& name, bool arrow) {
    for (const content::EnemyTemplate& t : content::EnemyTemplates())
        if ("Enemy_" + t.unitType == name) return arrow ? t.arrowDamage : t.blowDamage;
    return 0.0f;
}

// Lets the battle run for 75 s, then works out from blows and arrows what the castle should have
// lost. Eight units for eight names means that each type came exactly once.
void ExpectEveryTypeHurtsTheCastle(Engine& engine, LevelController* lc, int firstType) {
    std::map<std::uint64_t, Tally> tallies;
    const float before = lc->CurrentCastleHp;
    Follow(engine, lc, 75.0f, tallies);
    ASSERT_EQ(tallies.size(), 8u);
    float expected = 0.0f;
    std::vector<std::string> seen;
    for (auto& [id, t] : tallies) {
        seen.push_back(t.type);
        const bool archer = t.type.find("Archer") != std::string::npos;
        // Archers stop at shooting distance, between x 11 and 21.2, and must have shot three
        // times; the others have to come up to the gate, closer than 5.4, and strike at least
        // once.
        if (archer) {
            EXPECT_LE(t.closestX, 21.2f) << t.type;
            EXPECT_GE(t.closestX, 11.0f) << t.type;
            EXPECT_GE(t.arrows, 3) << t.type;
            expected += static_cast<float>(t.arrows) * DamageOf(t.type, true);
        } else {
            EXPECT_TRUE(t.reachedGate) << t.type;
            EXPECT_LT(t.closestX, 5.4f) << t.type;
            EXPECT_GE(t.blows, 1) << t.type;
            expected += static_cast<float>(t.blows) * DamageOf(t.type, false);
        }
    }
    for (int type = firstType; type < firstType + 8; ++type) {
        const std::string name = "Enemy_" + BackendCore::ToString(static_cast<BackendCore::UnitType>(type));
        EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name;
    }
    // Every blow and every arrow that arrived took its damage off the castle (two arrows may still fly).
    const float taken = before - lc->CurrentCastleHp;
    // Near 100000 neighbouring floats lie about 0.0078 apart, so 0.01 forgives one rounding step.
    // The lower bound allows for two arrows of up to 5 damage each that were shot but have not
    // landed, so the loss may be up to 10 short.
    EXPECT_LE(taken, expected + 0.01f);
    EXPECT_GE(taken, expected - 2.0f * 5.0f);
    EXPECT_TRUE(lc->inGame());
}

// The x of a wave entry is the unit type number: 9 to 16 here, the same eight that firstType 9
// checks.
TEST_F(BattleScenario, EveryGoblinTypeReachesAndHurtsTheCastle) {
    LevelController* lc =
        StartBattle("{\"x\": 9}, {\"x\": 10}, {\"x\": 11}, {\"x\": 12}, {\"x\": 13}, {\"x\": 14}, "
                    "{\"x\": 15}, {\"x\": 16}");
    ASSERT_NE(lc, nullptr);
    ExpectEveryTypeHurtsTheCastle(engine, lc, 9);
}

TEST_F(BattleScenario, EverySkeletonTypeReachesAndHurtsTheCastle) {
    LevelController* lc =
        StartBattle("{\"x\": 1}, {\"x\": 2}, {\"x\": 3}, {\"x\": 4}, {\"x\": 5}, {\"x\": 6}, "
                    "{\"x\": 7}, {\"x\": 8}",
                    2);
    ASSERT_NE(lc, nullptr);
    ExpectEveryTypeHurtsTheCastle(engine, lc, 1);
}

// Set BOWKEEP_ENEMY_SHOTS to a folder to get pictures of a crowded battle.
TEST_F(BattleScenario, CrowdedBattlePicture) {
    const char* dir = std::getenv("BOWKEEP_ENEMY_SHOTS");
    if (!dir) GTEST_SKIP() << "BOWKEEP_ENEMY_SHOTS not set";
    render->SetBackend(RenderSystem::Backend::Offscreen);
    const int scene = std::getenv("BOWKEEP_ENEMY_SCENE") ? std::atoi(std::getenv("BOWKEEP_ENEMY_SCENE")) : 0;
    LevelController* lc = StartBattle("{\"x\": 9, \"y\": 1}, {\"x\": 10, \"y\": 6}, {\"x\": 13, \"y\": 2}, "
                                      "{\"x\": 14, \"y\": 5}, {\"x\": 11, \"y\": 3}, {\"x\": 12, \"y\": 4}, "
                                      "{\"x\": 15, \"y\": 7}, {\"x\": 16}, {\"x\": 8}, {\"x\": 9, \"y\": 1}, "
                                      "{\"x\": 13, \"y\": 5}, {\"x\": 10, \"y\": 2}",
                                      scene);
    ASSERT_NE(lc, nullptr);
    const float at = std::getenv("BOWKEEP_ENEMY_AT")
                         ? static_cast<float>(std::atof(std::getenv("BOWKEEP_ENEMY_AT")))
                         : 16.0f;
    // The time up to the picture is split: first all but 2 s of marching, then eight shots with
    // 0.25 s after each, so the default of 16 s is 14 and 2.
    engine.RunSeconds(at - 2.0f, 1.0f / 60);
    // The hero shoots at the crowd for the last two seconds.
    if (PlayerController* hero = engine.FindObjectOfType<PlayerController>()) {
        for (int shot = 0; shot < 8; ++shot) {
            // The units are looked up anew for each shot, since some may have died in between.
            // Steps of seven spread the shots: with ten units they go to 0, 7, 4, 1, 8, 5, 2 and
            // 9.
            std::vector<UnitFamily*> units = engine.FindObjectsOfType<UnitFamily>();
            if (!units.empty()) {
                UnitFamily* target = units[static_cast<std::size_t>(shot * 7) % units.size()];
                hero->ShootAt(target->transform()->position() + Vector3(0, 0.8f, 0));
            }
            engine.RunSeconds(0.25f, 1.0f / 60);
        }
    }
    // A few hits and a freeze, so flashes, stuns, broken armour and deaths show.
    int i = 0;
    for (UnitFamily* u : engine.FindObjectsOfType<UnitFamily>()) {
        switch (i++ % 5) {
        case 0:
            // One point more than the whole armour, so the armour breaks and a little damage is
            // left over.
            u->PerformDamage(u->initialArmor + 1, 0, u->transform()->position(), false, 0);
            break;
        case 1:
            u->PerformDamage(1, 0, u->transform()->position(), false, 3);
            break;
        case 2:
            u->Freeze(3.0f);
            break;
        case 3:
            u->PerformDamage(100000, 0, u->transform()->position(), false, 0);
            break;
        default:
            break;
        }
    }
    engine.RunSeconds(0.35f, 1.0f / 60);
    EXPECT_TRUE(render->SaveScreenshot(std::string(dir) + "/battle.png"));
}

} // namespace

namespace {

// Every template of a family side by side, close up, in one state (BOWKEEP_ENEMY_FAMILY 0 or 1,
// BOWKEEP_ENEMY_ACTION 0 walking, 1 attacking or shooting, 2 stunned, 3 armour broken, 4 killed, 5 balloons
// shot).
TEST_F(BattleScenario, GalleryPicture) {
    const char* dir = std::getenv("BOWKEEP_ENEMY_SHOTS");
    if (!dir) GTEST_SKIP() << "BOWKEEP_ENEMY_SHOTS not set";
    const int family =
        std::getenv("BOWKEEP_ENEMY_FAMILY") ? std::atoi(std::getenv("BOWKEEP_ENEMY_FAMILY")) : 0;
    const int action =
        std::getenv("BOWKEEP_ENEMY_ACTION") ? std::atoi(std::getenv("BOWKEEP_ENEMY_ACTION")) : 0;
    const float at = std::getenv("BOWKEEP_ENEMY_AT")
                         ? static_cast<float>(std::atof(std::getenv("BOWKEEP_ENEMY_AT")))
                         : 0.6f;
    render->SetBackend(RenderSystem::Backend::Offscreen);
    content::RegisterContent();
    engine.LoadSceneNow(family == 0 ? "Day_01" : "Night_02");
    GameObject* cam = GameObject::Create("GalleryCamera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 3.4f;
    cam->transform()->SetPosition(Vector3(16.0f, 2.9f, -10.0f));
    float x = 10.6f;
    for (const content::EnemyTemplate& t : content::EnemyTemplates()) {
        if ((t.look.family == content::enemy_art::Family::Goblin) != (family == 0)) continue;
        GameObject* go = Instantiate(*Prefabs::Find("Enemy_" + t.unitType),
                                     Vector3(x + (t.look.boss ? 0.6f : 0.0f), 0, 0));
        // A boss stands 0.6 further right and takes 2.2 of the row, others 1.45: after two common
        // units at 10.6 and 12.05 a boss stands at 14.1 and the next common unit at 15.7.
        x += t.look.boss ? 2.2f : 1.45f;
        if (auto* walk = go->GetComponent<UnitStateWalk>()) walk->speed = 0.0f;
        if (auto* fly = go->GetComponent<UnitStateFly>()) {
            fly->flyingSpeed = 0.0f;
            // A fall position of -100 lies far from the row, so the flyer hangs at height 2.2 for
            // the picture instead of coming down.
            fly->SetRandomFallPosition(-100.0f);
            go->transform()->SetPosition(Vector3(go->transform()->position().x, 2.2f, 0));
        }
    }
    engine.RunFrames(2, 1.0f / 60);
    for (UnitFamily* u : engine.FindObjectsOfType<UnitFamily>()) {
        if (action == 1) {
            u->RequestTransition(UnitTransition::ToAttack);
            // Archers are asked for the attack first and for shooting right after, so the later
            // request is the one meant for them, and loopShooting keeps them at it until the
            // picture is taken.
            if (auto* shoot = u->GetComponent<UnitStateShootArrow>()) {
                shoot->loopShooting = true;
                u->RequestTransition(UnitTransition::ToShootArrow);
            }
        }
        if (action == 2) u->PerformDamage(1, 0, u->transform()->position(), false, 5);
        if (action == 3) u->PerformDamage(u->initialArmor + 1, 0, u->transform()->position(), false, 0);
        if (action == 4) u->PerformDamage(100000, 3.0f, u->transform()->position(), false, 0);
        if (auto* fly = u->GetComponent<UnitStateFly>(); fly && action == 5 && fly->balloonController)
            fly->balloonController->PerformDamage(1, 0, Vector3(0), false, 0);
    }
    engine.RunSeconds(at, 1.0f / 60);
    // Family 0 with action 3 gives gallery03.png, so the pictures of different states do not
    // overwrite each other.
    EXPECT_TRUE(render->SaveScreenshot(std::string(dir) + "/gallery" + std::to_string(family) +
                                       std::to_string(action) + ".png"));
}

} // namespace

namespace {

// The template of each of the sixteen unit types, by name.
std::vector<std::string> EnemyTemplateNames() {
    // Built from the enum numbers 1 to 16, not from the template list, so a type without a
    // template is noticed when Prefabs::Find gives null.
    std::vector<std::string> names;
    for (int type = 1; type <= 16; ++type)
        names.push_back("Enemy_" + BackendCore::ToString(static_cast<BackendCore::UnitType>(type)));
    return names;
}

// Where nothing is drawn the puppets leave out what only shows (legs, head, the flash, the rope, the
// stars, the hit points' bar), and every part a battle reads stands exactly where a drawn battle puts
// it, frame by frame, through walking, hits and stuns: whatever carries a collider or a body (loose
// pieces apart), the hands and the point blows land from.
TEST_F(BattleScenario, UndrawnPuppetsPlaceWhatABattleReadsAsDrawnOnesDo) {
    content::RegisterContent();
    // Poses are compared as bit patterns, which also tells 0.0 from -0.0; a tolerance would let
    // small drifts between the two modes pass.
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    const auto play = [&](const std::string& name, bool shown) {
        // An engine of its own: the clock and the physics start afresh for each run.
        Engine own;
        own.AddSystem<PhysicsSystem>();
        own.AddSystem<AnimationSystem>();
        own.AddSystem<RenderSystem>(RenderSystem::Backend::None);
        own.SetPresentationShown(shown);
        own.LoadSceneNow("Night_01");
        // Seeded again for each run and after the scene has loaded, so numbers drawn while loading
        // cannot shift the two runs against each other.
        Random::InitState(11);
        std::vector<std::uint32_t> poses;
        GameObject* go = Instantiate(*Prefabs::Find(name), Vector3(14, 0, 0));
        auto* unit = go->GetComponent<UnitFamily>();
        for (int frame = 0; frame < 150; ++frame) {
            // Hits fall on frames 20, 60, 100 and 140 of the 150, and the one on frame 60 alone
            // passes a last argument other than zero, the one that brings the stun.
            if (unit && frame % 40 == 20 && !unit->IsDestroying())
                unit->PerformDamage(1, 2.0f, go->transform()->position() + Vector3(0, 1, 0), false, frame == 60);
            own.Tick(1.0f / 60);
            if (go->IsDestroying()) break;
            // The tree is walked with an explicit stack, in the same order each frame. The poses
            // go into one flat list, so a part absent in one mode shifts what follows and fails
            // the comparison.
            std::vector<Transform*> open = {go->transform()};
            while (!open.empty()) {
                Transform* t = open.back();
                open.pop_back();
                for (Transform* c : t->children()) open.push_back(c);
                GameObject* part = t->gameObject();
                const std::string& n = part->name();
                const bool body = (part->GetComponent<Collider>() || part->GetComponent<Rigidbody>()) &&
                                  part->layer() != content::layer::Debris; // loose pieces meet only the ground
                if (!body && n != "AttackPoint" && n != "HandFront" && n != "HandBack") continue;
                const Vector3 p = t->position();
                const Quaternion q = t->rotation();
                for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) poses.push_back(bits(f));
            }
        }
        return poses;
    };
    for (const std::string& name : EnemyTemplateNames()) {
        SCOPED_TRACE(name);
        const std::vector<std::uint32_t> undrawn = play(name, false), drawn = play(name, true);
        // Two empty lists would be equal too, so at least one pose must have been taken.
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(undrawn, drawn);
    }
}

// Every unit type has its template, tells its hit points without being built, and is built whole.
TEST_F(BattleScenario, EveryUnitTypeHasAWholeTemplate) {
    content::RegisterContent();
    engine.LoadSceneNow("Night_01");
    for (const std::string& name : EnemyTemplateNames()) {
        SCOPED_TRACE(name);
        const Prefab* prefab = Prefabs::Find(name);
        ASSERT_NE(prefab, nullptr);
        const EnemyTemplateInfo* info = prefab->Data<EnemyTemplateInfo>();
        ASSERT_NE(info, nullptr);
        GameObject* go = Instantiate(*prefab, Vector3(25, 0, 0));
        engine.RunFrames(1, 1.0f / 60);
        auto* unit = go->GetComponent<UnitFamily>();
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->InitialTotalHp(), info->InitialTotalHp());
        EXPECT_EQ(unit->CurrentHp(), info->InitialTotalHp());
        EXPECT_EQ(unit->hasCurrentlyArmor(), info->initialArmor > 0);
        // Armour pieces must exist exactly where the template gives armour points: neither points
        // without a piece nor a piece without points.
        EXPECT_EQ(static_cast<int>(unit->armor.size()) > 0, info->initialArmor > 0);
        EXPECT_TRUE(unit->hpBar);
        EXPECT_TRUE(unit->weaponCollider);
        const bool flyer = name.find("Fly") != std::string::npos;
        const bool archer = name.find("Archer") != std::string::npos;
        EXPECT_EQ(unit->CurrentStateId(), flyer ? "Fly" : "Walk");
        EXPECT_EQ(go->GetComponent<UnitStateShootArrow>() != nullptr, archer);
        // Damage points: tagged, owned by the unit, and one arrow's worth of damage lands through each.
        int points = 0;
        for (TargetPoint* tp : go->GetComponentsInChildren<TargetPoint>()) {
            EXPECT_TRUE(tp->gameObject()->CompareTag("Target"));
            if (tp->target.get() == unit) ++points;
        }
        EXPECT_EQ(points, 3);
        const int before = unit->CurrentHp();
        // Just the point named Body passes the 3 on, and the total has to fall by exactly 3, so a
        // second Body point or a factor on the way would show. This holds for armoured units as
        // well.
        for (TargetPoint* tp : go->GetComponentsInChildren<TargetPoint>())
            if (tp->target.get() == unit && tp->gameObject()->name() == "Body")
                tp->PerformDamage(3, 0, Vector3(0), false, false);
        EXPECT_EQ(unit->CurrentHp(), before - 3);
        if (flyer) {
            auto* fly = go->GetComponent<UnitStateFly>();
            ASSERT_TRUE(fly->balloonController);
            ASSERT_TRUE(fly->groundTrigger);
            EXPECT_EQ(fly->groundTrigger->gameObject()->layer(), 0);
            // The unit was placed at height 0, so within the one frame it must have lifted itself
            // to its flying height.
            EXPECT_GE(go->transform()->position().y, 3.0f);
        }
        // Removed and given a frame to go, so the next template is tested without this one in the
        // scene.
        Destroy(go);
        engine.RunFrames(1, 1.0f / 60);
    }
}

// A battle nobody watches builds no enemy art; the art is all there the moment it is drawn.
TEST_F(BattleScenario, EnemyArtIsBuiltOnlyWhenDrawn) {
    content::RegisterContent();
    // Set before the scene and the units exist, so nothing gets a chance to be drawn first.
    engine.SetPresentationShown(false);
    engine.LoadSceneNow("Night_01");
    for (const std::string& name : EnemyTemplateNames()) {
        SCOPED_TRACE(name);
        const Prefab* prefab = Prefabs::Find(name);
        ASSERT_NE(prefab, nullptr);
        GameObject* go = Instantiate(*prefab, Vector3(25, 0, 0));
        engine.RunFrames(3, 1.0f / 60);
        int drawn = 0;
        for (ShapeRenderer* r : go->GetComponentsInChildren<ShapeRenderer>(true)) {
            SCOPED_TRACE(r->gameObject()->name());
            if (!r->hasBuilder()) { // art made each frame it shows (a flag's cloth)
                EXPECT_TRUE(r->mesh().empty());
                continue;
            }
            EXPECT_TRUE(r->stale()) << "built although nothing was drawn";
            // Asking for the mesh is what builds it, so stale is true before this line and false
            // after it; the order of the three checks matters.
            if (!r->mesh().empty()) ++drawn;
            EXPECT_FALSE(r->stale());
        }
        // Legs, torso, head, arms and the weapon at least.
        EXPECT_GE(drawn, 7);
        Object::Destroy(go);
        engine.RunFrames(1, 1.0f / 60);
    }
}

} // namespace
