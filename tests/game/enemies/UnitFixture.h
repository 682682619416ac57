// Minimal enemy units built the way the templates are (body, states, damage points, bar, props),
// and a running battle whose castle takes their blows.
#pragma once

#include "EnemyFixture.h"

#include "engine/core/Prefab.h"
#include "engine/physics/Physics.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/enemies/EnemyArrow.h"
#include "game/enemies/TargetEventForwarder.h"
#include "game/enemies/UnitGoblinArcher.h"
#include "game/enemies/UnitGoblinFly.h"
#include "game/enemies/UnitGoblinWalk.h"
#include "game/enemies/UnitGoblinWalkShield.h"
#include "game/enemies/UnitSkeletonArcher.h"
#include "game/enemies/UnitSkeletonFly.h"
#include "game/enemies/UnitSkeletonWalk.h"
#include "game/enemies/UnitSkeletonWalkShield.h"

namespace enemies_test {

// Assembles complete test enemies from engine parts and runs a battle for them. Make builds the
// object tree for a kind, wires the components into the unit and returns pointers to the pieces;
// those the kind lacks stay null. The pointers own nothing and go stale when their object is
// destroyed, so tests that look at an object afterwards keep a Ref. UnitTest resets the game's
// static state before and after each test, StartBattle and MakeCastleZone supply the castle and
// its gate, and RunUntil steps frames until a condition holds.
struct UnitParts {
    GameObject* root = nullptr;
    BaseUnit* unit = nullptr;
    TargetPoint* body = nullptr;
    TargetPoint* head = nullptr;
    HpBar* hpBar = nullptr;
    Animator* animator = nullptr;
    UnitStateWalk* walk = nullptr;
    UnitStateAttack* attack = nullptr;
    UnitStateStun* stun = nullptr;
    UnitStateFly* fly = nullptr;
    UnitStateShootArrow* shoot = nullptr;
    BalloonController* balloon = nullptr;
    GroundTrigger* sensor = nullptr;
    SkeletonShieldController* shield = nullptr;
    EnemyFlag* flag = nullptr;
    GameObject* weapon = nullptr;
    std::vector<GameObject*> armor;
    std::vector<GameObject*> bones;
    RagDollController* ragdoll = nullptr;
};

// The kind decides which states and props are built, while the template argument of Make decides
// the unit class. The caller has to pair the two sensibly.
enum class Kind { Walker, Shield, Archer, Flyer };

// Tests fill this with designated initialisers, which must follow the order of the fields; the
// ones left out keep these defaults.
struct UnitSpec {
    int hp = 20;
    // Anything above 0 also gives the unit a helmet plate.
    int armor = 0;
    Vector2 coins{2, 2};
    float walkSpeed = 2.0f;
    float blow = 5.0f;
    // Length of the attack clip in seconds; the blow falls at its half.
    float attackLength = 1.0f;
    // Builds the flag object if the unit class has a place for it. Whether the flag is shown is
    // left to the unit's own roll.
    bool withFlag = false;
};

class UnitTest : public EnemyTest {
  protected:
    UnitTest() {
        GameManager::ResetStatics();
        BaseUnit::ResetStatics();
        LevelController::ResetStatics();
        // Subscribing after the resets keeps them from affecting the new subscription. The handler
        // captures this, so the destructor has to release it.
        killSub = BaseUnit::onUnitDestroyed.Subscribe([this](Vector3) { ++kills; });
        // Units pass through each other, as on the battlefield.
        Physics::IgnoreLayerCollision(kUnitLayer, kUnitLayer, true);
        // The top of the ground is at y = 0 and it runs from x = -25 to 55, so units stand with
        // their root at height 0.
        GameObject* ground = GameObject::Create("Ground");
        ground->SetTag("Ground");
        ground->transform()->SetPosition(Vector3(15, -0.5f, 0));
        ground->AddComponent<BoxCollider>()->SetSize(Vector2(80, 1));
        engine::Prefabs::Register(engine::Prefab{"TestEnemyArrow", [] {
                                                     GameObject* go = GameObject::Create("EnemyArrow");
                                                     auto* arrow = go->AddComponent<EnemyArrow>();
                                                     auto* rb = go->AddComponent<Rigidbody>();
                                                     // The arrow is kinematic when created, so it doesn't
                                                     // fall before it is shot.
                                                     rb->SetIsKinematic(true);
                                                     arrow->rb = rb;
                                                     arrow->visualArrow = go;
                                                     return go;
                                                 }});
    }
    ~UnitTest() override {
        // The prefab registry, the statics and the layer rules aren't members of the fixture, so
        // they are cleaned up here or they would leak into the next test.
        engine::Prefabs::Remove("TestEnemyArrow");
        // Released before the statics are reset, while the event it belongs to is still in its
        // normal state.
        killSub.Reset();
        GameManager::ResetStatics();
        BaseUnit::ResetStatics();
        LevelController::ResetStatics();
        Physics::ResetLayerCollisions();
    }

    // A battle in progress with a castle of `hp` and no waves of its own.
    LevelController* StartBattle(float hp = 1000.0f) {
        controller = GameObject::Create("LevelController")->AddComponent<LevelController>();
        // A frame lets the controller finish starting up before its hit points are overwritten
        // below.
        Frames(1);
        controller->BaseCastleHp = controller->CurrentCastleHp = hp;
        GameManager::onGameEvent.Invoke(GameEventType::OnGameStart);
        // Cancelled after the start event, so that waves or loops set going by that event are
        // stopped as well.
        controller->CancelInvoke("SpawnWave");
        controller->StopCoroutine("BreakLoopCoroutine");
        return controller;
    }

    // The gate covers x 3.4 to 5.0 and y 0 to 4. It is a trigger, so it reports a unit without
    // blocking it.
    GameObject* MakeCastleZone() {
        GameObject* zone = GameObject::Create("ZoneAttackCastle");
        zone->SetTag("Zone");
        zone->transform()->SetPosition(Vector3(4.2f, 2.0f, 0));
        auto* box = zone->AddComponent<BoxCollider>();
        box->SetSize(Vector2(1.6f, 4.0f));
        box->SetIsTrigger(true);
        zone->AddComponent<TargetZone>()->type = ZoneType::ZoneAttackCastle;
        return zone;
    }

    // Builds one enemy at the given place. The shared parts come first, then those of the unit's
    // family, then the states and props of its kind; the layer is set last.
    template <typename T> UnitParts Make(Kind kind, Vector3 at, UnitSpec spec = {}) {
        UnitParts p;
        // The batch lives until Make returns, so it spans the creation of the components and the
        // wiring between them.
        Engine::Batch batch(engine);
        GameObject* root = p.root = GameObject::Create(kind == Kind::Flyer ? "Flyer" : "Unit");
        root->transform()->SetPosition(at);
        auto* rb = root->AddComponent<Rigidbody>();
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
        auto* solid = root->AddComponent<BoxCollider>();
        // The box reaches from the feet to 1.2 and 0.3 to each side, which decides how close a
        // walker's root gets to the gate.
        solid->SetSize(Vector2(0.6f, 1.2f));
        solid->SetOffset(Vector2(0, 0.6f));

        T* unit = root->AddComponent<T>();
        p.unit = unit;
        unit->initialHp = spec.hp;
        unit->initialArmor = spec.armor;
        unit->coinDropRange = spec.coins;
        unit->materialFrozen = Material::Tinted(Color(0.6f, 0.9f, 1.0f));

        GameObject* model = GameObject::Create("Model", root->transform());
        Animator* anim = p.animator = model->AddComponent<Animator>();
        unit->animator = anim;
        anim->AddState("Walk", 1.0f, true);
        anim->AddState("Attack", spec.attackLength, true);
        anim->AddState("Stun", 1.0f, true);
        anim->AddState("Fly", 2.0f, true);
        anim->AddState("Shoot", 1.0f, true);
        auto* skin = model->AddComponent<ShapeRenderer>();
        unit->freezeRenderers.push_back(skin);

        // Points are placed in world coordinates, hence the added position. The body covers y 0.1
        // to 1.1 and the head 1.15 to 1.55, so the two don't overlap.
        p.body = MakePoint("Body", unit, at + Vector3(0, 0.6f, 0), Vector2(0.6f, 1.0f), root->transform());
        p.head = MakePoint("Head", unit, at + Vector3(0, 1.35f, 0), Vector2(0.4f, 0.4f), root->transform());
        // A head hit of 10 passes on 15.
        p.head->damageMultiplier = 1.5f;

        GameObject* barObject = GameObject::Create("HpBar", root->transform());
        barObject->transform()->SetLocalPosition(Vector3(0, 1.9f, 0));
        p.hpBar = barObject->AddComponent<HpBar>();
        GameObject* fill = GameObject::Create("Fill", barObject->transform());
        p.hpBar->bar = fill->transform();
        GameObject* stunIcon = GameObject::Create("Stun", barObject->transform());
        stunIcon->SetActive(false);
        p.hpBar->stunFx = stunIcon;
        unit->hpBar = p.hpBar;

        GameObject* weapon = p.weapon = GameObject::Create("Weapon", model->transform());
        auto* wrb = weapon->AddComponent<Rigidbody>();
        // While carried, the weapon follows the model: its body is kinematic and its collider is
        // off. The goblin's death test expects the body to be released.
        wrb->SetIsKinematic(true);
        auto* wbox = weapon->AddComponent<BoxCollider>();
        wbox->SetSize(Vector2(0.1f, 0.6f));
        wbox->SetEnabled(false);
        unit->weaponCollider = wbox;
        unit->weaponRb = wrb;

        if (spec.armor > 0) {
            GameObject* plate = GameObject::Create("Helmet", root->transform());
            plate->transform()->SetLocalPosition(Vector3(0, 1.4f, 0));
            plate->AddComponent<Rigidbody>()->SetIsKinematic(true);
            auto* pbox = plate->AddComponent<BoxCollider>();
            pbox->SetEnabled(false);
            pbox->SetSize(Vector2(0.3f, 0.2f));
            // Without this the plate could count down to its own removal while it is still worn;
            // its collider is off and it starts hidden for now.
            plate->AddComponent<DestroyDelayed>()->autoDestroy = false;
            unit->freezeArmorRenderers.push_back(plate->AddComponent<ShapeRenderer>());
            plate->SetActive(false);
            unit->armor.push_back(plate);
            p.armor.push_back(plate);
        }

        // The two families have different members, so the choice must be made at compile time;
        // with a plain if the other family's fields would fail to compile. Goblins get a ragdoll,
        // the other units a set of bones.
        if constexpr (std::is_base_of_v<UnitGoblin, T>) {
            auto* ragdoll = p.ragdoll = model->AddComponent<RagDollController>();
            auto* mrb = model->AddComponent<Rigidbody>();
            // The ragdoll body sits on the model itself and stays passive, kinematic with its
            // collider off, until it is activated.
            mrb->SetIsKinematic(true);
            auto* mbox = model->AddComponent<BoxCollider>();
            mbox->SetEnabled(false);
            mbox->SetOffset(Vector2(0, 0.5f));
            ragdoll->pushRb = mrb;
            ragdoll->rbs.push_back(mrb);
            ragdoll->colliders.push_back(mbox);
            ragdoll->animator = anim;
            unit->ragDoll = ragdoll;
            unit->targetPoints = {p.body, p.head};
        } else {
            for (const char* name : {"Skull", "Ribs", "Femur"}) {
                GameObject* bone = GameObject::Create(name, root->transform());
                bone->transform()->SetLocalPosition(Vector3(0, 1.0f, 0));
                // Bodies and bones are pushed in the same order, so the same index in both lists
                // means the same bone.
                unit->skeletonPartsRb.push_back(bone->AddComponent<Rigidbody>());
                bone->AddComponent<BoxCollider>()->SetSize(Vector2(0.2f, 0.2f));
                // The bones stay hidden while the unit lives; the burst test expects them to be
                // active afterwards.
                bone->SetActive(false);
                unit->skeletonParts.push_back(bone);
                p.bones.push_back(bone);
            }
        }

        {
            p.stun = root->AddComponent<UnitStateStun>();
            p.stun->animator = anim;
            p.stun->hpBar = p.hpBar;
        }
        // A flyer needs the walking and attacking states too, because it goes on by foot once it
        // has landed.
        if (kind == Kind::Walker || kind == Kind::Shield || kind == Kind::Flyer) {
            p.walk = root->AddComponent<UnitStateWalk>();
            p.walk->animator = anim;
            p.walk->speed = spec.walkSpeed;
            p.attack = root->AddComponent<UnitStateAttack>();
            p.attack->animator = anim;
            p.attack->damage = spec.blow;
            auto* forwarder = model->AddComponent<TargetEventForwarder>();
            forwarder->unitStateAttack = p.attack;
            forwarder->attackPoint = weapon;
            // The clip event can outlive the forwarder, so it holds a Ref and checks it before
            // calling.
            Ref<TargetEventForwarder> f = forwarder;
            // The event fires at half of the clip: with the default length of 1 second, 0.5 s into
            // each swing.
            anim->AddEvent("Attack", 0.5f, [f] {
                if (f) f->AttackEvent();
            });
        }
        // Archers get a shooting state in place of the attack state, so p.attack stays null for
        // them.
        if (kind == Kind::Archer) {
            p.walk = root->AddComponent<UnitStateWalk>();
            p.walk->animator = anim;
            p.walk->speed = spec.walkSpeed;
            p.shoot = root->AddComponent<UnitStateShootArrow>();
            p.shoot->animator = anim;
            p.shoot->animationName = "Shoot";
            // Registered by the fixture's constructor, so the lookup works in each test derived
            // from it.
            p.shoot->arrowPrefab = engine::Prefabs::Find("TestEnemyArrow");
            p.shoot->damage = 3.0f;
            p.shoot->shootTarget = Vector3(2.6f, 3.5f, 0);
            p.shoot->ik = root->AddComponent<LimbAimRig>();
            GameObject* slot = GameObject::Create("ArrowSlot", root->transform());
            // The slot lies 0.3 towards the castle and 1.0 above the feet.
            slot->transform()->SetLocalPosition(Vector3(-0.3f, 1.0f, 0));
            p.shoot->arrowSlot = slot;
            GameObject* fake = GameObject::Create("FakeArrow", slot->transform());
            fake->SetActive(false);
            p.shoot->fakeArrow = fake;
        }
        if (kind == Kind::Flyer) {
            p.fly = root->AddComponent<UnitStateFly>();
            p.fly->animator = anim;
            p.fly->flyingSpeed = 3.0f;
            p.fly->landingSpeed = 1.0f;
            p.fly->fallingSpeed = 0.5f;
            GameObject* balloonGo = GameObject::Create("Balloon", root->transform());
            // With a radius of 0.7 the balloon's lower edge is at 1.8, above the head's 1.55, so a
            // hit on one isn't a hit on the other.
            balloonGo->transform()->SetLocalPosition(Vector3(0, 2.5f, 0));
            p.balloon = balloonGo->AddComponent<BalloonController>();
            auto* bbox = balloonGo->AddComponent<CircleCollider>();
            bbox->SetRadius(0.7f);
            bbox->SetIsTrigger(true);
            balloonGo->SetTag("Target");
            // The point reports to the balloon and not to the unit, which is why shooting the
            // balloon doesn't hurt the flyer.
            balloonGo->AddComponent<TargetPoint>()->target = p.balloon;
            p.balloon->balloonCollider = bbox;
            p.fly->balloonController = p.balloon;
            GameObject* sensorGo = GameObject::Create("GroundSensor", root->transform());
            auto* sbox = sensorGo->AddComponent<BoxCollider>();
            sbox->SetSize(Vector2(0.5f, 0.2f));
            // The sensor covers from 0.12 below the feet to 0.08 above them, so it meets the
            // ground before the solid box comes to rest on it.
            sbox->SetOffset(Vector2(0, -0.02f));
            sbox->SetIsTrigger(true);
            p.sensor = sensorGo->AddComponent<GroundTrigger>();
            // Lets the sensor tell the flyer's own damage points from those of other units.
            p.sensor->owner = unit;
            p.fly->groundTrigger = p.sensor;
        }
        if (kind == Kind::Shield) {
            GameObject* holder = GameObject::Create("ShieldController", root->transform());
            // This puts the plate 0.25 to 0.45 in front of the root, on the castle side, covering
            // heights 0.2 to 1.2.
            holder->transform()->SetLocalPosition(Vector3(-0.35f, 0.7f, 0));
            auto* shield = p.shield = holder->AddComponent<SkeletonShieldController>();
            shield->shieldAnimator = holder->AddComponent<Animator>();
            shield->shieldAnimator->AddState("ShieldIdle", 1.0f, true);
            // Unlike ShieldIdle, this state is added without looping.
            shield->shieldAnimator->AddState("ShieldLoop", 1.0f, false);
            shield->ik = holder->AddComponent<LimbAimRig>();
            shield->freeze = Material::Tinted(Color(0.6f, 0.9f, 1.0f));
            GameObject* plate = GameObject::Create("Shield", holder->transform());
            plate->SetTag("Target");
            auto* tp = plate->AddComponent<TargetPoint>();
            // Hits on the plate go to the shield controller, which can then absorb them before
            // they reach the unit.
            tp->target = shield;
            tp->attractionType = TargetArrowAttraction::ForceAttraction;
            shield->shieldRb = plate->AddComponent<Rigidbody>();
            shield->shieldRb->SetIsKinematic(true);
            auto* sbox = plate->AddComponent<BoxCollider>();
            sbox->SetSize(Vector2(0.2f, 1.0f));
            sbox->SetIsTrigger(true);
            shield->shieldCollider = sbox;
            shield->mainRenderer = plate->AddComponent<ShapeRenderer>();
            auto* dd = plate->AddComponent<DestroyDelayed>();
            dd->autoDestroy = false;
            shield->destroyDelayed = dd;
            // Set only when the unit class has such a member; for other classes the shield is
            // built but the unit doesn't know of it.
            if constexpr (requires { unit->shieldController; }) unit->shieldController = shield;
        }
        if (spec.withFlag) {
            // A class without an enemyFlag member builds no flag even when one is asked for, and
            // p.flag stays null.
            if constexpr (requires { unit->enemyFlag; }) {
                GameObject* flagGo = GameObject::Create("Flag", root->transform());
                auto* flag = p.flag = flagGo->AddComponent<EnemyFlag>();
                flag->animator = flagGo->AddComponent<Animator>();
                flag->animator->AddState("Idle", 1.0f, true);
                GameObject* pole = GameObject::Create("Pole", flagGo->transform());
                flag->poleContainer = pole;
                auto* prb = pole->AddComponent<Rigidbody>();
                // The pole is passive while carried; dropping the flag makes it a free body and
                // starts its removal timer.
                prb->SetIsKinematic(true);
                auto* pbox = pole->AddComponent<BoxCollider>();
                pbox->SetEnabled(false);
                flag->colliders.push_back(pbox);
                flag->rbs.push_back(prb);
                auto* dd = pole->AddComponent<DestroyDelayed>();
                dd->autoDestroy = false;
                flag->destroyDelayed = dd;
                // Hidden at first, so an active flag means that the unit rolled one.
                flagGo->SetActive(false);
                unit->enemyFlag = flag;
            }
        }
        // Done last so that it reaches each child created above; one added later would stay on its
        // old layer and collide with other units.
        SetLayerRecursively(root, kUnitLayer);
        return p;
    }

    static void SetLayerRecursively(GameObject* go, int layer) {
        // Sets the object first and then goes down through its children to the leaves.
        go->SetLayer(layer);
        for (Transform* child : go->transform()->children())
            SetLayerRecursively(child->gameObject(), layer);
    }

    // Runs frames until the condition holds; the seconds it took, or -1 after `limit` seconds.
    template <typename F> float RunUntil(F condition, float limit = 20.0f) {
        // Time is counted in frames of 0.02 s, so results are accurate to about a frame.
        float t = 0.0f;
        while (t < limit) {
            // The condition is tested before each frame, so one that already holds gives 0 without
            // advancing the game. Callers compare with 0 because a timeout gives -1.
            if (condition()) return t;
            Frames(1);
            t += 0.02f;
        }
        // One last test covers the frame that used up the limit.
        return condition() ? t : -1.0f;
    }

    int KillCount() const { return kills; }

    // Null until StartBattle is called.
    LevelController* controller = nullptr;
    int kills = 0;
    Subscription killSub;
    // Shared by all units, which pass through each other because the layer is set to ignore
    // itself.
    static constexpr int kUnitLayer = 3;
};

} // namespace enemies_test
