/*
 * Builds the battle objects around the hero in code and registers each under a name as a prefab.
 * RegisterHeroTemplates stores one builder per name; a builder creates a root object with its game
 * component and hangs the art and particles below it as children. Bows and collectibles look up
 * other prefabs by name while they are built, so those must be registered by then. The arrow
 * builders share their meshes between instances, while the other drawn objects fill a mesh of
 * their own. Movement and fading are left to the components from HeroRig.
 */
#include "content/hero/HeroTemplates.h"

#include "content/Layers.h"
#include "content/Sorting.h"
#include "content/hero/HeroLooks.h"
#include "content/hero/HeroRig.h"
#include "content/scenes/BattleScenes.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "game/backend/GameData.h"
#include "game/battle/PlayerController.h"
#include "game/battle/PowerUpDynamite.h"
#include "game/battle/PowerUpFreeze.h"
#include "game/battle/ProjectileArrow.h"
#include "game/battle/ProjectileFireArrow.h"
#include "game/battle/WeaponBow.h"
#include "game/enemies/Collectible.h"

#include <algorithm>
#include <memory>

using namespace engine;
using BackendCore::InventoryItemType;

namespace content {

namespace {
constexpr const char* kArrow = "Projectile_Arrow";
constexpr const char* kFireArrow = "Projectile_FireArrow";
constexpr const char* kStun = "Fx_PlayerStun";
constexpr const char* kSparkle = "Fx_CollectSparkle";

// The renderer comes back without art: the caller either draws into its mesh() or points
// sharedMesh at a mesh built once for many objects.
ShapeRenderer* Shape(GameObject* go, int layer, int order) {
    auto* r = go->AddComponent<ShapeRenderer>();
    r->sortingLayer = layer;
    r->sortingOrder = order;
    return r;
}

GameObject* Child(const char* name, Transform* parent, Vector2 at = Vector2(0.0f)) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(Vector3(at, 0.0f));
    return go;
}

// life, speed and size are each passed as a low and a high value. Nothing is emitted on purpose
// yet: the caller still has to set bursts or a rate.
ParticleSystem* Particles(GameObject* go, Color a, Color b, Vector2 life, Vector2 speed, Vector2 size) {
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->sortingLayer = sorting::Effects;
    ps->startColor = a;
    ps->startColor2 = b;
    ps->startLifetime = life;
    ps->startSpeed = speed;
    ps->startSize = size;
    return ps;
}

// How many visual levels a bow has: one per level of its upgrade table (at least `fallback`).
int LevelCount(InventoryItemType type, int fallback) {
    const BackendCore::GameDataScriptable* config = BackendCore::GameData::Config();
    const BackendCore::UpgradableItem* item = config ? config->GetUpgradableItemData(type) : nullptr;
    // Prices are paid between levels, so a table of 14 prices gives 15 levels. A shorter table
    // cannot go below the fallback, and a missing config or item yields the fallback itself.
    return item ? std::max(fallback, static_cast<int>(item->upgradePrices.size()) + 1) : fallback;
}

// Every arrow of a kind looks the same: its art is built once and drawn from there.
const std::shared_ptr<const ShapeMesh>& HeroArrowLook(bool fire) {
    // Built on the first call and kept for the whole run, index 0 plain and index 1 fire. The
    // meshes are const because every arrow of the kind draws from them.
    static const std::shared_ptr<const ShapeMesh> looks[2] = {
        [] { auto m = std::make_shared<ShapeMesh>(); hero_art::Arrow(*m, false); return m; }(),
        [] { auto m = std::make_shared<ShapeMesh>(); hero_art::Arrow(*m, true); return m; }()};
    return looks[fire ? 1 : 0];
}
const std::shared_ptr<const ShapeMesh>& HeroArrowStreak(bool fire) {
    static const std::shared_ptr<const ShapeMesh> looks[2] = {
        [] { auto m = std::make_shared<ShapeMesh>(); hero_art::Streak(*m, Color::Hex("#E9EEF7", 0.45f)); return m; }(),
        [] { auto m = std::make_shared<ShapeMesh>(); hero_art::Streak(*m, Color::Hex("#FF8A1F", 0.7f)); return m; }()};
    return looks[fire ? 1 : 0];
}

GameObject* BuildArrow(const char* name, bool fire) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer::Arrow);
    go->AddComponent<Rigidbody>()->SetIsKinematic(true);
    // Longer than one flight step, so the arrow sweeps everything between two steps.
    auto* box = go->AddComponent<BoxCollider>();
    // With the offset the box spans x from -0.66 to 0.42, while the art spans -0.4 to 0.4: the
    // extra length trails behind the arrow, and the front edge stays close to the tip.
    box->SetSize(Vector2(1.08f, 0.12f));
    box->SetOffset(Vector2(-0.12f, 0.0f));
    box->SetIsTrigger(true);
    BaseProjectile* arrow = fire ? static_cast<BaseProjectile*>(go->AddComponent<ProjectileFireArrow>())
                                 : go->AddComponent<ProjectileArrow>();
    arrow->collider = box;
    Shape(Child("Look", go->transform()), sorting::Arrows, 0)->sharedMesh = HeroArrowLook(fire);
    arrow->hitPoint = Child("HitPoint", go->transform(), {0.36f, 0.0f});

    GameObject* dust = Child("Dust", go->transform(), {0.3f, 0.0f});
    ParticleSystem* d = fire ? Particles(dust, Color::Hex("#FF8A1F"), Color::Hex("#FFE27A"), {0.3f, 0.6f},
                                         {1.5f, 4.0f}, {0.06f, 0.12f})
                             : Particles(dust, Color::Hex("#8B6A45"), Color::Hex("#C9B08A"), {0.3f, 0.6f},
                                         {0.8f, 2.0f}, {0.08f, 0.16f});
    // The burst must not go off when the arrow is created, so it waits for an explicit play.
    d->playOnAwake = false;
    d->bursts = {{0.0f, fire ? 18 : 8}};
    d->gravityModifier = 0.6f;
    d->direction = 90.0f;
    d->spread = 140.0f;
    if (fire) d->shape = ParticleShape::Spark;

    GameObject* trail = Child("Trail", go->transform());
    Shape(trail, sorting::Arrows, -1)->sharedMesh = HeroArrowStreak(fire);
    trail->AddComponent<ArrowTrail>()->fadeSeconds = 0.3f;
    // The streak starts hidden and is handed to the projectile through inAirObjects; ArrowTrail
    // ends it once it is moved off the arrow.
    trail->SetActive(false);
    arrow->inAirObjects.emplace_back(trail);
    if (fire) {
        GameObject* embers = Child("Embers", go->transform(), {-0.1f, 0.0f});
        ParticleSystem* e = Particles(embers, Color::Hex("#FF8A1F"), Color::Hex("#FFD34A"), {0.3f, 0.6f},
                                      {0.1f, 0.6f}, {0.05f, 0.1f});
        e->loop = true;
        e->rateOverTime = 70.0f;
        e->gravityModifier = -0.15f;
        e->shape = ParticleShape::Square;
        // Embers live at most 0.6 s, so a delay of 0.8 s lets the last ones burn out before the
        // object is destroyed.
        embers->AddComponent<ArrowTrail>()->fadeSeconds = 0.8f;
        embers->SetActive(false);
        arrow->inAirObjects.emplace_back(embers);

        GameObject* flame = Child("Flame", go->transform(), {0.3f, 0.0f});
        ParticleSystem* f = Particles(flame, Color::Hex("#FF6A1F"), Color::Hex("#FFE27A"), {0.15f, 0.35f},
                                      {0.3f, 1.0f}, {0.12f, 0.22f});
        f->loop = true;
        f->rateOverTime = 60.0f;
        f->direction = 90.0f;
        f->spread = 50.0f;
        f->gravityModifier = -0.3f;
        f->colorOverLifeEnd = Color::Hex("#D9342B", 0.0f);
        // Unlike streak and embers, the flame stays active and out of inAirObjects, so it also
        // burns on a nocked arrow; ArrowFlame puts it out after the landing.
        flame->AddComponent<ArrowFlame>();
    }
    return go;
}

GameObject* BuildBow(const char* name, bool fire) {
    GameObject* go = GameObject::Create(name);
    auto* bow = go->AddComponent<WeaponBow>();
    // Both bows twang alike; the fire arrow adds its own roar as it leaves.
    bow->sfxShoot = SfxType::BowShoot;
    GameObject* spawn = Child("SpawnPoint", go->transform());
    bow->spawnPoint = spawn;
    const int tiers = fire ? 4 : 5;
    std::vector<GameObject*> looks;
    for (int tier = 0; tier < tiers; ++tier) {
        GameObject* look = Child(("Look" + std::to_string(tier)).c_str(), spawn->transform());
        ShapeRenderer* r = Shape(look, sorting::Hero, 7);
        if (fire)
            hero_art::FireBow(r->mesh(), tier);
        else
            hero_art::PrimaryBow(r->mesh(), tier);
        look->SetActive(false);
        looks.push_back(look);
    }
    GameObject* string = Child("String", spawn->transform());
    Shape(string, sorting::Hero, 7);
    auto* s = string->AddComponent<BowString>();
    if (fire) s->color = Color::Hex("#FFB04A");
    const int levels = LevelCount(
        fire ? InventoryItemType::WeaponSecondary : InventoryItemType::WeaponPrimary, fire ? 11 : 13);
    // Find gives null for an unknown name, and every level below would then hold no projectile, so
    // the arrows have to be registered before a bow is built.
    const Prefab* projectile = Prefabs::Find(fire ? kFireArrow : kArrow);
    // Integer division spreads the levels over the tiers. With 13 levels and 5 tiers, levels 0-2
    // get tier 0, 3-5 tier 1, 6-8 tier 2, 9-11 tier 3, and level 12 alone gets tier 4. The
    // fallbacks of 11 and 13 keep the divisor levels - 1 above zero.
    for (int level = 0; level < levels; ++level) {
        WeaponUpgradeData data;
        // The look grows every few levels; the last tier is kept for the top level.
        const int tier =
            level == levels - 1 ? tiers - 1 : std::min(tiers - 2, level * (tiers - 1) / (levels - 1));
        data.skinObjects.emplace_back(looks[static_cast<std::size_t>(tier)]);
        data.projectile = projectile;
        bow->upgradeVisualLevels.push_back(data);
    }
    return go;
}

// P needs an rb member for the body. The flag only selects art and sparks, and nothing ties it to
// P, so the caller must pass a matching pair.
template <typename P> GameObject* BuildPowerUp(const char* name, bool dynamite) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer::Debris);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    auto* p = go->AddComponent<P>();
    p->rb = rb;
    GameObject* look = Child("Look", go->transform());
    ShapeRenderer* r = Shape(look, sorting::Effects, 0);
    if (dynamite)
        hero_art::Dynamite(r->mesh());
    else
        hero_art::FreezeBomb(r->mesh());
    look->transform()->SetLocalScale(Vector3(1.6f));
    // The sparks hang on the root and miss the look's scale of 1.6, so (0.62, 0.46) here is about
    // (0.39, 0.29) in the art's own units. Changing that scale means moving this point too.
    GameObject* sparks =
        Child("Sparks", go->transform(), dynamite ? Vector2(0.62f, 0.46f) : Vector2(0.0f, 0.0f));
    ParticleSystem* ps = dynamite ? Particles(sparks, Color::Hex("#FFE27A"), Color::Hex("#FF8A1F"),
                                              {0.15f, 0.35f}, {1.0f, 2.5f}, {0.04f, 0.08f})
                                  : Particles(sparks, Color::Hex("#E9F7FF"), Color::Hex("#9FE3FF"),
                                              {0.3f, 0.6f}, {0.2f, 0.8f}, {0.05f, 0.1f});
    ps->loop = true;
    ps->rateOverTime = 40.0f;
    ps->shape = dynamite ? ParticleShape::Spark : ParticleShape::Square;
    if (!dynamite) ps->emitRadius = 0.35f;
    return go;
}

GameObject* BuildCollectible(const char* name, InventoryItemType type) {
    GameObject* go = GameObject::Create(name);
    go->SetTag("Collectible");
    go->SetLayer(layer::Touch);
    auto* circle = go->AddComponent<CircleCollider>();
    circle->SetRadius(0.75f); // a generous finger target
    auto* c = go->AddComponent<Collectible>();
    c->type = type;
    c->collectFx = Prefabs::Find(kSparkle);
    GameObject* look = Child("Look", go->transform());
    ShapeRenderer* glow = Shape(look, sorting::Effects, -1);
    const bool dynamite = type == InventoryItemType::PowerUpDynamite;
    const Color halo = dynamite ? Color::Hex("#F2C230") : Color::Hex("#9FE3FF");
    // The two discs overlap, so with ordinary alpha blending the centre reaches about 0.45 opacity
    // while the rim stays at 0.22.
    glow->mesh()
        .AddCircle({0, 0}, 0.62f, halo.WithAlpha(0.22f))
        .AddCircle({0, 0}, 0.48f, halo.WithAlpha(0.3f));
    glow->mesh().AddRing({0, 0}, 0.5f, 0.05f, halo.WithAlpha(0.9f));
    // The icon is a child of the look, so it bobs and pulses together with the glow.
    GameObject* icon = Child("Icon", look->transform());
    ShapeRenderer* r = Shape(icon, sorting::Effects, 0);
    if (dynamite)
        hero_art::Dynamite(r->mesh());
    else
        hero_art::FreezeBomb(r->mesh());
    icon->transform()->SetLocalEulerAngles(Vector3(0, 0, dynamite ? 20.0f : 0.0f));
    go->AddComponent<CollectibleBob>()->look = look;
    return go;
}

GameObject* BuildSparkle() {
    GameObject* go = GameObject::Create(kSparkle);
    ParticleSystem* ps = Particles(go, Color::Hex("#FFF1B0"), Color::Hex("#F2C230"), {0.3f, 0.7f},
                                   {2.0f, 5.0f}, {0.08f, 0.16f});
    ps->bursts = {{0.0f, 24}};
    ps->shape = ParticleShape::Spark;
    // The effect is a single burst and removes itself when it stops, so whoever spawns it need not
    // clean up.
    ps->stopAction = StopAction::Destroy;
    ps->drag = 2.0f;
    return go;
}

GameObject* BuildStunStars() {
    GameObject* go = GameObject::Create(kStun);
    go->AddComponent<HeroStunStars>();
    // No positions are set here because HeroStunStars places its children every frame. It also
    // counts them, so changing this number is enough to respace the ring.
    for (int i = 0; i < 3; ++i) {
        GameObject* star = Child("Star", go->transform());
        hero_art::Star(Shape(star, sorting::Effects, 1)->mesh(), 0.11f, Color::Hex("#FFE27A"));
    }
    return go;
}
} // namespace

std::vector<std::string> SkinnedHeroIds() {
    std::vector<std::string> ids;
    if (const BackendCore::GameDataScriptable* config = BackendCore::GameData::Config())
        for (const BackendCore::HeroData& h : config->heroes)
            ids.push_back(h.id);
    // Without a config, or with an empty hero list, this fixed set is used, so the result is never
    // empty.
    if (ids.empty()) ids = {"ranger", "warden", "merchant", "sharpshooter", "stormcaller", "champion"};
    return ids;
}

void RegisterHeroTemplates() {
    auto add = [](const char* name, std::function<GameObject*()> build) {
        // A name that is already taken is skipped, so calling this again changes nothing and a
        // template registered earlier under the same name wins.
        if (!Prefabs::Find(name)) Prefabs::Register(Prefab{name, std::move(build)});
    };
    // Arrows come ahead of the bows, and the sparkle ahead of the collectibles, whose builders
    // look them up by name; keep that order when adding entries.
    add(kArrow, [] { return BuildArrow(kArrow, false); });
    add(kFireArrow, [] { return BuildArrow(kFireArrow, true); });
    add("Weapon_PrimaryBow", [] { return BuildBow("Weapon_PrimaryBow", false); });
    add("Weapon_FireBow", [] { return BuildBow("Weapon_FireBow", true); });
    add("PowerUp_Dynamite", [] { return BuildPowerUp<PowerUpDynamite>("PowerUp_Dynamite", true); });
    add("PowerUp_Freeze", [] { return BuildPowerUp<PowerUpFreeze>("PowerUp_Freeze", false); });
    add(kSparkle, BuildSparkle);
    add("Collectible_Dynamite",
        [] { return BuildCollectible("Collectible_Dynamite", InventoryItemType::PowerUpDynamite); });
    add("Collectible_Freeze",
        [] { return BuildCollectible("Collectible_Freeze", InventoryItemType::PowerUpFreeze); });
    add(kStun, BuildStunStars);
}

} // namespace content
