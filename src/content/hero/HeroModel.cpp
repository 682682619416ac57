// The hero on the wall: controller, aim node, the puppet's parts with a mesh per skin, the aiming rig,
// the animators, the ragdoll and the blast when the castle falls.
#include "content/Layers.h"
#include "content/Sorting.h"
#include "content/hero/HeroLooks.h"
#include "content/hero/HeroRig.h"
#include "content/hero/HeroTemplates.h"
#include "content/scenes/BattleScenes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "game/backend/GameData.h"
#include "game/battle/PlayerController.h"
#include "game/enemies/RagDollController.h"

#include <functional>

using namespace engine;
namespace art = content::hero_art;

namespace content {

namespace {
// One body part of the puppet. The collider is given in the part's own frame, like the drawing,
// and `order` is the sorting order of its meshes.
struct PartSpec {
    const char* name;
    int order;
    Vector2 colliderCenter, colliderSize;
    float mass;
    std::function<void(ShapeMesh&, const art::SkinLook&)> draw;
};

// Bodies start kinematic with their boxes off, so HeroBodyPose can place the parts through their
// transforms. Body and box are added together, which keeps ragdoll->rbs and ragdoll->colliders in
// step by index.
GameObject* MakePart(Transform* model, const PartSpec& spec, RagDollController* ragdoll) {
    GameObject* go = GameObject::Create(spec.name, model);
    go->SetLayer(layer::Debris);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetMass(spec.mass);
    rb->SetAngularDrag(1.0f);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(spec.colliderSize);
    box->SetOffset(spec.colliderCenter);
    box->SetFriction(0.8f);
    box->SetEnabled(false);
    ragdoll->rbs.emplace_back(rb);
    ragdoll->colliders.emplace_back(box);
    return go;
}
} // namespace

GameObject* BuildHero(Transform* parent) {
    using namespace hero_dims;
    Engine::Batch batch(Engine::Current());
    GameObject* hero = GameObject::Create("Player", parent);
    hero->transform()->SetLocalPosition(Vector3(field::HeroX, field::HeroY, 0.0f));
    auto* player = hero->AddComponent<PlayerController>();
    player->touchLayer = LayerMask(1 << layer::Touch);
    GameObject* aim = GameObject::Create("PlayerAim", hero->transform());
    // The same point where HeroBodyPose puts the front shoulder when the body has no lean, breath
    // or jump, so the aim turns about the shoulder.
    aim->transform()->SetLocalPosition(Vector3(0.05f, HipY + 0.5f, 0.0f));
    player->playerAim = aim;

    GameObject* model = GameObject::Create("Model", hero->transform());
    auto* animator = model->AddComponent<Animator>();
    // The lengths repeat the 2.4 and 0.75 second periods in HeroBodyPose::LateUpdate, which reads
    // only the state's name and blend weight. Change them in both places.
    animator->AddState("Idle", 2.4f, true);
    animator->AddState("Win", 0.75f, true);
    animator->Play("Idle");
    auto* anim = model->AddComponent<PlayerAnimationController>();
    auto* ragdoll = model->AddComponent<RagDollController>();
    ragdoll->animator = animator;

    // Positions in this table matter: the code below picks parts by number, with 1 the torso, 3
    // the head and 6 the front arm, so new parts belong at the end. The back arm has higher orders
    // than the torso and head, so the draw hand shows in front of the cheek.
    const PartSpec specs[] = {
        {"LegBack",
         0,
         {0.0f, -0.36f},
         {0.14f, 0.7f},
         0.35f,
         [](ShapeMesh& m, const art::SkinLook& s) { art::Leg(m, s, false); }},
        {"Torso", 2, {0.0f, 0.3f}, {0.36f, 0.6f}, 2.0f, art::Torso},
        {"LegFront",
         3,
         {0.0f, -0.36f},
         {0.14f, 0.7f},
         0.35f,
         [](ShapeMesh& m, const art::SkinLook& s) { art::Leg(m, s, true); }},
        {"Head", 4, {0.0f, 0.0f}, {0.36f, 0.36f}, 0.4f, art::Head},
        {"ArmBackUpper", 5, {0.13f, 0.0f}, {0.27f, 0.1f}, 0.25f, art::UpperArm},
        {"ArmBackFore", 6, {0.13f, 0.0f}, {0.27f, 0.1f}, 0.2f, art::ForeArm},
        {"ArmFront", 9, {0.25f, 0.0f}, {0.5f, 0.1f}, 0.35f, art::ArmFront},
    };
    std::vector<GameObject*> parts;
    for (const PartSpec& spec : specs)
        parts.push_back(MakePart(model->transform(), spec, ragdoll));
    // Filled by position and in another order than the table: part 2, the front leg, comes before
    // part 1, the torso. The weapon slot has to be set before `hp` is copied into the rig, the
    // pose and the joints below.
    HeroParts hp{parts[0], parts[2], parts[1], parts[3], parts[6], parts[4], parts[5], nullptr};
    GameObject* slot = GameObject::Create("WeaponSlot", parts[6]->transform());
    slot->transform()->SetLocalPosition(Vector3(BowGrip, 0.0f, 0.0f));
    hp.weaponSlot = slot;
    player->weaponSlot = slot;
    ragdoll->pushRb = parts[3]->GetComponent<Rigidbody>();

    GameObject* ik = GameObject::Create("AimRig", model->transform());
    // A second animator lets the BowShoot one-shot run while the model's animator stays in Idle or
    // Win. HeroAimRig::Pose reads its phase.
    auto* ikAnimator = ik->AddComponent<Animator>();
    ikAnimator->AddState("BowShoot", 0.45f, false);
    auto* rig = ik->AddComponent<HeroAimRig>();
    rig->player = player;
    rig->ikAnimator = ikAnimator;
    rig->parts = hp;
    anim->bipedIK = rig;
    anim->ikAnimator = ikAnimator;
    ragdoll->bipedIK = rig;
    auto* pose = model->AddComponent<HeroBodyPose>();
    pose->animator = animator;
    pose->aimRig = rig;
    pose->parts = hp;
    auto* joints = model->AddComponent<HeroRagdollJoints>();
    joints->ragdoll = ragdoll;
    joints->parts = hp;

    auto* skins = hero->AddComponent<PlayerSkinContoller>();
    // Builds every skin once, up front. The meshes hang under the parts rather than under
    // skinObject, so switching skinObject does not reach them by itself; HeroSkin passes the
    // switch on to the meshes in its list, and one left out of it would stay hidden.
    for (const std::string& id : SkinnedHeroIds()) {
        const art::SkinLook look = art::LookFor(id);
        GameObject* skinObject = GameObject::Create(id, model->transform());
        skinObject->SetActive(false);
        auto* skin = skinObject->AddComponent<HeroSkin>();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            GameObject* mesh = GameObject::Create(id, parts[i]->transform());
            auto* r = mesh->AddComponent<ShapeRenderer>();
            r->sortingLayer = sorting::Hero;
            r->sortingOrder = specs[i].order;
            specs[i].draw(r->mesh(), look);
            mesh->SetActive(false);
            skin->parts.emplace_back(mesh);
            if (i == 1 && look.cape) { // the cape hangs behind everything else
                GameObject* cape = GameObject::Create(id + "_cape", parts[i]->transform());
                // Drawn in the torso's frame, but with a renderer of its own because the torso's
                // mesh sorts at 2.
                auto* cr = cape->AddComponent<ShapeRenderer>();
                cr->sortingLayer = sorting::Hero;
                cr->sortingOrder = -1;
                art::Cape(cr->mesh(), look);
                cape->SetActive(false);
                skin->parts.emplace_back(cape);
            }
        }
        skins->availableSkins.emplace_back(skinObject);
    }
    player->skinContoller = skins;
    player->animationController = anim;

    auto* fx = hero->AddComponent<PlayerFx>();
    fx->playerHead = parts[3];
    fx->ragDollController = ragdoll;
    GameObject* blast = GameObject::Create("ExplodeFx", hero->transform());
    blast->transform()->SetLocalPosition(Vector3(0.0f, 1.0f, -0.1f));
    auto* ps = blast->AddComponent<ParticleSystem>();
    ps->sortingLayer = sorting::Effects;
    // Keeps the blast from going off as the hero is created; PlayerFx gets the reference for
    // later.
    ps->playOnAwake = false;
    ps->bursts = {{0.0f, 40}};
    ps->startLifetime = {0.4f, 1.0f};
    ps->startSpeed = {2.0f, 7.0f};
    ps->startSize = {0.12f, 0.35f};
    ps->startColor = Color::Hex("#FF8A1F");
    ps->startColor2 = Color::Hex("#5B6270");
    ps->drag = 1.5f;
    ps->gravityModifier = 0.3f;
    fx->playerExplodeFx = ps;

    // Show the player's hero from the start (the level controller sets it again for the battle).
    const BackendCore::User* user = BackendCore::GameData::User();
    // Has to come after the loop has filled availableSkins. With no user, or an empty hero
    // identifier, the first skinned hero is shown, so SkinnedHeroIds must not be empty.
    skins->Initialize(user && !user->inventory.currentHeroId.empty() ? user->inventory.currentHeroId
                                                                     : SkinnedHeroIds().front());
    return hero;
}

} // namespace content
