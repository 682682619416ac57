// Builds an enemy from its table entry: body and damage points, the puppet's parts with their armour
// and weapon, the states of its kind, and its props (shield, bow, balloon, flag, loose bones).
#include "content/Layers.h"
#include "content/Sorting.h"
#include "content/enemies/EnemyRig.h"
#include "content/enemies/EnemyTemplates.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "game/enemies/DestroyDelayed.h"
#include "game/enemies/TargetEventForwarder.h"
#include "game/enemies/TargetPoint.h"
#include "game/enemies/UnitGoblinArcher.h"
#include "game/enemies/UnitGoblinFly.h"
#include "game/enemies/UnitGoblinWalk.h"
#include "game/enemies/UnitGoblinWalkShield.h"
#include "game/enemies/UnitSkeletonArcher.h"
#include "game/enemies/UnitSkeletonFly.h"
#include "game/enemies/UnitSkeletonWalk.h"
#include "game/enemies/UnitSkeletonWalkShield.h"

#include <functional>

using namespace engine;
namespace art = content::enemy_art;
using art::Family;
using art::Kind;

namespace content {

namespace {
// Part offsets in this code run from 0 (balloon, flag) to 12 (shield plate). A new part must use
// an offset below 16, or it is drawn among the parts of the next band.
constexpr int kBand = 16; // sorting orders per unit, so units never interleave their parts
int NextBand() {
    static int serial = 0;
    // The bands repeat after 120 units: unit 0 gets 0, unit 1 gets 16, unit 119 gets 1904 and unit
    // 120 gets 0 again. This keeps the sorting orders bounded however many enemies a run builds.
    return (serial++ % 120) * kBand;
}

// Working state for one BuildEnemy call, shared by the helpers below. The pointers are filled in
// step by step, and the helpers use them without a null check, so the order of the steps in
// BuildEnemy matters.
struct Build {
    Build(const EnemyTemplate& t, int bandStart)
        : spec(t), look(t.look), d(art::DimsFor(t.look)), pal(art::PaletteFor(t.look)), band(bandStart) {}

    // Held by reference, so the template must outlive this object. The draw builders run later and
    // therefore capture a copy of the look instead.
    const EnemyTemplate& spec;
    art::Look look;
    art::Dims d;
    art::Palette pal;
    int band;
    GameObject* root = nullptr;
    GameObject* model = nullptr;
    // Must be set before the first drawn part or damage point, because Renderer and Point write to
    // it or hand it on.
    UnitFamily* unit = nullptr;
    UnitPuppet* puppet = nullptr;
    UnitHitFlash* flash = nullptr;
    // Set for goblins, the family with a ragdoll, and left null for skeletons. Renderer tests it
    // before use.
    RagdollDamper* damper = nullptr;
    Animator* animator = nullptr;
    // Filled by Point in call order: head, body, legs. Goblin units receive a copy of the list at
    // the end.
    std::vector<Ref<TargetPoint>> points;
    // Standing height from feet to crown. It sizes the solid collider and the ragdoll box and
    // places the hit-point bar.
    float height = 0.0f;

    // body: frozen and flashed with the unit; stays: part of the corpse, fading as it sinks.
    ShapeRenderer* Renderer(GameObject* go, int order, bool body = true, bool stays = true) {
        auto* r = go->AddComponent<ShapeRenderer>();
        r->sortingLayer = sorting::Units;
        // Callers pass an offset inside the unit's own band. In band 32, for example, the torso's
        // offset 4 becomes order 36.
        r->sortingOrder = band + order;
        // Pass false for pieces that must not join the unit's freeze and flash lists, or that
        // register themselves in other lists, as armour does.
        if (body) {
            unit->freezeRenderers.emplace_back(r);
            flash->renderers.emplace_back(r);
            // The weapon and the bow pass stays = false: they are thrown away on death and so do
            // not fade with the corpse.
            if (damper && stays) damper->renderers.emplace_back(r);
        }
        return r;
    }

    // Art is built when it is first drawn: a run that draws nothing builds none. A builder keeps
    // copies of what it draws from.
    GameObject* Part(const char* name, Transform* parent, Vector2 at, int order,
                     std::function<void(ShapeMesh&)> draw) {
        GameObject* go = GameObject::Create(name, parent);
        go->SetLayer(layer::Debris);
        go->transform()->SetLocalPosition(Vector3(at, 0));
        // With an empty draw function the object gets no renderer and serves purely as a joint or
        // mount, as the hips, the hands and the pauldron mount do.
        if (draw) Renderer(go, order)->SetBuilder(std::move(draw));
        return go;
    }

    // A loose piece held by the body until it is thrown: kinematic, collider off, debris layer.
    GameObject* Loose(const char* name, Transform* parent, Vector2 at, Vector2 colliderSize,
                      Vector2 colliderOffset, float mass) {
        // No renderer is added here. Each caller adds its own, because armour, weapon and flagpole
        // belong to different freeze and flash lists.
        GameObject* go = GameObject::Create(name, parent);
        go->SetLayer(layer::Debris);
        go->transform()->SetLocalPosition(Vector3(at, 0));
        auto* rb = go->AddComponent<Rigidbody>();
        // While kinematic, the piece follows its parent instead of falling under gravity. Whatever
        // throws it has to switch this off and enable the collider.
        rb->SetIsKinematic(true);
        rb->SetMass(mass);
        rb->SetAngularDrag(0.6f);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(colliderSize);
        box->SetOffset(colliderOffset);
        box->SetFriction(0.8f);
        box->SetBounciness(0.15f);
        // An enabled collider inside the unit would push against other bodies while the piece is
        // still being carried.
        box->SetEnabled(false);
        return go;
    }

    // Adds one damage zone that passes hits to the unit. Zones hang from the root and not from the
    // puppet's limbs, so swinging arms and legs do not move them. The unit must already exist.
    TargetPoint* Point(const char* name, Vector2 center, Vector2 size, const DamagePointSpec& s,
                       bool circle) {
        GameObject* go = GameObject::Create(name, root->transform());
        go->SetLayer(layer::Enemy);
        go->SetTag("Target");
        go->transform()->SetLocalPosition(Vector3(center, 0));
        if (circle) {
            auto* c = go->AddComponent<CircleCollider>();
            // For a circle, size.x is the diameter and size.y is ignored. The head passes 2.3 head
            // radii, which gives a collider radius of 1.15 head radii.
            c->SetRadius(size.x * 0.5f);
            c->SetIsTrigger(true);
        } else {
            auto* b = go->AddComponent<BoxCollider>();
            b->SetSize(size);
            b->SetIsTrigger(true);
        }
        auto* tp = go->AddComponent<TargetPoint>();
        tp->target = unit;
        tp->damageMultiplier = s.multiplier;
        tp->attractionType = s.attraction;
        points.emplace_back(tp);
        return tp;
    }
};

template <typename T> T* AddUnit(GameObject* root) { return root->AddComponent<T>(); }

// Picks the unit class from family and kind. In each pair one branch is cast to the base class,
// because the two arms of ?: would otherwise have unrelated pointer types.
UnitFamily* AddUnitFor(GameObject* root, Family family, Kind kind) {
    const bool goblin = family == Family::Goblin;
    switch (kind) {
    case Kind::Walker:
        return goblin ? static_cast<UnitFamily*>(AddUnit<UnitGoblinWalk>(root))
                      : AddUnit<UnitSkeletonWalk>(root);
    case Kind::Shield:
        return goblin ? static_cast<UnitFamily*>(AddUnit<UnitGoblinWalkShield>(root))
                      : AddUnit<UnitSkeletonWalkShield>(root);
    case Kind::Archer:
        return goblin ? static_cast<UnitFamily*>(AddUnit<UnitGoblinArcher>(root))
                      : AddUnit<UnitSkeletonArcher>(root);
    case Kind::Flyer:
        return goblin ? static_cast<UnitFamily*>(AddUnit<UnitGoblinFly>(root))
                      : AddUnit<UnitSkeletonFly>(root);
    }
    // Reached just for a value outside the four kinds. BuildEnemy uses the result at once, so a
    // new kind needs its own case above.
    return nullptr;
}

// Builds the bar, its fill and the stun stars, then stores the bar in the unit. It needs the unit
// and the height, and must run before the stun state copies unit->hpBar.
void BuildHpBar(Build& b) {
    const float width = b.look.boss ? 1.4f : 0.9f;
    GameObject* bar = GameObject::Create("HpBar", b.root->transform());
    bar->transform()->SetLocalPosition(Vector3(0, b.height + 0.4f, 0));
    auto* bg = bar->AddComponent<ShapeRenderer>();
    bg->sortingLayer = sorting::Effects;
    bg->SetBuilder([width](ShapeMesh& m) {
        // The backing is 0.08 wider than the fill, which leaves a rim of 0.04 at each end.
        m.AddRoundedRect({0, 0}, {width + 0.08f, 0.2f}, 0.06f, Color::Hex("#10131C", 0.75f));
    });
    GameObject* fillGo = GameObject::Create("Fill", bar->transform());
    // The fill's origin lies on the bar's left end, and its rectangle is drawn from there to the
    // right. Scaling this transform in x therefore shrinks the bar toward the left. At width 0.9
    // the origin is at -0.45 and the full bar ends at +0.45.
    fillGo->transform()->SetLocalPosition(Vector3(-width * 0.5f, 0, 0));
    auto* fill = fillGo->AddComponent<ShapeRenderer>();
    fill->sortingLayer = sorting::Effects;
    fill->sortingOrder = 1;
    fill->SetBuilder([width](ShapeMesh& m) {
        m.AddGradientRect({width * 0.5f, 0}, {width, 0.12f}, Color::Hex("#B8231C"), Color::Hex("#FF6A55"));
    });
    auto* hp = bar->AddComponent<HpBar>();
    hp->bar = fillGo->transform();
    hp->barSprite = fill;
    hp->colorOn = Color::White();
    hp->colorOff = Color(1, 1, 1, 0.55f);

    GameObject* stun = GameObject::Create("StunFx", bar->transform());
    stun->transform()->SetLocalPosition(Vector3(0, 0.3f, 0));
    auto* stars = stun->AddComponent<StunStars>();
    stars->radius = b.look.boss ? 0.55f : 0.32f;
    // All three stars start at the centre. StunStars gets the list and the radius, so no positions
    // are set here.
    for (int i = 0; i < 3; ++i) {
        GameObject* star = GameObject::Create("Star", stun->transform());
        auto* r = star->AddComponent<ShapeRenderer>();
        r->sortingLayer = sorting::Effects;
        r->sortingOrder = 2;
        r->SetBuilder([](ShapeMesh& m) { art::Star(m, {0, 0}, 0.1f, Color::Hex("#FFE27A")); });
        stars->stars.emplace_back(star);
    }
    // Hidden at the start; the bar holds the reference through which the effect can be shown.
    stun->SetActive(false);
    hp->stunFx = stun;
    b.unit->hpBar = hp;
}

// Adds the armour pieces as hidden children of the head and torso, so that they move with the
// puppet. The caller runs this just for units that start with armour.
void BuildArmor(Build& b, GameObject* head, GameObject* torso) {
    const float s = b.look.scale;
    // Makes one piece and enters it in the flash list, the armour freeze list and unit->armor. A
    // piece missing from unit->armor would stay hidden, since it is created inactive.
    auto piece = [&](const char* name, GameObject* parent, Vector2 size, Vector2 offset, int order,
                     std::function<void(ShapeMesh&)> draw) {
        GameObject* go = b.Loose(name, parent->transform(), {0, 0}, size, offset, 0.4f);
        // body = false keeps armour out of the body's freeze list and the ragdoll damper. The
        // flash list is then joined by hand below.
        auto* r = b.Renderer(go, order, false);
        r->SetBuilder(std::move(draw));
        b.flash->renderers.emplace_back(r);
        b.unit->freezeArmorRenderers.emplace_back(r);
        // The piece has to last as long as it is worn, so its removal timer must not start by
        // itself when the piece is activated.
        go->AddComponent<DestroyDelayed>()->autoDestroy = false;
        go->SetActive(false);
        b.unit->armor.emplace_back(go);
    };
    // A boss gets no helmet. For the others it takes offset 7, just above the head's 6. With a
    // head radius of 0.2 the box is 0.44 by 0.24, centred 0.26 above the neck.
    if (!b.look.boss)
        piece("Helmet", head, {b.d.headRadius * 2.2f, b.d.headRadius * 1.2f}, {0, b.d.headRadius * 1.3f}, 7,
              [look = b.look](ShapeMesh& m) { art::Helmet(m, look); });
    // Offset 5 puts the plate over the torso (4) but under the head (6) and the front arm (10).
    piece("Cuirass", torso, {b.d.bodyWidth, b.d.torsoLength * 0.7f}, {0, b.d.torsoLength * 0.6f}, 5,
          [look = b.look](ShapeMesh& m) { art::Cuirass(m, look); });
    if (b.look.kind == Kind::Archer || b.look.boss) {
        // Loose pieces are created at (0, 0) of their parent, so an empty mount carries the
        // shoulder position. Offset 11 then draws the pauldron just over the front arm.
        GameObject* holder = b.Part("PauldronMount", torso->transform(),
                                    {-0.05f * s, b.d.torsoLength - b.d.shoulderDrop}, 0, {});
        piece("Pauldron", holder, {0.2f * s, 0.12f * s}, {0, 0}, 11,
              [look = b.look](ShapeMesh& m) { art::Pauldron(m, look); });
    }
}

// Prepares the eight bones a skeleton bursts into, hidden until then. They hang from the root at
// places computed from the standing pose, so they do not follow the puppet's animation.
void BuildBones(Build& b, UnitSkeleton* skeleton) {
    struct BoneAt {
        art::Bone bone;
        Vector2 at;
    };
    const art::Dims& d = b.d;
    // Arm and leg bones come in pairs set at different heights and sides, so that they do not
    // start inside each other. The two leg bones sit 30% and 70% of the way down the leg.
    const BoneAt bones[] = {
        {art::Bone::Skull, {0, d.NeckY() + d.headRadius}},
        {art::Bone::Jaw, {-d.headRadius * 0.3f, d.NeckY() + d.headRadius * 0.2f}},
        {art::Bone::Ribs, {0, d.hipY + d.torsoLength * 0.65f}},
        {art::Bone::Pelvis, {0, d.hipY}},
        {art::Bone::ArmBone, {-0.05f, d.NeckY() - d.armLength * 0.4f}},
        {art::Bone::ArmBone, {0.05f, d.NeckY() - d.armLength * 0.45f}},
        {art::Bone::LegBone, {-0.04f, d.hipY - d.legLength * 0.3f}},
        {art::Bone::LegBone, {0.04f, d.hipY - d.legLength * 0.7f}},
    };
    int i = 0;
    for (const BoneAt& bone : bones) {
        GameObject* go = GameObject::Create("Bone", b.root->transform());
        go->SetLayer(layer::Debris);
        go->transform()->SetLocalPosition(Vector3(bone.at, 0));
        // Unlike the pieces from Loose, this body is not made kinematic: it is held back by the
        // object being inactive, and falls once the object is activated.
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(0.3f);
        rb->SetAngularDrag(0.8f);
        rb->SetDrag(0.2f);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(art::BoneSize(b.look, bone.bone));
        box->SetFriction(0.9f);
        box->SetBounciness(0.3f);
        auto* r = go->AddComponent<ShapeRenderer>();
        r->sortingLayer = sorting::Units;
        // Offsets cycle through 4 to 7: skull 4, jaw 5, ribs 6, pelvis 7, then the arms 4 and 5
        // and the legs 6 and 7. All stay inside the unit's band.
        r->sortingOrder = b.band + 4 + (i++ % 4);
        r->SetBuilder([look = b.look, kind = bone.bone](ShapeMesh& m) { art::LooseBone(m, look, kind); });
        go->AddComponent<DestroyDelayed>(); // the bones go by themselves, 5 to 8.5 s after the burst
        go->SetActive(false);
        // The two lists run in parallel: entry n of one is the object that carries the body at
        // entry n of the other. Add to both or to neither.
        skeleton->skeletonParts.emplace_back(go);
        skeleton->skeletonPartsRb.emplace_back(rb);
    }
}

// Builds the flag under the root, with the back hand passed in as a reference, and returns it
// through out. The flag starts inactive.
void BuildFlag(Build& b, GameObject* hand, EnemyFlag*& out) {
    GameObject* flagGo = GameObject::Create("Flag", b.root->transform());
    auto* flag = flagGo->AddComponent<EnemyFlag>();
    flag->animator = flagGo->AddComponent<Animator>();
    flag->animator->AddState("Idle", 1.2f, true);
    flag->ik = flagGo->AddComponent<LimbAimRig>();
    GameObject* container = GameObject::Create("PoleContainer", flagGo->transform());
    flag->poleContainer = container;
    // The pole is 1.5 long up to scale 1.25 and grows after that: at scale 2 it is 1.5 * 1.6 =
    // 2.4.
    const float length = 1.5f * std::max(1.0f, b.look.scale * 0.8f);
    // The pole's foot lies 0.25 below the container, so the container's origin falls part of the
    // way up the shaft. The box covers the pole from foot to top.
    GameObject* pole =
        b.Loose("FlagPole", container->transform(), {0, -0.25f}, {0.08f, length}, {0, length * 0.5f}, 0.3f);
    b.Renderer(pole, 0, false)->SetBuilder(
        [look = b.look, length](ShapeMesh& m) { art::FlagPole(m, look, length); });
    auto* dd = pole->AddComponent<DestroyDelayed>();
    // As with armour, the timer must wait until the pole has been dropped.
    dd->autoDestroy = false;
    flag->destroyDelayed = dd;
    flag->colliders.emplace_back(pole->GetComponent<BoxCollider>());
    flag->rbs.emplace_back(pole->GetComponent<Rigidbody>());
    GameObject* cloth = GameObject::Create("Cloth", pole->transform());
    cloth->transform()->SetLocalPosition(Vector3(0, length - 0.02f, 0));
    auto* look = pole->AddComponent<FlagLook>();
    look->look = b.look;
    // The cloth gets no builder here. FlagLook receives the renderer along with the look and the
    // pole length, because the cloth's shape changes as it waves.
    look->cloth = b.Renderer(cloth, 0, false);
    look->hand = hand;
    look->flag = flag;
    look->poleLength = length;
    flagGo->SetActive(false);
    out = flag;
}

// Builds the balloon with two hit zones, envelope and rope, then the ground sensor, and fills in
// the fly state's balloonController and groundTrigger.
void BuildBalloon(Build& b, UnitStateFly* fly, GameObject* hand) {
    const float radius = b.look.armored ? 0.8f : 0.7f;
    // Height of the hand with the arm stretched straight up, the pose in which the unit hangs from
    // the rope.
    const float handY = b.d.NeckY() + b.d.armLength;
    GameObject* go = GameObject::Create("Balloon", b.root->transform());
    go->SetLayer(layer::Enemy);
    go->SetTag("Target");
    // Leaves 1.2 of rope between the hand and the envelope, whose lower reach is taken as 1.12
    // radii. With radius 0.7 the centre is 1.2 + 0.784 = 1.984 above the hand.
    go->transform()->SetLocalPosition(Vector3(0.05f, handY + 1.2f + radius * 1.12f, 0));
    auto* circle = go->AddComponent<CircleCollider>();
    circle->SetRadius(radius);
    circle->SetIsTrigger(true);
    auto* balloon = go->AddComponent<BalloonController>();
    auto* tp = go->AddComponent<TargetPoint>();
    // Hits here go to the balloon controller and not to the unit, so they are kept apart from hits
    // on the body.
    tp->target = balloon;
    tp->directEnemyHit = false;
    tp->attractionType = TargetArrowAttraction::PreventAttraction;
    balloon->balloonCollider = circle;

    GameObject* ropeHit = GameObject::Create("RopeCollider", go->transform());
    ropeHit->SetLayer(layer::Enemy);
    ropeHit->SetTag("Target");
    // The box reaches from 0.05 to 1.15 below the envelope's radius. With radius 0.7 that is -0.75
    // to -1.85 from the centre, which stops just short of the hand at -1.984.
    ropeHit->transform()->SetLocalPosition(Vector3(0, -radius - 0.6f, 0));
    auto* ropeBox = ropeHit->AddComponent<BoxCollider>();
    ropeBox->SetSize({0.14f, 1.1f});
    ropeBox->SetIsTrigger(true);
    auto* ropePoint = ropeHit->AddComponent<TargetPoint>();
    ropePoint->target = balloon;
    ropePoint->directEnemyHit = false;
    ropePoint->attractionType = TargetArrowAttraction::PreventAttraction;
    balloon->ropeCollider = ropeBox;

    GameObject* envelope = GameObject::Create("Envelope", go->transform());
    auto* er = envelope->AddComponent<ShapeRenderer>();
    er->sortingLayer = sorting::Units;
    // Offset 0 puts balloon and rope behind the puppet, whose lowest drawn part, the back arm, has
    // offset 1. Both renderers are made directly, so they do not freeze or flash with the body.
    er->sortingOrder = b.band;
    er->SetBuilder([look = b.look, radius](ShapeMesh& m) { art::Balloon(m, look, radius); });
    balloon->balloonPivot = envelope;
    GameObject* rope = GameObject::Create("Rope", go->transform());
    auto* rr = rope->AddComponent<ShapeRenderer>();
    rr->sortingLayer = sorting::Units;
    rr->sortingOrder = b.band;
    auto* look = go->AddComponent<BalloonLook>();
    look->art = envelope;
    // The rope has no builder either; BalloonLook is given its renderer and the hand it must
    // reach.
    look->rope = rr;
    look->ropeAnchor = hand;
    look->radius = radius;
    // Deriving the phase from the band keeps balloons from swaying in step: band 0 gives 0, band
    // 16 gives 5.92.
    look->phase = static_cast<float>(b.band) * 0.37f;
    fly->balloonController = balloon;

    GameObject* sensor = GameObject::Create("GroundSensor", b.root->transform());
    auto* box = sensor->AddComponent<BoxCollider>();
    box->SetSize({b.d.bodyWidth * 0.8f, 0.16f});
    // The sensor is a thin strip across the foot line, from 0.11 below the root to 0.05 above it,
    // so it meets the ground as the feet arrive.
    box->SetOffset({0, -0.03f});
    box->SetIsTrigger(true);
    auto* trigger = sensor->AddComponent<GroundTrigger>();
    trigger->owner = b.unit;
    fly->groundTrigger = trigger;
}

// Builds the shield as a holder with its own animator and a plate that takes hits. It hangs from
// the root and is tied to the hand through boneLink.
void BuildShield(Build& b, GameObject* hand, SkeletonShieldController*& out) {
    const float s = b.look.scale;
    GameObject* holder = GameObject::Create("ShieldController", b.root->transform());
    auto* shield = holder->AddComponent<SkeletonShieldController>();
    shield->boneLink = hand;
    shield->ik = holder->AddComponent<LimbAimRig>();
    auto* anim = holder->AddComponent<Animator>();
    anim->AddState("ShieldIdle", 1.0f, true);
    anim->AddState("ShieldLoop", 1.8f, false);
    // The event callback keeps these references and tests them before use, since the shield or its
    // animator may be gone when the event fires.
    Ref<SkeletonShieldController> ref = shield;
    Ref<Animator> animRef = anim;
    // The guard comes back up at the end of the stagger.
    anim->AddEvent("ShieldLoop", 1.0f, [ref, animRef] {
        if (ref) ref->EnableShield();
        if (animRef) animRef->Play("ShieldIdle");
    });
    anim->Play("ShieldIdle");
    shield->shieldAnimator = anim;
    const Vector2 size = art::ShieldSize(b.look);
    GameObject* plate = GameObject::Create("Shield", holder->transform());
    plate->SetLayer(layer::Enemy);
    plate->SetTag("Target");
    plate->transform()->SetLocalPosition(Vector3(-0.08f * s, 0.12f * s, 0));
    auto* rb = plate->AddComponent<Rigidbody>();
    // The held plate is kinematic like other loose pieces, but its collider stays on as a trigger,
    // because it has to catch arrows while it is carried.
    rb->SetIsKinematic(true);
    rb->SetMass(0.8f);
    rb->SetAngularDrag(0.5f);
    auto* box = plate->AddComponent<BoxCollider>();
    // The hit box is half as wide as the drawn shield but has its full height.
    box->SetSize({size.x * 0.5f, size.y});
    box->SetIsTrigger(true);
    box->SetFriction(0.8f);
    auto* tp = plate->AddComponent<TargetPoint>();
    // Arrows that strike the plate are reported to the shield controller, so the unit behind it is
    // not the direct target.
    tp->target = shield;
    tp->directEnemyHit = false;
    tp->attractionType = TargetArrowAttraction::ForceAttraction;
    auto* r = plate->AddComponent<ShapeRenderer>();
    r->sortingLayer = sorting::Units;
    // The highest offset in the band: the shield covers the front arm (10) and a pauldron (11).
    r->sortingOrder = b.band + 12;
    r->SetBuilder([look = b.look](ShapeMesh& m) { art::Shield(m, look); });
    shield->mainRenderer = r;
    shield->freeze = Material::Tinted(Color::Hex("#9FE3FF"));
    shield->unFreeze = Material::Normal();
    // The plate flashes with the unit but is not in its freeze lists; the controller holds its own
    // frozen and normal materials, set above.
    b.flash->renderers.emplace_back(r);
    auto* dd = plate->AddComponent<DestroyDelayed>();
    dd->autoDestroy = false;
    shield->destroyDelayed = dd;
    shield->shieldRb = rb;
    shield->shieldCollider = box;
    GameObject* fxGo = GameObject::Create("ShieldHitFx", plate->transform());
    auto* ps = fxGo->AddComponent<ParticleSystem>();
    // The burst must wait for a hit; otherwise eight particles would fly as soon as the enemy
    // appears.
    ps->playOnAwake = false;
    ps->duration = 0.3f;
    ps->bursts = {ParticleBurst{0.0f, 8}};
    ps->startColor = b.look.family == Family::Goblin ? Color::Hex("#D9B27A") : Color::Hex("#FFC46B");
    ps->startColor2 = b.look.family == Family::Goblin ? Color::Hex("#9C6B3C") : Color::Hex("#FF8A1F");
    ps->startSpeed = {1.5f, 4.0f};
    ps->startSize = {0.05f, 0.1f};
    ps->startLifetime = {0.2f, 0.45f};
    ps->gravityModifier = 1.0f;
    ps->direction = 160.0f;
    ps->spread = 120.0f;
    ps->shape = b.look.family == Family::Goblin ? ParticleShape::Square : ParticleShape::Spark;
    ps->sortingLayer = sorting::Effects;
    shield->onHitFx = ps;
    holder->AddComponent<ShieldPose>()->shieldAnimator = anim;
    holder->GetComponent<ShieldPose>()->plate = plate;
    out = shield;
}
} // namespace

// Assembles one enemy and returns its root. The order is fixed by what later steps read: unit,
// flash and damper before the parts, the hands before anything held, the hit-point bar before the
// stun state, and the forwarder before the attack state.
GameObject* BuildEnemy(const EnemyTemplate& spec) {
    Build b(spec, NextBand());
    const art::Look& look = b.look;
    const art::Dims& d = b.d;
    const float s = look.scale;
    const bool goblin = look.family == Family::Goblin;
    b.height = d.Height();

    GameObject* root = b.root = GameObject::Create("Enemy_" + spec.unitType);
    root->SetLayer(layer::Enemy);
    auto* rb = root->AddComponent<Rigidbody>();
    // Keeps the unit upright when it is pushed; without it the box could tip over.
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    rb->SetMass(spec.mass);
    auto* solid = root->AddComponent<BoxCollider>();
    solid->SetSize({d.bodyWidth * 0.8f, b.height * 0.9f});
    // The root's origin is at the feet: a box 0.9 heights tall, centred at 0.45, starts exactly at
    // ground level.
    solid->SetOffset({0, b.height * 0.45f});
    solid->SetFriction(0.5f);

    UnitFamily* unit = b.unit = AddUnitFor(root, look.family, look.kind);
    unit->initialHp = spec.initialHp;
    unit->initialArmor = spec.initialArmor;
    unit->coinDropRange = spec.coinDropRange;
    unit->layerArmor = "Enemy";
    unit->layerNoArmor = "Enemy";
    unit->materialUnfrozen = Material::Normal();
    unit->materialFrozen = Material::Tinted(Color::Hex("#9FE3FF"));

    // The model: the animated puppet, and for goblins the ragdoll it turns into.
    GameObject* model = b.model = GameObject::Create("Model", root->transform());
    model->SetLayer(layer::Debris);
    Animator* animator = b.animator = model->AddComponent<Animator>();
    unit->animator = animator;
    const float stride = (goblin ? 0.95f : 1.15f) * s;
    // One walk cycle lasts as long as the unit needs to cover one stride, so the feet keep pace
    // with the ground. A goblin of scale 1 at speed 0.5 takes 1.9 s; at speed 4 the result 0.24 is
    // raised to 0.35. The inner limit prevents division by zero.
    animator->AddState("Walk", std::max(0.35f, stride / std::max(0.1f, spec.walkSpeed)), true);
    animator->AddState("Attack", spec.attackSeconds, true);
    animator->AddState("Stun", 1.1f, true);
    animator->AddState("Fly", 2.0f, true);
    animator->AddState("Shoot", 1.0f, true);
    // Must exist before the first drawn part, because Renderer adds each body renderer to it.
    b.flash = model->AddComponent<UnitHitFlash>();
    b.flash->unit = unit;
    // Skeletons skip this block: they break into loose bones instead, and their damper stays null.
    if (auto* goblinUnit = dynamic_cast<UnitGoblin*>(unit)) {
        auto* mrb = model->AddComponent<Rigidbody>();
        mrb->SetIsKinematic(true);
        mrb->SetMass(spec.mass);
        auto* mbox = model->AddComponent<BoxCollider>();
        mbox->SetSize({d.bodyWidth * 0.9f, b.height * 0.55f});
        mbox->SetOffset({0, b.height * 0.35f});
        mbox->SetFriction(0.9f);
        // Off while the unit lives, since this box lies inside the root's solid box and would
        // collide as a second body.
        mbox->SetEnabled(false);
        auto* ragdoll = model->AddComponent<RagDollController>();
        ragdoll->animator = animator;
        ragdoll->pushRb = mrb;
        ragdoll->rbs.emplace_back(mrb);
        ragdoll->colliders.emplace_back(mbox);
        goblinUnit->ragDoll = ragdoll;
        // Has to be created before the parts below, or their renderers would not be registered for
        // the corpse's fading.
        b.damper = model->AddComponent<RagdollDamper>();
        b.damper->ragDoll = ragdoll;
    }
    UnitPuppet* puppet = b.puppet = model->AddComponent<UnitPuppet>();
    puppet->look = look;
    puppet->dims = d;
    puppet->animator = animator;
    puppet->unit = unit;
    b.flash->puppet = puppet;

    // The parts, each around its joint.
    GameObject* hips = b.Part("Hips", model->transform(), {0, d.hipY}, 0, {});
    // Drawing order from back to front: back arm 1, back leg 2, front leg 3, torso 4, head 6, held
    // weapon 8, front arm 10. The gaps leave room for armour and the bowstring. Front limbs are
    // shifted toward -x, the side facing the castle.
    GameObject* legBack = b.Part("LegBack", hips->transform(), {0.05f * s, 0}, 2,
                                 [look](ShapeMesh& m) { art::Leg(m, look, false); });
    GameObject* legFront = b.Part("LegFront", hips->transform(), {-0.05f * s, 0}, 3,
                                  [look](ShapeMesh& m) { art::Leg(m, look, true); });
    GameObject* torso =
        b.Part("Torso", hips->transform(), {0, 0}, 4, [look](ShapeMesh& m) { art::Torso(m, look); });
    GameObject* head = b.Part("Head", torso->transform(), {goblin ? -0.05f * s : 0.0f, d.torsoLength}, 6,
                              [look](ShapeMesh& m) { art::Head(m, look); });
    const float shoulderY = d.torsoLength - d.shoulderDrop;
    GameObject* armBack = b.Part("ArmBack", torso->transform(), {0.06f * s, shoulderY}, 1,
                                 [look](ShapeMesh& m) { art::Arm(m, look, false); });
    GameObject* armFront = b.Part("ArmFront", torso->transform(), {-0.06f * s, shoulderY}, 10,
                                  [look](ShapeMesh& m) { art::Arm(m, look, true); });
    // Arms hang down from the shoulder, so the hand sits one arm length below it. Objects attached
    // here follow the arm's swing.
    GameObject* handFront = b.Part("HandFront", armFront->transform(), {0, -d.armLength}, 0, {});
    GameObject* handBack = b.Part("HandBack", armBack->transform(), {0, -d.armLength}, 0, {});
    // The entries are matched by position, so their order must agree with the declaration of
    // parts. The last one, the weapon, stays null for archers and is filled in below for the
    // others.
    puppet->parts = {hips, torso, head, armBack, armFront, legBack, legFront, handFront, handBack, nullptr};

    if (spec.initialArmor > 0) BuildArmor(b, head, torso);

    // The weapon (the bow, for archers) is thrown away on death.
    if (look.kind == Kind::Archer) {
        const float half = 0.36f * s;
        GameObject* bow =
            b.Loose("Bow", handFront->transform(), {0, 0}, {0.12f * s, half * 2.0f}, {-0.08f * s, 0}, 0.3f);
        // The arm hangs along -y, so raising it level toward -x turns it by -90 degrees. This +90
        // cancels that, and the bow stands upright when aimed.
        bow->transform()->SetLocalEulerAngles(Vector3(0, 0, 90.0f));
        b.Renderer(bow, 8, true, false)->SetBuilder([look, half](ShapeMesh& m) { art::Bow(m, look, half); });
        GameObject* string = GameObject::Create("String", bow->transform());
        // The string has no fixed shape; the puppet gets its renderer so that it can be redrawn as
        // the bow is pulled.
        puppet->bowString = b.Renderer(string, 9, true, false);
        GameObject* fake = GameObject::Create("FakeArrow", bow->transform());
        auto* fr = b.Renderer(fake, 9, false);
        fr->SetBuilder([goblin](ShapeMesh& m) {
            art::ArrowShape(m, goblin ? Color::Hex("#9C6B3C") : Color::Hex("#4A3A2E"),
                            goblin ? Color::Hex("#6E6A66") : Color::Hex("#7D5A44"),
                            goblin ? Color::Hex("#C8322B") : Color::Hex("#2A2338"));
        });
        // The arrow on the bow is a stage prop and starts hidden. Both the puppet and the shoot
        // state hold a reference to it.
        fake->SetActive(false);
        puppet->bow = bow;
        puppet->fakeArrow = fake;
        unit->weaponCollider = bow->GetComponent<BoxCollider>();
        unit->weaponRb = bow->GetComponent<Rigidbody>();
        // Offset 3 and a place on the +x side put the quiver behind the torso, on the unit's back.
        GameObject* quiver = b.Part("Quiver", torso->transform(), {0.16f * s, d.torsoLength * 0.55f}, 3,
                                    [look](ShapeMesh& m) { art::Quiver(m, look); });
        quiver->transform()->SetLocalEulerAngles(Vector3(0, 0, -20.0f));
    } else {
        const float length = art::WeaponLength(look);
        GameObject* weapon = b.Loose("Weapon", handFront->transform(), {0, 0}, {0.14f * s, length},
                                     {0, length * 0.5f}, look.boss ? 1.5f : 0.4f);
        // The weapon is drawn along +y. Turned by 160 degrees it points along (-0.34, -0.94), that
        // is down and slightly toward the castle while the arm hangs.
        weapon->transform()->SetLocalEulerAngles(Vector3(0, 0, 160.0f));
        b.Renderer(weapon, 8, true, false)->SetBuilder([look](ShapeMesh& m) { art::Weapon(m, look); });
        unit->weaponCollider = weapon->GetComponent<BoxCollider>();
        unit->weaponRb = weapon->GetComponent<Rigidbody>();
        puppet->parts.weapon = weapon;
        // Marks the weapon's far end. As a child of the weapon it moves with the swing, so the
        // blow is measured from where the tip is at that moment.
        GameObject* tip = GameObject::Create("AttackPoint", weapon->transform());
        tip->transform()->SetLocalPosition(Vector3(0, length, 0));
        auto* forwarder = model->AddComponent<TargetEventForwarder>();
        forwarder->attackPoint = tip;
        Ref<TargetEventForwarder> f = forwarder;
        // Ties the blow to the swing of the animation. The forwarder is tested first because it
        // may be destroyed before the event fires.
        animator->AddEvent("Attack", 0.55f, [f] {
            if (f) f->AttackEvent();
        });
    }

    // Damage points: head, body, legs.
    const float headY = d.NeckY() + d.headRadius * 0.9f;
    b.Point("Head", {goblin ? -0.05f * s : 0.0f, headY}, {d.headRadius * 2.3f, 0}, spec.head, true);
    // Reaches from 0.075 torso lengths below the hip to 0.975 above it. The small overlap with the
    // leg zone leaves no gap at the hip.
    b.Point("Body", {0, d.hipY + d.torsoLength * 0.45f}, {d.bodyWidth * 0.95f, d.torsoLength * 1.05f},
            spec.body, false);
    // Covers the ground up to the hip: the centre is at half the hip height and the box is one hip
    // height tall.
    b.Point("Legs", {0, d.hipY * 0.5f}, {d.bodyWidth * 0.7f, d.hipY}, spec.legs, false);
    if (auto* goblinUnit = dynamic_cast<UnitGoblin*>(unit)) goblinUnit->targetPoints = b.points;
    // For goblins the cast gives null and no bones are built.
    if (auto* skeleton = dynamic_cast<UnitSkeleton*>(unit)) BuildBones(b, skeleton);

    BuildHpBar(b);

    // The states of the kind.
    auto* stun = root->AddComponent<UnitStateStun>();
    stun->animator = animator;
    // Valid because BuildHpBar has already stored the bar in the unit.
    stun->hpBar = unit->hpBar;
    auto* walk = root->AddComponent<UnitStateWalk>();
    walk->animator = animator;
    walk->speed = spec.walkSpeed;
    if (look.kind == Kind::Archer) {
        auto* shoot = root->AddComponent<UnitStateShootArrow>();
        shoot->animator = animator;
        shoot->animationName = "Shoot";
        shoot->damage = spec.arrowDamage;
        shoot->shootTarget = Vector3(2.6f, 3.5f, 0.0f);
        shoot->arrowPrefab = Prefabs::Find(goblin ? kGoblinArrowTemplate : kSkeletonArrowTemplate);
        // The arrow leaves from the bow, which exists for archers alone; the same kind test
        // guarded its creation above.
        shoot->arrowSlot = puppet->bow;
        shoot->fakeArrow = puppet->fakeArrow;
        shoot->ik = root->AddComponent<LimbAimRig>();
        // The puppet and the shoot state share one aiming rig, so the drawn arms follow the
        // direction of the shot.
        puppet->aimRig = shoot->ik;
        puppet->shooting = shoot;
    } else {
        auto* attack = root->AddComponent<UnitStateAttack>();
        attack->animator = animator;
        attack->damage = spec.blowDamage;
        // The forwarder was added with the weapon, in the branch for kinds other than archers. The
        // two conditions must stay the same, or this lookup finds nothing.
        model->GetComponent<TargetEventForwarder>()->unitStateAttack = attack;
    }
    if (look.kind == Kind::Flyer) {
        auto* fly = root->AddComponent<UnitStateFly>();
        fly->animator = animator;
        fly->flyingSpeed = spec.flyingSpeed;
        fly->landingSpeed = spec.landingSpeed;
        fly->fallingSpeed = spec.fallingSpeed;
        // The balloon hangs from the front hand, which also holds the weapon.
        BuildBalloon(b, fly, handFront);
        root->AddComponent<FlyerDrag>()->fly = fly;
        puppet->fly = fly;
    }
    if (look.kind == Kind::Walker || look.kind == Kind::Shield) {
        EnemyFlag* flag = nullptr;
        // The flag goes to the back hand, since the front one holds the weapon and, for shield
        // bearers, the shield.
        BuildFlag(b, handBack, flag);
        puppet->flag = flag;
        // Each cast yields null for a unit of another class and is then skipped, so the same lines
        // serve both families.
        if (auto* w = dynamic_cast<UnitGoblinWalk*>(unit)) w->enemyFlag = flag;
        if (auto* w = dynamic_cast<UnitSkeletonWalk*>(unit)) w->enemyFlag = flag;
    }
    if (look.kind == Kind::Shield) {
        SkeletonShieldController* shield = nullptr;
        BuildShield(b, handFront, shield);
        puppet->shield = shield;
        if (auto* w = dynamic_cast<UnitGoblinWalkShield*>(unit)) w->shieldController = shield;
        if (auto* w = dynamic_cast<UnitSkeletonWalkShield*>(unit)) w->shieldController = shield;
    }
    return root;
}

} // namespace content
