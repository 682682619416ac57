// Scaffolding of the hero tests: an engine with physics, a camera over the field, a level manager,
// both bows built from small test templates, and a target that writes down what reaches it.
#pragma once

#include "../../TestSupport/FeedbackRecorder.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/util/Random.h"
#include "game/backend/GameData.h"
#include "game/battle/BaseWeapon.h"
#include "game/battle/GamePlayConfigScriptable.h"
#include "game/battle/PlayerController.h"
#include "game/battle/ProjectileArrow.h"
#include "game/battle/ProjectileFireArrow.h"
#include "game/battle/WeaponBow.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/enemies/BaseTarget.h"
#include "game/enemies/TargetPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace hero_test {

using namespace engine;
using namespace BackendCore;

// The aim surface lies on this layer and MakePlayer turns it into the mask 1 << 7 = 128, so both
// places must use the same constant for touches to find the surface.
inline constexpr int kTouchLayer = 7;
inline constexpr int kArrowLayer = 5;

// Holds three of the five arguments of a PerformDamage call; the unnamed float and the trailing
// int are dropped.
struct RecordedHit {
    int damage;
    Vector3 point;
    bool critical;
};

// Loses the damage it is dealt, like a unit without armour.
struct RecordingTarget : BaseTarget {
    // Hits are kept in order of arrival, so a test can check their number, their order and where
    // each one landed.
    std::vector<RecordedHit> hits;
    std::vector<float> freezes;
    void PerformDamage(int damage, float, Vector3 damagePoint, bool isCritical, int) override {
        hits.push_back({damage, damagePoint, isCritical});
        // Plain subtraction with no clamp here: a hit of 30 on 20 hit points hands -10 to
        // SetCurrentHp.
        SetCurrentHp(CurrentHp() - damage);
    }
    void Freeze(float duration) override { freezes.push_back(duration); }
    void OnUnitFallOnMe() override {}
};

// The lambda runs each time the template is built, long after this function has returned, so it
// captures the name by value. Arrow can be any component with the fields collider, hitPoint and
// inAirObjects.
template <typename Arrow> Prefab ArrowTemplate(const std::string& name) {
    return Prefab{name, [name] {
                      GameObject* go = GameObject::Create(name);
                      go->SetLayer(kArrowLayer);
                      auto* rb = go->AddComponent<Rigidbody>();
                      rb->SetIsKinematic(true);
                      auto* box = go->AddComponent<BoxCollider>();
                      box->SetSize(Vector2(1.05f, 0.1f));
                      // With a length of 1.05 and this offset the box reaches from x = -0.625 to
                      // 0.425, so the tip at 0.4 sits just inside its front end.
                      box->SetOffset(Vector2(-0.1f, 0.0f));
                      box->SetIsTrigger(true);
                      auto* arrow = go->AddComponent<Arrow>();
                      arrow->collider = box;
                      GameObject* tip = GameObject::Create("Tip", go->transform());
                      tip->transform()->SetLocalPosition(Vector3(0.4f, 0, 0));
                      arrow->hitPoint = tip;
                      GameObject* trail = GameObject::Create("Trail", go->transform());
                      // The trail starts switched off and is handed to the arrow through
                      // inAirObjects, so a test can tell from its active state whether the arrow
                      // has turned it on.
                      trail->SetActive(false);
                      arrow->inAirObjects.emplace_back(trail);
                      return go;
                  }};
}

// Builds a bow with one child object and one upgrade entry per visual level; with three levels the
// children are Look0, Look1 and Look2, and they all share the same projectile.
inline Prefab BowTemplate(const std::string& name, const std::string& arrow, int visualLevels) {
    return Prefab{name, [name, arrow, visualLevels] {
                      GameObject* go = GameObject::Create(name);
                      auto* bow = go->AddComponent<WeaponBow>();
                      GameObject* spawn = GameObject::Create("SpawnPoint", go->transform());
                      spawn->transform()->SetLocalPosition(Vector3(0.7f, 1.2f, 0.0f));
                      bow->spawnPoint = spawn;
                      for (int i = 0; i < visualLevels; ++i) {
                          WeaponUpgradeData data;
                          data.skinObjects.emplace_back(
                              GameObject::Create("Look" + std::to_string(i), go->transform()));
                          // The look-up happens when the bow is built, not when BowTemplate is
                          // called, so the arrow has to be registered by the time the first bow is
                          // created.
                          data.projectile = Prefabs::Find(arrow);
                          bow->upgradeVisualLevels.push_back(data);
                      }
                      return go;
                  }};
}

// The length of the price list sets how many upgrades the item has, at 100 each. Damage rises from
// the first value of its pair to the second, while ReloadTime is given high value first because a
// better bow reloads faster.
inline UpgradableItem Bow(InventoryItemType type, Vector2 damage, Vector2 reload, int prices) {
    UpgradableItem item;
    item.type = type;
    item.properties = {{"Damage", damage}, {"ReloadTime", reload}, {"PushForce", Vector2(1, 3)}};
    item.upgradePrices.assign(static_cast<std::size_t>(prices), 100);
    return item;
}

// A battle-ready hero on the wall: camera, level manager, configuration and record.
class HeroTest : public ::testing::Test, protected test_support::FeedbackRecorder {
  protected:
    // The references are bound from engine, which works because engine is declared before them.
    // The systems are added before the first game object is created.
    HeroTest() : input(engine.AddSystem<InputSystem>(false)), physics(engine.AddSystem<PhysicsSystem>()) {
        engine.AddSystem<AnimationSystem>();
        Log::ClearCaptured();
        Input::Reset();
        // A fixed seed makes random draws repeat from run to run, so a failure can be reproduced.
        Random::InitState(1234);
        InstallFeedbackRecorders();
        levelManager = GameObject::Create("LevelManager")->AddComponent<LevelManager>();

        GameObject* cam = GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition(Vector3(15, 8, -10));
        cam->AddComponent<Camera>()->orthographicSize = 9.0f;

        GameObject* surface = GameObject::Create("AimSurface");
        surface->SetLayer(kTouchLayer);
        // Centred here with a size of 44 by 25, the surface covers x from -2 to 42 and y from -1
        // to 24; a touch outside that area has nothing to meet.
        surface->transform()->SetPosition(Vector3(20, 11.5f, 0));
        surface->AddComponent<BoxCollider>()->SetSize(Vector2(44, 25));

        Prefabs::Register(ArrowTemplate<ProjectileArrow>("T_Arrow"));
        Prefabs::Register(ArrowTemplate<ProjectileFireArrow>("T_FireArrow"));
        Prefabs::Register(BowTemplate("T_Bow", "T_Arrow", 3));
        Prefabs::Register(BowTemplate("T_FireBow", "T_FireArrow", 3));

        config = std::make_shared<GameDataScriptable>();
        config->upgradableItems = {Bow(InventoryItemType::WeaponPrimary, {10, 30}, {1.5f, 0.5f}, 10),
                                   Bow(InventoryItemType::WeaponSecondary, {20, 40}, {4, 2}, 6)};
        hero.id = "hero";
        // This stores a copy. Changing hero later in a test reaches MakePlayer, which passes the
        // fixture's own object, but not the entry in the configuration.
        config->heroes = {hero};
        GameData::SetConfig(config);
        user = std::make_shared<User>();
        // The second value is the level: the primary bow is at 5 of its 10 upgrades, the secondary
        // one has none of its 6.
        user->inventory.items = {{InventoryItemType::WeaponPrimary, 5, 1},
                                 {InventoryItemType::WeaponSecondary, 0, 1}};
        GameData::SetUser(user);
        GamePlayConfigScriptable gameplay;
        // These entries link an inventory type to a template by name, so the names must match the
        // ones registered above.
        gameplay.inGameItemData = {
            ItemInGameData{InventoryItemType::WeaponPrimary, "", "", "T_Bow", ""},
            ItemInGameData{InventoryItemType::WeaponSecondary, "", "", "T_FireBow", ""}};
        GameManager::SetGamePlayConfig(std::make_shared<GamePlayConfigScriptable>(gameplay));
    }
    // Clears the state that lives outside the fixture and would otherwise leak into the next test.
    // The body runs before the members are destroyed, so the engine still exists while the
    // singletons let go of their objects.
    ~HeroTest() override {
        Input::Reset();
        RemoveFeedbackRecorders();
        LevelManager::ResetInstance();
        GameData::ResetForTests();
        GameManager::ResetStatics();
        BaseWeapon::ResetStatics();
        // Keep this list in step with the templates registered in the constructor.
        for (const char* name : {"T_Arrow", "T_FireArrow", "T_Bow", "T_FireBow"})
            Prefabs::Remove(name);
    }

    // The hero at its place on the wall, initialised for the configured hero.
    PlayerController* MakePlayer() {
        // The layer mask, the aim and the weapon slot are all in place before Initialize runs. The
        // aim ends up at (1.5, 6.2) in the world: the hero's (1.4, 5.0) plus the local offset
        // (0.1, 1.2).
        GameObject* go = GameObject::Create("Player");
        go->transform()->SetPosition(Vector3(1.4f, 5.0f, 0.0f));
        auto* player = go->AddComponent<PlayerController>();
        player->touchLayer = LayerMask(1 << kTouchLayer);
        GameObject* aim = GameObject::Create("Aim", go->transform());
        aim->transform()->SetLocalPosition(Vector3(0.1f, 1.2f, 0.0f));
        player->playerAim = aim;
        player->weaponSlot = GameObject::Create("WeaponSlot", go->transform());
        // The player gets the address of a fixture member, which stays valid for the whole test.
        player->Initialize(&hero);
        return player;
    }

    // A target with `hp` hit points and one damage point per entry of `points`.
    RecordingTarget* MakeTarget(int hp, std::vector<Vector3> points,
                                TargetArrowAttraction attraction = TargetArrowAttraction::Normal) {
        GameObject* go = GameObject::Create("Target");
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        auto* target = go->AddComponent<RecordingTarget>();
        // Current and initial hit points start equal, so the target begins at full health.
        target->SetCurrentHp(hp);
        target->SetInitialTotalHp(hp);
        for (std::size_t i = 0; i < points.size(); ++i) {
            GameObject* p = GameObject::Create("Point" + std::to_string(i), go->transform());
            p->SetTag("Target");
            p->SetLayer(3);
            // The position is set in world space after parenting, so the entries of points are
            // world coordinates and not offsets from the target.
            p->transform()->SetPosition(points[i]);
            auto* box = p->AddComponent<BoxCollider>();
            box->SetSize(Vector2(0.6f, 0.6f));
            box->SetIsTrigger(true);
            auto* tp = p->AddComponent<TargetPoint>();
            // Each point refers back to the one shared target, so hits on different points add up
            // in a single record.
            tp->target = target;
            tp->attractionType = attraction;
        }
        return target;
    }

    // Searching by the base type finds both arrow kinds, and inGame() leaves out those not in
    // flight. The pointers are a snapshot and own nothing: collect them again after running
    // frames.
    std::vector<BaseProjectile*> FlyingArrows() const {
        std::vector<BaseProjectile*> out;
        for (BaseProjectile* p : FindObjectsOfType<BaseProjectile>())
            if (p->inGame()) out.push_back(p);
        return out;
    }
    // Gives the screen position at which a simulated touch aims at a world point. It relies on the
    // camera that the constructor tags as MainCamera.
    Vector2 ScreenOf(Vector3 world) const { return Vector2(Camera::main()->WorldToScreenPoint(world)); }

    // Steps of a sixtieth of a second: Frames(60) runs one second of game time.
    void Frames(int n) { engine.RunFrames(n, 1.0f / 60.0f); }

    // Has to stay the first member: input and physics are references into it, and members are
    // destroyed in reverse order, so it goes last.
    Engine engine;
    InputSystem& input;
    PhysicsSystem& physics;
    LevelManager* levelManager = nullptr;
    std::shared_ptr<GameDataScriptable> config;
    std::shared_ptr<User> user;
    HeroData hero;
};

} // namespace hero_test
