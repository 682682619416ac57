// The dynamite and freeze explosions and the confetti cannons.
#include "content/Sorting.h"
#include "content/fx/FxArt.h"
#include "content/fx/FxMotion.h"
#include "content/fx/FxTemplates.h"

#include <cmath>
#include <iterator>

using namespace engine;
using namespace content::fx_art;

namespace content {

namespace {

// A disc or ring that grows and fades over `seconds`.
void Bloom(GameObject* root, const char* name, float seconds, Vector2 scales, int order,
           const std::function<void(ShapeMesh&)>& draw) {
    GameObject* go = Child(name, root->transform());
    ShapeRenderer* r = Shape(go, order);
    draw(r->mesh());
    // The pose first runs in LateUpdate, so the start scale is set here; until then the shape
    // would stand at the size it was drawn.
    go->transform()->SetLocalScale(Vector3(scales.x, scales.x, 1.0f));
    auto* timeline = go->AddComponent<FxTimeline>();
    // destroyRoot stays false, so at the end only this child goes and the other layers of the
    // effect play on.
    timeline->duration = seconds;
    // The pose outlives this call, so it holds Refs instead of raw pointers and does nothing once
    // either one is empty.
    Ref<GameObject> self = go;
    Ref<ShapeRenderer> look = r;
    timeline->pose = [self, look, scales](float u) {
        if (!self || !look) return;
        // Growth is fast at first and the fade comes late. Halfway through, with scales 0.3 to
        // 3.4, eased is 0.75 and the scale already 2.625, while alpha has only dropped to 0.75.
        const float eased = 1.0f - (1.0f - u) * (1.0f - u);
        const float s = math::Lerp(scales.x, scales.y, eased);
        self->transform()->SetLocalScale(Vector3(s, s, 1.0f));
        look->color.a = 1.0f - u * u;
    };
}

void EndAfter(GameObject* root, float seconds) {
    // This timeline has no pose; it is only a clock that removes the whole effect. The time has to
    // cover the latest burst plus its longest particle life, or particles vanish in mid-flight.
    auto* timeline = root->AddComponent<FxTimeline>();
    timeline->duration = seconds;
    timeline->destroyRoot = true;
}

} // namespace

// The sorting orders stack the layers from back to front: smoke 1, fireball 3, core and debris 4,
// embers 5, sparks 6, shockwave 8, flash 9. Keep them in step when adding a layer.
GameObject* BuildDynamiteFx() {
    GameObject* root = GameObject::Create(kFxDynamite);
    // The centre offset is part of the mesh and scales with it, so the flash also climbs: its
    // centre goes from 0.2 to 0.68 above the root.
    Bloom(root, "Flash", 0.2f, {0.5f, 1.7f}, 9, [](ShapeMesh& m) {
        m.AddCircle({0, 0.4f}, 1.45f, palette::Flash.WithAlpha(0.35f))
            .AddCircle({0, 0.4f}, 1.0f, palette::Flash);
    });
    // The ring is drawn with radius 1, so the scale pair reads directly as its radius, from 0.3
    // out to 3.4.
    Bloom(root, "Shockwave", 0.45f, {0.3f, 3.4f}, 8, [](ShapeMesh& m) {
        m.AddRing({0, 0.3f}, 1.0f, 0.1f, Color::White().WithAlpha(0.85f));
    });

    ParticleLook smoke;
    smoke.a = palette::Smoke.WithAlpha(0.85f);
    smoke.b = palette::SmokeLight.WithAlpha(0.75f);
    smoke.life = {1.3f, 2.2f};
    smoke.speed = {0.8f, 2.6f};
    smoke.size = {0.55f, 1.0f};
    smoke.burst = 22;
    // The smoke starts slightly after the flash and fireball, and its order of 1 keeps it behind
    // them, so it shows as the fire dies down.
    smoke.burstAt = 0.06f;
    smoke.order = 1;
    ParticleSystem* s = Burst(Child("Smoke", root->transform(), {0.0f, 0.6f}), smoke);
    s->spread = 220.0f;
    s->drag = 1.4f;
    // Negative gravity makes the smoke drift upwards, while the drag takes off its starting speed.
    s->gravityModifier = -0.06f;
    s->emitRadius = 0.5f;
    s->sizeOverLife = {0.6f, 2.0f};
    s->colorOverLifeEnd = Color::White().WithAlpha(0.0f);

    ParticleLook fire;
    fire.a = palette::FireHot;
    fire.b = palette::Fire;
    fire.life = {0.3f, 0.65f};
    fire.speed = {2.5f, 7.0f};
    fire.size = {0.45f, 0.95f};
    fire.burst = 36;
    fire.order = 3;
    ParticleSystem* f = Burst(Child("Fireball", root->transform(), {0.0f, 0.5f}), fire);
    // Strong drag brakes particles that start at up to 7 units per second, so the ball swells and
    // stalls instead of flying apart.
    f->drag = 3.5f;
    f->gravityModifier = -0.1f;
    f->emitRadius = 0.3f;
    f->sizeOverLife = {1.0f, 0.25f};
    f->colorOverLifeEnd = palette::FireDeep.WithAlpha(0.0f);

    ParticleLook core;
    core.a = palette::Flash;
    core.b = palette::FireHot;
    // The core lives 0.3 s at most, which is the shortest life in the fireball, so the bright
    // centre is gone before the flames around it.
    core.life = {0.15f, 0.3f};
    core.speed = {1.0f, 3.0f};
    core.size = {0.4f, 0.7f};
    core.burst = 14;
    core.order = 4;
    ParticleSystem* h = Burst(Child("Core", root->transform(), {0.0f, 0.5f}), core);
    h->drag = 4.0f;
    h->emitRadius = 0.2f;
    h->sizeOverLife = {1.0f, 0.4f};
    h->colorOverLifeEnd = palette::Fire.WithAlpha(0.0f);

    ParticleLook debris;
    debris.a = palette::Dirt;
    debris.b = palette::Stone;
    debris.life = {0.9f, 1.5f};
    debris.speed = {5.0f, 10.0f};
    debris.size = {0.1f, 0.24f};
    debris.burst = 18;
    debris.shape = ParticleShape::Square;
    debris.order = 4;
    ParticleSystem* d = Burst(Child("Debris", root->transform(), {0.0f, 0.3f}), debris);
    d->direction = 90.0f;
    d->spread = 130.0f;
    d->gravityModifier = 1.0f;
    // The range is symmetric about zero, so pieces tumble in either direction; the full range of
    // start rotations keeps them from looking aligned.
    d->angularVelocity = {-720.0f, 720.0f};
    d->startRotation = {0.0f, 360.0f};
    d->sizeOverLife = {1.0f, 0.8f};
    d->colorOverLifeEnd = Color::White().WithAlpha(0.2f);

    ParticleLook sparks;
    sparks.a = Color::White();
    sparks.b = palette::FireHot;
    sparks.life = {0.25f, 0.6f};
    sparks.speed = {7.0f, 14.0f};
    sparks.size = {0.06f, 0.12f};
    sparks.burst = 30;
    sparks.shape = ParticleShape::Spark;
    sparks.order = 6;
    ParticleSystem* k = Burst(Child("Sparks", root->transform(), {0.0f, 0.4f}), sparks);
    k->direction = 90.0f;
    k->spread = 200.0f;
    k->drag = 2.5f;
    k->gravityModifier = 0.5f;
    k->colorOverLifeEnd = palette::Fire.WithAlpha(0.0f);

    ParticleLook embers;
    embers.a = palette::Fire;
    embers.b = palette::FireHot;
    embers.life = {1.0f, 1.8f};
    embers.speed = {0.6f, 2.0f};
    embers.size = {0.05f, 0.1f};
    embers.burst = 16;
    // Embers come last and start spread over a wide radius, so they seem to be left behind by the
    // blast.
    embers.burstAt = 0.15f;
    embers.order = 5;
    ParticleSystem* e = Burst(Child("Embers", root->transform(), {0.0f, 0.8f}), embers);
    e->direction = 90.0f;
    e->spread = 90.0f;
    e->gravityModifier = -0.08f;
    e->emitRadius = 0.8f;
    e->colorOverLifeEnd = palette::FireDeep.WithAlpha(0.0f);

    // The smoke is the last to go, at 0.06 + 2.2 = 2.26 s at the latest, so 2.4 s cuts nothing
    // short.
    EndAfter(root, 2.4f);
    return root;
}

GameObject* BuildFreezeFx() {
    GameObject* root = GameObject::Create(kFxFreeze);
    Bloom(root, "Flash", 0.22f, {0.5f, 1.6f}, 9, [](ShapeMesh& m) {
        m.AddCircle({0, 0.4f}, 1.5f, palette::Frost.WithAlpha(0.5f))
            .AddCircle({0, 0.4f}, 0.95f, palette::Ice);
    });
    // The second radius, 0.84, is the first one less its thickness of 0.16, which puts the thin
    // white line at the inner side of the frost ring. Change them together.
    Bloom(root, "FrostRing", 0.6f, {0.3f, 3.2f}, 8, [](ShapeMesh& m) {
        m.AddRing({0, 0.3f}, 1.0f, 0.16f, palette::Frost.WithAlpha(0.9f))
            .AddRing({0, 0.3f}, 0.84f, 0.04f, Color::White().WithAlpha(0.8f));
    });
    // The star is built around the origin and takes no offset, so it grows in place. Order 10 puts
    // it over the flash, which it also outlasts by 0.13 s.
    Bloom(root, "IceStar", 0.35f, {0.4f, 1.3f}, 10,
          [](ShapeMesh& m) { AddImpactStar(m, 1.2f, 0.3f, 6, Color::White().WithAlpha(0.9f)); });

    ParticleLook mist;
    mist.a = palette::Ice.WithAlpha(0.6f);
    mist.b = palette::Frost.WithAlpha(0.5f);
    mist.life = {1.0f, 1.7f};
    mist.speed = {0.6f, 2.2f};
    mist.size = {0.5f, 0.9f};
    mist.burst = 18;
    mist.order = 1;
    ParticleSystem* m = Burst(Child("Mist", root->transform(), {0.0f, 0.5f}), mist);
    m->spread = 240.0f;
    m->drag = 1.6f;
    m->emitRadius = 0.6f;
    m->sizeOverLife = {0.7f, 1.8f};
    m->colorOverLifeEnd = Color::White().WithAlpha(0.0f);

    ParticleLook shards;
    shards.a = palette::Ice;
    shards.b = palette::IceDeep;
    shards.life = {0.5f, 1.0f};
    shards.speed = {5.0f, 11.0f};
    shards.size = {0.1f, 0.2f};
    shards.burst = 26;
    shards.shape = ParticleShape::Spark;
    shards.order = 6;
    ParticleSystem* s = Burst(Child("Shards", root->transform(), {0.0f, 0.4f}), shards);
    s->direction = 90.0f;
    s->spread = 220.0f;
    s->drag = 2.0f;
    s->gravityModifier = 0.6f;
    s->colorOverLifeEnd = Color::White().WithAlpha(0.3f);
    s->sparkStretch = 0.06f;

    ParticleLook chunks;
    chunks.a = palette::Ice;
    chunks.b = palette::Frost;
    chunks.life = {0.8f, 1.3f};
    chunks.speed = {3.5f, 8.0f};
    chunks.size = {0.1f, 0.2f};
    chunks.burst = 14;
    chunks.shape = ParticleShape::Square;
    chunks.order = 5;
    ParticleSystem* c = Burst(Child("IceChunks", root->transform(), {0.0f, 0.3f}), chunks);
    c->direction = 90.0f;
    c->spread = 140.0f;
    c->gravityModifier = 1.1f;
    c->angularVelocity = {-600.0f, 600.0f};
    c->startRotation = {0.0f, 360.0f};
    c->colorOverLifeEnd = Color::White().WithAlpha(0.3f);

    ParticleLook glints;
    glints.a = Color::White();
    glints.b = palette::Ice;
    glints.life = {0.6f, 1.4f};
    glints.speed = {0.3f, 1.2f};
    glints.size = {0.05f, 0.12f};
    glints.burst = 20;
    glints.burstAt = 0.1f;
    glints.shape = ParticleShape::Square;
    glints.order = 7;
    ParticleSystem* g = Burst(Child("Glints", root->transform(), {0.0f, 0.8f}), glints);
    g->emitRadius = 1.3f;
    // Both ends of the range are 45, so each square stands on its corner and reads as a diamond.
    g->startRotation = {45.0f, 45.0f};
    // Glints vanish by shrinking to nothing, so they need no fade of their colour.
    g->sizeOverLife = {1.2f, 0.0f};

    // Mist lasts longest, up to 1.7 s; the delayed glints are gone by 0.1 + 1.4 = 1.5 s.
    EndAfter(root, 2.0f);
    return root;
}

GameObject* BuildConfetti(GameObject** left, GameObject** right) {
    static const Color kColors[][2] = {
        {Color::Hex("#FF5A7A"), Color::Hex("#FF8FA6")}, {Color::Hex("#F2C230"), Color::Hex("#FFE27A")},
        {Color::Hex("#3DD6F5"), Color::Hex("#9FE3FF")}, {Color::Hex("#43B649"), Color::Hex("#8BE06A")},
        {Color::Hex("#A06BFF"), Color::Hex("#D0B5FF")},
    };
    GameObject* rig = GameObject::Create("Confetti");
    auto* follow = rig->AddComponent<ConfettiRig>();
    auto strip = [](GameObject* go, const Color(&pair)[2], float direction) {
        auto* ps = go->AddComponent<ParticleSystem>();
        // Confetti has to wait until someone plays it, unlike the one-shot systems from Burst.
        ps->playOnAwake = false;
        ps->sortingLayer = sorting::Labels;
        ps->sortingOrder = 10;
        ps->startColor = pair[0];
        ps->startColor2 = pair[1];
        ps->shape = ParticleShape::Square;
        ps->startLifetime = {1.8f, 2.8f};
        ps->startSpeed = {6.0f, 11.0f};
        ps->startSize = {0.09f, 0.16f};
        ps->startRotation = {0.0f, 360.0f};
        ps->angularVelocity = {-540.0f, 540.0f};
        ps->direction = direction;
        ps->spread = 34.0f;
        ps->gravityModifier = 0.35f;
        ps->drag = 1.6f;
        // Both bursts fall within the 0.2 s duration, and their 28 particles stay under the cap of
        // 40.
        ps->bursts = {{0.0f, 18}, {0.12f, 10}};
        ps->duration = 0.2f;
        ps->maxParticles = 40;
        ps->sizeOverLife = {1.0f, 0.8f};
        ps->colorOverLifeStart = Color::White();
        ps->colorOverLifeEnd = Color::White().WithAlpha(0.0f);
    };
    // Each cannon is a system of the first colour with the other colours as its children, so
    // playing it with its children fires every colour.
    auto cannon = [&](const char* name, float direction) {
        GameObject* go = Child(name, rig->transform());
        strip(go, kColors[0], direction);
        // Colour 0 already sits on the cannon object itself, so the loop starts at 1. BuildEffects
        // relies on that, as it looks for the ParticleSystem on the cannon and not on its
        // children.
        for (std::size_t i = 1; i < std::size(kColors); ++i)
            strip(Child("Strip", go->transform()), kColors[i], direction);
        return go;
    };
    // The directions mirror each other about straight up, 90 - 28 and 90 + 28, so both cannons
    // lean inwards from their corners.
    GameObject* l = cannon("Left", 62.0f);
    GameObject* r = cannon("Right", 118.0f);
    // The rig moves the cannons to the corners through these references; without them both would
    // stay at its origin, the bottom centre of the view.
    follow->left = l;
    follow->right = r;
    // Either out pointer may be null. The returned objects are children of the rig, not separate
    // roots.
    if (left) *left = l;
    if (right) *right = r;
    return rig;
}

} // namespace content
