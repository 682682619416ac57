// Floating labels, the attack slash, hit sparks, the landing dust puff, stun stars and the reload
// notice.
#include "content/fx/FxTemplates.h"

#include "content/Sorting.h"
#include "content/fx/FxArt.h"
#include "content/fx/FxMotion.h"
#include "engine/core/Prefab.h"
#include "game/fx/FxLabel.h"
#include "game/fx/FxReloadLabel.h"
#include "game/fx/FxStun.h"

#include <cmath>

using namespace engine;
using namespace content::fx_art;

namespace content {

namespace {

// Plain pointers into a freshly built label, so the callers can adjust its parts; the struct owns
// none of them.
struct LabelParts {
    GameObject* root;
    GameObject* content;
    TextRenderer* text;
    Animator* animator;
    LabelMotion* motion;
};

// Root (animator, motion) > Content (text). The animator waits disabled until the label shows.
LabelParts BuildLabelParts(const char* name, float seconds) {
    LabelParts p{};
    p.root = GameObject::Create(name);
    p.content = Child("Content", p.root->transform());
    p.text = p.content->AddComponent<TextRenderer>();
    // Labels have a sorting layer of their own, apart from the Effects layer that Shape and Burst
    // use.
    p.text->sortingLayer = sorting::Labels;
    p.text->fontSize = 0.55f;
    p.text->outlineWidth = 0.06f;
    p.animator = p.root->AddComponent<Animator>();
    p.animator->AddState("Show", seconds, false);
    p.animator->Play("Show");
    // LabelMotion returns early while the animator is disabled, so the label neither moves nor
    // reads its colour and width before it has been filled in.
    p.animator->SetEnabled(false);
    p.motion = p.root->AddComponent<LabelMotion>();
    // LabelMotion does nothing without the animator and content; the text may be missing there,
    // but then only the icons fade.
    p.motion->animator = p.animator;
    p.motion->content = p.content;
    p.motion->text = p.text;
    return p;
}

GameObject* BuildLabel(const char* name, bool coin) {
    // A coin label runs 1.15 s instead of 0.9 s. The timings in LabelMotion are phases, so its pop
    // and fade stretch along with it.
    LabelParts p = BuildLabelParts(name, coin ? 1.15f : 0.9f);
    auto* label = p.root->AddComponent<FxLabel>();
    label->content = p.content;
    label->label = p.text;
    label->animator = p.animator;
    // The event sits at phase 1.0, the end of the state, where LabelMotion has brought alpha to 0,
    // so the label is told it is done when it can no longer be seen.
    p.animator->AddEvent(
        "Show", 1.0f, [label] { label->OnAnimationDone(); }, "OnAnimationDone");
    if (coin) {
        p.motion->rise = 1.5f;
        GameObject* icon = Child("Coin", p.content->transform());
        // Shape is not used here because it would put the coin on the Effects layer, away from its
        // text.
        ShapeRenderer* r = icon->AddComponent<ShapeRenderer>();
        r->sortingLayer = sorting::Labels;
        // The coin is built from back to front: a dark disc of 0.25, a rim of 0.2, then a face of
        // 0.16 set slightly up and right, its bar and a highlight. Reordering the calls would hide
        // the smaller parts.
        r->mesh()
            .AddCircle({0, 0}, 0.25f, palette::Outline)
            .AddCircle({0, 0}, 0.2f, palette::CoinDark)
            .AddCircle({0.015f, 0.015f}, 0.16f, palette::Coin)
            .AddRoundedRect({0.015f, 0.015f}, {0.06f, 0.19f}, 0.03f, palette::CoinDark)
            .AddCircle({-0.07f, 0.08f}, 0.04f, Color::White().WithAlpha(0.85f));
        // Being in this list is what moves the coin to the left of the text and fades it;
        // otherwise it would stay at the centre, over the number.
        p.motion->icons.emplace_back(r);
    }
    return p.root;
}

GameObject* BuildReloadLabel() {
    LabelParts p = BuildLabelParts(kFxReloadLabel, 1.2f);
    auto* reload = p.root->AddComponent<FxReloadLabel>();
    p.animator->AddEvent(
        "Show", 1.0f, [reload] { reload->OnAnimationDone(); }, "OnAnimationDone");
    // The wording is fixed, so nothing has to be filled in first and the notice starts by itself,
    // undoing the disabled state left by BuildLabelParts.
    p.animator->SetEnabled(true);
    p.text->text = "RELOADING...";
    p.text->fontSize = 0.42f;
    p.text->color = palette::Fire;
    p.motion->rise = 0.7f;
    p.motion->popScale = 1.2f;
    p.motion->fadeFrom = 0.7f;
    return p.root;
}

// A bright crescent swept across the point of the blow.
GameObject* BuildAttackSlash() {
    GameObject* root = GameObject::Create(kFxAttackSlash);
    GameObject* arc = Child("Arc", root->transform());
    ShapeRenderer* r = Shape(arc, 5);
    r->mesh()
        .AddArc({0, 0}, 0.52f, 0.16f, 105.0f, 150.0f, Color::RGB8(255, 214, 170, 0.55f))
        .AddArc({0, 0}, 0.5f, 0.09f, 110.0f, 140.0f, Color::White())
        .AddArc({0.05f, -0.04f}, 0.36f, 0.05f, 125.0f, 110.0f, Color::White().WithAlpha(0.8f));
    // The timeline sits on the root but poses only the arc, so the sparks are neither scaled nor
    // turned with the sweep.
    auto* timeline = root->AddComponent<FxTimeline>();
    timeline->duration = 0.24f;
    timeline->destroyRoot = true;
    Ref<GameObject> arcRef = arc;
    Ref<ShapeRenderer> look = r;
    timeline->pose = [arcRef, look](float u) {
        if (!arcRef || !look) return;
        // The square root makes the arc open quickly: a quarter of the way through it is at 0.975,
        // on its way from 0.7 to 1.25. Meanwhile it turns from 40 to -70 degrees and stays opaque
        // until u = 0.35.
        const float s = 0.7f + 0.55f * std::sqrt(u);
        arcRef->transform()->SetLocalScale(Vector3(s, s, 1.0f));
        arcRef->transform()->SetLocalRotation(math::RotationZ(40.0f - 110.0f * u));
        look->color.a = u < 0.35f ? 1.0f : 1.0f - (u - 0.35f) / 0.65f;
    };
    ParticleLook sparks;
    sparks.a = Color::White();
    sparks.b = palette::FireHot;
    sparks.life = {0.12f, 0.25f};
    sparks.speed = {3.0f, 6.0f};
    sparks.size = {0.05f, 0.09f};
    sparks.burst = 6;
    sparks.shape = ParticleShape::Spark;
    sparks.order = 6;
    ParticleSystem* ps = Burst(Child("Sparks", root->transform()), sparks);
    ps->drag = 5.0f;
    ps->direction = 200.0f;
    ps->spread = 120.0f;
    return root;
}

// A white impact star and a spray of hot sparks.
GameObject* BuildAttackSpark() {
    GameObject* root = GameObject::Create(kFxAttackSpark);
    GameObject* flash = Child("Flash", root->transform());
    ShapeRenderer* r = Shape(flash, 7);
    // The larger, warmer star goes in first and shows as a glow around the white one.
    AddImpactStar(r->mesh(), 0.34f, 0.12f, 8, palette::FireHot.WithAlpha(0.8f));
    AddImpactStar(r->mesh(), 0.24f, 0.09f, 8, Color::White());
    r->mesh().AddCircle({0, 0}, 0.09f, Color::White());
    Ref<GameObject> flashRef = flash;
    Ref<ShapeRenderer> look = r;
    auto* timeline = root->AddComponent<FxTimeline>();
    // The 0.4 s are there for the sparks, which live up to 0.35 s; the flash itself is over after
    // 0.3 of that, or 0.12 s.
    timeline->duration = 0.4f;
    timeline->destroyRoot = true;
    timeline->pose = [flashRef, look](float u) {
        if (!flashRef || !look) return;
        const float t = math::Clamp01(u / 0.3f); // the flash lives for the first third
        // The scale jumps from 0.5 to a peak of 1.2 at t = 0.3, then shrinks to 0.6. Both pieces
        // give 1.2 where they meet, so there is no visible step.
        const float s =
            t < 0.3f ? math::Lerp(0.5f, 1.2f, t / 0.3f) : math::Lerp(1.2f, 0.6f, (t - 0.3f) / 0.7f);
        flashRef->transform()->SetLocalScale(Vector3(s, s, 1.0f));
        flashRef->transform()->SetLocalRotation(math::RotationZ(25.0f * t));
        look->color.a = 1.0f - t;
    };
    ParticleLook sparks;
    sparks.a = Color::White();
    sparks.b = palette::FireHot;
    sparks.life = {0.15f, 0.35f};
    sparks.speed = {4.0f, 9.0f};
    sparks.size = {0.05f, 0.1f};
    sparks.burst = 14;
    sparks.shape = ParticleShape::Spark;
    sparks.order = 8;
    ParticleSystem* ps = Burst(Child("Sparks", root->transform()), sparks);
    ps->drag = 4.0f;
    ps->gravityModifier = 0.4f;
    ps->colorOverLifeEnd = palette::Fire.WithAlpha(0.0f);
    return root;
}

// Dust rolling out along the ground with a few clods thrown up.
GameObject* BuildHitGround() {
    GameObject* root = GameObject::Create(kFxEnemyHitGround);
    ParticleLook dust;
    dust.a = palette::Dust.WithAlpha(0.85f);
    dust.b = palette::DustDark.WithAlpha(0.75f);
    dust.life = {0.55f, 0.95f};
    dust.speed = {1.4f, 3.6f};
    dust.size = {0.26f, 0.5f};
    dust.burst = 18;
    dust.order = 2;
    ParticleSystem* puff = Burst(Child("Dust", root->transform(), {0.0f, 0.12f}), dust);
    puff->direction = 90.0f;
    puff->spread = 170.0f;
    puff->drag = 3.5f;
    puff->gravityModifier = -0.03f;
    // Puffs grow to three times their first size while they fade, and the drag keeps them near the
    // ground.
    puff->sizeOverLife = {0.6f, 1.8f};
    puff->colorOverLifeStart = Color::White();
    puff->colorOverLifeEnd = Color::White().WithAlpha(0.0f);
    puff->emitRadius = 0.25f;
    ParticleLook clods;
    clods.a = palette::Dirt;
    clods.b = palette::DustDark;
    clods.life = {0.45f, 0.8f};
    clods.speed = {2.5f, 5.0f};
    clods.size = {0.06f, 0.12f};
    clods.burst = 8;
    clods.shape = ParticleShape::Square;
    clods.order = 3;
    ParticleSystem* bits = Burst(Child("Clods", root->transform(), {0.0f, 0.1f}), clods);
    bits->direction = 90.0f;
    bits->spread = 110.0f;
    bits->gravityModifier = 1.2f;
    bits->angularVelocity = {-540.0f, 540.0f};
    bits->sizeOverLife = {1.0f, 0.7f};
    // The end colour is opaque, so clods do not fade out like the dust; they only shrink a little
    // before their life ends.
    bits->colorOverLifeEnd = Color::White();
    auto* timeline = root->AddComponent<FxTimeline>();
    // Dust lives up to 0.95 s and clods up to 0.8 s, so both have finished by the time the root
    // goes.
    timeline->duration = 1.0f;
    timeline->destroyRoot = true;
    return root;
}

GameObject* BuildStunStars() {
    // No FxTimeline is added here, so unlike the slash or the dust this effect has no fixed
    // length.
    GameObject* root = GameObject::Create(kFxStunStars);
    root->AddComponent<FxStun>();
    GameObject* orbit = Child("Orbit", root->transform());
    // StarOrbit treats each child of this object as a star and spaces them by child count, so
    // adding a fourth needs only the loop limit, and anything else must be parented elsewhere.
    orbit->AddComponent<StarOrbit>();
    for (int i = 0; i < 3; ++i) {
        GameObject* star = Child("Star", orbit->transform());
        ShapeRenderer* r = star->AddComponent<ShapeRenderer>();
        r->sortingLayer = sorting::Labels;
        AddStar(r->mesh(), 0.12f, palette::Star);
    }
    return root;
}

} // namespace

std::shared_ptr<const FxConfigScriptable> FxConfig() {
    // The configuration is built on the first call and shared by later ones; it is const because a
    // change would reach every holder.
    static const std::shared_ptr<const FxConfigScriptable> config = [] {
        auto c = std::make_shared<FxConfigScriptable>();
        c->fxColors = {
            {FxLabelColorType::Yellow, Color::Hex("#F2C230")},
            {FxLabelColorType::Blue, Color::Hex("#49C8FF")},
            {FxLabelColorType::White, Color::Hex("#FFFFFF")},
            {FxLabelColorType::Red, Color::Hex("#FF4A3D")},
            {FxLabelColorType::Green, Color::Hex("#6DDB4C")},
        };
        // These are the same constants that RegisterFxTemplates registers under, which is what
        // lets a name in the configuration find its template.
        c->fxTextLabel = kFxTextLabel;
        c->fxCoinLabel = kFxCoinLabel;
        c->fxAttackSlash = kFxAttackSlash;
        c->fxAttackSpark = kFxAttackSpark;
        c->fxEnemyHitGround = kFxEnemyHitGround;
        c->playerStunFx = kFxStunStars;
        return c;
    }();
    return config;
}

void RegisterFxTemplates() {
    auto add = [](const char* name, std::function<GameObject*()> build) {
        // A name that is already registered keeps its present builder, so calling this again
        // neither duplicates nor replaces a template.
        if (!Prefabs::Find(name)) Prefabs::Register(Prefab{name, std::move(build)});
    };
    // BuildLabel takes arguments, so a lambda binds them; the builders without parameters are
    // passed as they are.
    add(kFxTextLabel, [] { return BuildLabel(kFxTextLabel, false); });
    add(kFxCoinLabel, [] { return BuildLabel(kFxCoinLabel, true); });
    add(kFxAttackSlash, BuildAttackSlash);
    add(kFxAttackSpark, BuildAttackSpark);
    add(kFxEnemyHitGround, BuildHitGround);
    add(kFxDynamite, BuildDynamiteFx);
    add(kFxFreeze, BuildFreezeFx);
    add(kFxReloadLabel, BuildReloadLabel);
    add(kFxStunStars, BuildStunStars);
}

} // namespace content
