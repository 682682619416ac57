// The battle themes' scenery, drawn as layered vector art.
#include "content/scenes/Scenery.h"

#include "content/Sorting.h"
#include "engine/anim/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/time/Time.h"
#include "engine/util/Random.h"

#include <cmath>
#include <vector>

using namespace engine;
using BackendCore::GameSceneType;

namespace content {

namespace {
// The object becomes a child of parent with local z 0, and callers draw into the returned
// renderer's mesh in coordinates local to pos. Within one layer the builders below rely on a
// higher order covering a lower one: the ground at 2 hides the feet of the trees at 0.
ShapeRenderer* Shape(Transform* parent, const char* name, Vector2 pos, int layer, int order = 0) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(Vector3(pos, 0.0f));
    auto* r = go->AddComponent<ShapeRenderer>();
    r->sortingLayer = layer;
    r->sortingOrder = order;
    return r;
}

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

// A rolling silhouette from x0 to x1 along a sum of sines.
void AddHills(ShapeMesh& mesh, float x0, float x1, float base, float height, float freq, float phase,
              Color color) {
    // The outline starts and ends at y = -1, under the ground line. The sine weights 0.6 and 0.4
    // add up to 1, so the ridge stays within base plus or minus height: the far range, with 3.2
    // and 1.6, lies between 1.6 and 4.8. The clamp to 0 matters once height exceeds base.
    std::vector<Vector2> pts;
    pts.emplace_back(x0, -1.0f);
    // The extra 0.01 keeps the sample at x1 when rounding carries x slightly past it; without that
    // sample the ridge would slope down early. From -14 to 50 this gives 129 samples.
    for (float x = x0; x <= x1 + 0.01f; x += 0.5f) {
        const float y = base + height * (0.6f * engine::fmath::Sin(x * freq + phase) +
                                         0.4f * engine::fmath::Sin(x * freq * 2.3f + phase * 1.7f));
        pts.emplace_back(x, std::max(y, 0.0f));
    }
    pts.emplace_back(x1, -1.0f);
    mesh.AddPolygon(pts, color);
}

// Slowly drifting clouds that wrap around the view.
class Drift : public Component {
  public:
    // Local units per second. It has to be positive for the wrap to work, because just the right
    // bound is tested.
    float speed = 0.3f;
    float minX = -14.0f, maxX = 50.0f;
    void Update() override {
        if (!PresentationShown()) return StopUpdates();
        Vector3 p = transform()->localPosition();
        p.x += speed * Time::deltaTime();
        // The jump back drops the overshoot past maxX. Both bounds lie about a unit from the ends
        // of the sky, which spans -15 to 49, so the jump happens at its edges.
        if (p.x > maxX) p.x = minX;
        transform()->SetLocalPosition(p);
    }
};

// Stars breathing in and out.
class Twinkle : public Component {
  public:
    float phase = 0.0f;
    float rate = 1.0f;
    void Update() override {
        if (!PresentationShown()) return StopUpdates();
        if (auto* r = GetComponent<ShapeRenderer>()) {
            // The alpha swings by 0.35 around 0.65, so it runs from 0.3 to 1 and the stars never
            // vanish. It is computed from absolute time, so no state builds up; rate and phase
            // alone keep the groups out of step.
            const float t = 0.65f + 0.35f * engine::fmath::Sin(Time::time() * rate + phase);
            r->color = Color(1, 1, 1, t);
        }
    }
};

// A banner swaying in the wind.
class Sway : public Component {
  public:
    float amplitude = 6.0f;
    float rate = 2.2f;
    void Update() override {
        if (!PresentationShown()) return StopUpdates();
        // The rotation is set outright from the clock, replacing any earlier local rotation. It
        // turns about the object's own origin, so the art must be drawn with its fixed edge at x =
        // 0, as the banner's cloth is.
        transform()->SetLocalRotation(math::RotationZ(amplitude * engine::fmath::Sin(Time::time() * rate)));
    }
};

// The gate shudders and flashes on "GetHit".
class GatePose : public Component {
  public:
    void LateUpdate() override {
        auto* anim = GetComponent<Animator>();
        // The gate object carries no renderer itself, so this finds its Door child. Moving that
        // child leaves the gate's own position untouched for whatever else uses it.
        auto* look = GetComponentInChildren<ShapeRenderer>();
        if (!anim || !look) return;
        const AnimatorStateInfo s = anim->GetCurrentAnimatorStateInfo(0);
        float offset = 0.0f, flash = 0.0f;
        // A finished hit holds at phase 1, which counts as rest here, so the gate settles even if
        // nothing plays "Idle" again.
        if (s.IsName("GetHit") && s.phase < 1.0f) {
            // The shake fades linearly with k while the sine makes about six swings. At phase 0.2,
            // k is 0.8 and the offset is sin(8) * 0.08 * 0.8, about 0.063. The flash lasts for the
            // first quarter of the state, roughly 0.09 of its 0.35 seconds.
            const float k = 1.0f - s.phase;
            offset = engine::fmath::Sin(s.phase * 40.0f) * 0.08f * k;
            flash = s.phase < 0.25f ? 0.6f : 0.0f;
        }
        // Position and flash are written on each pass, at rest too, so the zeros above are what
        // bring the door back after a hit.
        look->transform()->SetLocalPosition(Vector3(offset, 0.0f, 0.0f));
        look->material.flash = flash;
        look->material.flashColor = Color::Hex("#FFE2C0");
    }
};

// The 135 stars are split over three renderers because Twinkle fades a whole renderer at once; one
// renderer would make the entire sky pulse together.
void AddStars(Transform* root, Random& rng) {
    for (int group = 0; group < 3; ++group) {
        ShapeRenderer* stars = Shape(root, "Stars", Vector2(0.0f), sorting::Sky, 1);
        for (int i = 0; i < 45; ++i) {
            // The coordinates are drawn into named locals to fix the order of the random calls. As
            // arguments of one constructor call their order would be unspecified, and the same
            // seed could give another sky on another compiler.
            const float px = rng.NextRange(-12.0f, 46.0f);
            const float py = rng.NextRange(6.0f, 26.0f);
            const Vector2 p(px, py);
            const float r = rng.NextRange(0.03f, 0.09f);
            stars->mesh().AddCircle(p, r, Color(1.0f, 1.0f, 0.95f, rng.NextRange(0.5f, 1.0f)), 6);
        }
        auto* tw = stars->gameObject()->AddComponent<Twinkle>();
        // Phases of 0, 2.1 and 4.2 are about a third of a full turn apart, and the rates come out
        // as 0.8, 1.3 and 1.8.
        tw->phase = static_cast<float>(group) * 2.1f;
        tw->rate = 0.8f + 0.5f * static_cast<float>(group);
    }
}

void AddMoon(Transform* root, Vector2 at, float radius, Color body, Color glow, bool craters) {
    ShapeRenderer* moon = Shape(root, "Moon", at, sorting::Sky, 2);
    // A soft halo: many faint rings read as a glow rather than bands.
    for (int i = 10; i >= 1; --i)
        moon->mesh().AddCircle(Vector2(0.0f), radius * (1.0f + 0.12f * static_cast<float>(i)),
                               glow.WithAlpha(0.022f), 48);
    // The disc goes in after the halo so that it covers the rings' centres. The rings reach from
    // 1.12 to 2.2 times the radius and overlap most next to the disc, which makes the glow fall
    // off outwards.
    moon->mesh().AddCircle(Vector2(0.0f), radius, body, 48);
    if (craters) {
        const Color shade = Mix(body, Color::Black(), 0.12f);
        // Offsets and sizes are fractions of the radius, so the pattern scales with the moon. The
        // crater reaching farthest ends at about 0.57 + 0.22 = 0.79 of the radius, inside the rim.
        moon->mesh().AddCircle(Vector2(-0.45f, 0.35f) * radius, radius * 0.22f, shade, 20);
        moon->mesh().AddCircle(Vector2(0.3f, -0.25f) * radius, radius * 0.3f, shade, 20);
        moon->mesh().AddCircle(Vector2(0.42f, 0.45f) * radius, radius * 0.12f, shade, 16);
    }
}

void AddSun(Transform* root, Vector2 at, Color body) {
    ShapeRenderer* sun = Shape(root, "Sun", at, sorting::Sky, 2);
    // Rings are added from large and faint to small and strong: i = 5 gives radius 4.5 at alpha
    // 0.045, i = 1 gives radius 2.1 at alpha 0.225.
    for (int i = 5; i >= 1; --i)
        sun->mesh().AddCircle(Vector2(0.0f), 1.5f * (1.0f + 0.4f * static_cast<float>(i)),
                              body.WithAlpha(0.045f * static_cast<float>(6 - i)), 48);
    sun->mesh().AddCircle(Vector2(0.0f), 1.5f, body, 48);
    sun->mesh().AddCircle(Vector2(-0.3f, 0.3f), 1.0f, Mix(body, Color::White(), 0.35f), 40);
}

void AddCloud(Transform* root, Random& rng, Vector2 at, float scale, float speed) {
    ShapeRenderer* cloud = Shape(root, "Cloud", at, sorting::Sky, 3);
    const Color white(1.0f, 1.0f, 1.0f, 0.92f);
    const Color shade(0.86f, 0.92f, 0.98f, 0.92f);
    // The shaded base comes first so the white puffs lie over it and leave its lower rim showing
    // as the cloud's underside.
    cloud->mesh().AddEllipse(Vector2(0.0f, -0.15f) * scale, Vector2(2.2f, 0.55f) * scale, shade);
    for (int i = 0; i < 4; ++i) {
        const float x = (-1.4f + static_cast<float>(i) * 0.95f) * scale;
        const float r = rng.NextRange(0.55f, 0.95f) * scale;
        // Lifting a puff by 0.35 of its radius puts its bottom at -0.65 r. At scale 1 the largest,
        // 0.95, ends near -0.62, still above the base's lowest point at -0.7.
        cloud->mesh().AddCircle(Vector2(x, r * 0.35f), r, white, 28);
    }
    auto* d = cloud->gameObject()->AddComponent<Drift>();
    d->speed = speed;
}

// Heights scale with h, but thickness and sideways reach are fixed, so a taller tree looks
// slimmer. The top twig ends at 1.25 h, above the nominal height.
void AddDeadTree(ShapeMesh& m, Vector2 base, float h, Color c) {
    m.AddLine(base, base + Vector2(0.1f, h), 0.22f, c, true);
    m.AddLine(base + Vector2(0.08f, h * 0.6f), base + Vector2(-0.7f, h * 0.95f), 0.12f, c, true);
    m.AddLine(base + Vector2(0.1f, h * 0.75f), base + Vector2(0.8f, h * 1.1f), 0.1f, c, true);
    m.AddLine(base + Vector2(0.1f, h), base + Vector2(0.45f, h * 1.25f), 0.08f, c, true);
}

void AddPine(ShapeMesh& m, Vector2 base, float h, Color c) {
    for (int i = 0; i < 3; ++i) {
        // The tiers start at 0.25, 0.5 and 0.75 h with half-widths of 0.42, 0.32 and 0.22 h. Each
        // is 0.45 h tall, so it overlaps the next one's base, and the tip stands at 1.2 h.
        const float y = base.y + h * (0.25f + 0.25f * static_cast<float>(i));
        const float w = h * (0.42f - 0.1f * static_cast<float>(i));
        const Vector2 tri[] = {{base.x - w, y}, {base.x + w, y}, {base.x, y + h * 0.45f}};
        m.AddPolygon(tri, c);
    }
    m.AddRect(base + Vector2(0.0f, h * 0.12f), Vector2(h * 0.08f, h * 0.25f), Mix(c, Color::Black(), 0.3f));
}
} // namespace

// The colours are matched to the ThemePalette fields by position, so reordering those fields would
// swap colours without a compile error. The closing flag is what turns on the torches in
// BuildCastle.
ThemePalette PaletteFor(GameSceneType theme) {
    switch (theme) {
    case GameSceneType::Day_01:
        return {Color::Hex("#5DB4EA"),
                Color::Hex("#D7F0FF"),
                Color::Hex("#6DBE45"),
                Color::Hex("#8B5A2B"),
                Color::Hex("#ABA49A"),
                Color::Hex("#857E75"),
                Color::Hex("#C9C3B8"),
                Color::Hex("#FFE27A"),
                Color::Hex("#9CCFE0"),
                Color::Hex("#5FA34A"),
                false};
    case GameSceneType::Night_02:
        return {Color::Hex("#240C2A"),
                Color::Hex("#6B2440"),
                Color::Hex("#2E2426"),
                Color::Hex("#1D1718"),
                Color::Hex("#4A4450"),
                Color::Hex("#36313C"),
                Color::Hex("#5E5866"),
                Color::Hex("#D9573B"),
                Color::Hex("#3D1A33"),
                Color::Hex("#2A1623"),
                true};
    case GameSceneType::Night_01:
    // A theme without its own case gets this palette, and BuildBackdrop likewise falls through to
    // the stars and the cratered moon for it.
    default:
        return {Color::Hex("#0B1633"),
                Color::Hex("#2B3A6B"),
                Color::Hex("#22332A"),
                Color::Hex("#172219"),
                Color::Hex("#5B6270"),
                Color::Hex("#434956"),
                Color::Hex("#737B8A"),
                Color::Hex("#E9EEF7"),
                Color::Hex("#1C2A4F"),
                Color::Hex("#15202A"),
                true};
    }
}

void BuildBackdrop(GameSceneType theme, Transform* root) {
    const ThemePalette p = PaletteFor(theme);
    // Seeding by theme gives the same scenery on each build. Clouds or stars and then trees draw
    // from this one generator in turn, so an added draw early on shifts the trees that follow.
    Random rng(1000u + static_cast<unsigned>(theme));
    ShapeRenderer* sky = Shape(root, "Sky", Vector2(17.0f, 12.0f), sorting::Sky, 0);
    // The rectangle covers x from -15 to 49 and y from -3 to 27, which contains the whole area
    // where stars are scattered.
    sky->mesh().AddGradientRect(Vector2(0.0f), Vector2(64.0f, 30.0f), p.skyHorizon, p.skyTop);
    if (theme == GameSceneType::Day_01) {
        AddSun(root, Vector2(25.0f, 13.5f), p.accent);
        AddCloud(root, rng, Vector2(6.0f, 14.0f), 1.1f, 0.25f);
        AddCloud(root, rng, Vector2(19.0f, 15.5f), 0.8f, 0.18f);
        AddCloud(root, rng, Vector2(31.0f, 12.5f), 1.3f, 0.3f);
        AddCloud(root, rng, Vector2(40.0f, 15.0f), 0.9f, 0.22f);
    } else {
        AddStars(root, rng);
        if (theme == GameSceneType::Night_02) {
            AddMoon(root, Vector2(23.0f, 13.0f), 1.7f, p.accent, Color::Hex("#FF7A50"), false);
        } else {
            AddMoon(root, Vector2(24.0f, 13.5f), 1.25f, p.accent, Color::Hex("#B8C8F0"), true);
        }
    }
    // Two ranges of hills: far and pale, near and dark.
    ShapeRenderer* far = Shape(root, "FarHills", Vector2(0.0f), sorting::FarScenery, 0);
    AddHills(far->mesh(), -14.0f, 50.0f, 3.2f, 1.6f, 0.17f, 0.8f, p.farHills);
    ShapeRenderer* near = Shape(root, "NearHills", Vector2(0.0f), sorting::FarScenery, 1);
    AddHills(near->mesh(), -14.0f, 50.0f, 1.5f, 1.1f, 0.27f, 2.4f, p.nearHills);
    ShapeRenderer* trees = Shape(root, "Trees", Vector2(0.0f), sorting::NearScenery, 0);
    const Color treeColor = theme == GameSceneType::Day_01 ? Color::Hex("#3E7A33") : Mix(p.nearHills, Color::Black(), 0.35f);
    // Trees behind the castle too: a wide screen shows that land.
    for (float x = -13.0f; x < 46.0f; x += rng.NextRange(3.5f, 6.5f)) {
        // The loop step still runs after continue, so a skipped spot draws the next gap but no
        // tree height. A pine is at most 1.43 wide to a side, so one left of -4.5 stays clear of
        // the tower, which begins at -2.2.
        if (x > -4.5f && x < 7.0f) continue; // the castle and the gate's approach stay clear
        if (theme == GameSceneType::Day_01) {
            AddPine(trees->mesh(), Vector2(x, 0.0f), rng.NextRange(2.2f, 3.4f), treeColor);
        } else {
            AddDeadTree(trees->mesh(), Vector2(x, 0.0f), rng.NextRange(1.8f, 2.8f), treeColor);
        }
    }
    if (theme == GameSceneType::Night_02) {
        // Embers rising from the scorched field.
        GameObject* embers = GameObject::Create("Embers", root);
        embers->transform()->SetLocalPosition(Vector3(20.0f, 0.2f, 0.0f));
        auto* ps = embers->AddComponent<ParticleSystem>();
        ps->sortingLayer = sorting::NearScenery;
        ps->sortingOrder = 5;
        ps->loop = true;
        ps->duration = 5.0f;
        // With lifetimes of 3 to 6 seconds, nine a second keeps about 40 embers alive, and no more
        // than about 54.
        ps->rateOverTime = 9.0f;
        ps->emitRadius = 24.0f;
        ps->direction = 90.0f;
        ps->spread = 40.0f;
        ps->startSpeed = {0.4f, 1.2f};
        ps->startLifetime = {3.0f, 6.0f};
        ps->startSize = {0.05f, 0.12f};
        ps->startColor = Color::Hex("#FF8A3D");
        ps->startColor2 = Color::Hex("#FFD27A");
        // Ending at zero alpha lets an ember fade out instead of popping away when its life ends.
        ps->colorOverLifeEnd = Color::Hex("#D9573B").WithAlpha(0.0f);
        ps->sizeOverLife = {1.0f, 0.3f};
    }
}

void BuildGroundLook(GameSceneType theme, Transform* root) {
    const ThemePalette p = PaletteFor(theme);
    ShapeRenderer* ground = Shape(root, "GroundLook", Vector2(0.0f), sorting::NearScenery, 2);
    // The top edge sits at y = 0, the same height as field::GroundY, so the two must change
    // together. This is drawing only; no collider is added here.
    ground->mesh().AddGradientRect(Vector2(17.0f, -1.6f), Vector2(64.0f, 3.2f), p.groundBottom, p.groundTop);
    // A lighter lip along the top edge and scattered tufts and stones.
    ground->mesh().AddRect(Vector2(17.0f, -0.08f), Vector2(64.0f, 0.16f),
                           Mix(p.groundTop, Color::White(), 0.15f));
    // A generator separate from the backdrop's means that changes to trees or stars leave the
    // tufts where they are, and the other way round.
    Random rng(77u + static_cast<unsigned>(theme));
    const Color tuft =
        Mix(p.groundTop, theme == GameSceneType::Day_01 ? Color::Hex("#A8E063") : Color::Black(), 0.35f);
    for (float x = -12.0f; x < 48.0f; x += rng.NextRange(0.6f, 1.6f)) {
        const float lean = rng.NextRange(-0.1f, 0.1f);
        const float height = rng.NextRange(0.15f, 0.35f);
        const Vector2 blade[] = {{x - 0.12f, 0.0f}, {x + 0.12f, 0.0f}, {x + lean, height}};
        ground->mesh().AddPolygon(blade, tuft);
        // The depth is drawn only when a stone appears, so the odds here also affect where later
        // tufts land. Stones lie 0.5 to 1.8 below the surface and never break the edge.
        if (rng.NextRange(0, 4) == 0)
            ground->mesh().AddEllipse(Vector2(x + 0.4f, rng.NextRange(-1.8f, -0.5f)), Vector2(0.22f, 0.12f),
                                      Mix(p.groundBottom, Color::White(), 0.12f));
    }
}

CastleParts BuildCastle(GameSceneType theme, Transform* root) {
    const ThemePalette p = PaletteFor(theme);
    CastleParts parts;
    GameObject* castle = GameObject::Create("Castle", root);
    parts.castle = castle;
    ShapeRenderer* wall = Shape(castle->transform(), "Wall", Vector2(0.0f), sorting::Castle, 0);
    // The static stonework shares one mesh, where later shapes cover earlier ones, so the order of
    // the calls below is the depth order. Parts that move or animate get objects of their own.
    ShapeMesh& m = wall->mesh();
    // The tower at the back, then the wall with its battlements.
    m.AddRect(Vector2(-1.0f, 3.6f), Vector2(2.4f, 7.2f), p.stoneDark);
    for (int i = 0; i < 3; ++i)
        m.AddRect(Vector2(-1.9f + 0.9f * static_cast<float>(i), 7.45f), Vector2(0.55f, 0.5f), p.stoneDark);
    m.AddRoundedRect(Vector2(-1.0f, 5.6f), Vector2(0.45f, 0.9f), 0.2f, Color::Hex("#1A1410"));
    // The wall spans x from -2 to 3.2 and its top is at y = 5, which equals field::HeroY; changing
    // one without the other would leave the hero floating or sunk.
    m.AddRect(Vector2(0.6f, 2.5f), Vector2(5.2f, 5.0f), p.stone);
    for (int i = 0; i < 5; ++i)
        m.AddRect(Vector2(-1.6f + 1.1f * static_cast<float>(i), 5.3f), Vector2(0.7f, 0.6f), p.stone);
    // Courses of bricks, offset every other row.
    const Color mortar = Mix(p.stone, Color::Black(), 0.22f);
    for (int row = 1; row < 10; ++row) {
        const float y = 0.5f * static_cast<float>(row);
        m.AddLine(Vector2(-2.0f, y), Vector2(3.2f, y), 0.04f, mortar);
        // Odd rows start their joints at -2 and even rows at -1.55, half of the 0.9 brick length.
        // Each joint runs from the previous course line up to this one.
        for (float x = -2.0f + (row % 2 ? 0.0f : 0.45f); x < 3.2f; x += 0.9f)
            m.AddLine(Vector2(x, y - 0.5f), Vector2(x, y), 0.04f, mortar);
    }
    m.AddRect(Vector2(0.6f, 4.95f), Vector2(5.2f, 0.12f), p.stoneLight);
    m.AddRect(Vector2(3.1f, 2.5f), Vector2(0.2f, 5.0f), p.stoneLight); // the lit front edge
    // A banner on the tower, swaying.
    GameObject* pole = GameObject::Create("BannerPole", castle->transform());
    // The pole's foot is level with the top of the tower's middle battlement, at 7.2 + 0.5 = 7.7.
    pole->transform()->SetLocalPosition(Vector3(-1.0f, 7.7f, 0.0f));
    auto* poleLook = pole->AddComponent<ShapeRenderer>();
    poleLook->sortingLayer = sorting::Castle;
    poleLook->sortingOrder = -1;
    poleLook->mesh().AddLine(Vector2(0.0f), Vector2(0.0f, 2.0f), 0.08f, Color::Hex("#3A2A1A"));
    // The 0.04 is half the pole's thickness, so the cloth hangs from the pole's edge and swings
    // about its top corner.
    ShapeRenderer* banner = Shape(pole->transform(), "Banner", Vector2(0.04f, 2.0f), sorting::Castle, -1);
    // The point at (1.1, -0.45) notches the free end, so the outline is concave and cannot be
    // filled as a simple convex shape.
    const Vector2 cloth[] = {{0.0f, 0.0f}, {1.3f, -0.15f}, {1.1f, -0.45f}, {1.3f, -0.75f}, {0.0f, -0.8f}};
    banner->mesh().AddPolygon(cloth, Color::Hex("#C8372D"));
    banner->mesh().AddCircle(Vector2(0.5f, -0.4f), 0.18f, Color::Hex("#F2C230"), 16);
    banner->gameObject()->AddComponent<Sway>();

    if (p.night) {
        // Torches beside the gate.
        for (float x : {1.9f, 3.0f}) {
            GameObject* torch = GameObject::Create("Torch", castle->transform());
            torch->transform()->SetLocalPosition(Vector3(x, 3.6f, 0.0f));
            auto* look = torch->AddComponent<ShapeRenderer>();
            look->sortingLayer = sorting::Castle;
            // Torch at 2 and flame at 3 stay in front of the wall at 0 and the door at 1. Both
            // hang from the castle, not the gate, so they remain when the gate goes.
            look->sortingOrder = 2;
            look->mesh().AddCircle(Vector2(0.0f, 0.3f), 0.45f, Color::Hex("#FF9A3D").WithAlpha(0.10f), 24);
            look->mesh().AddCircle(Vector2(0.0f, 0.3f), 0.25f, Color::Hex("#FFB35C").WithAlpha(0.12f), 20);
            look->mesh().AddRect(Vector2(0.0f, -0.1f), Vector2(0.12f, 0.45f), Color::Hex("#4A3320"));
            auto* flame = torch->AddComponent<ParticleSystem>();
            flame->sortingLayer = sorting::Castle;
            flame->sortingOrder = 3;
            flame->loop = true;
            flame->rateOverTime = 24.0f;
            flame->startLifetime = {0.25f, 0.5f};
            flame->startSpeed = {0.4f, 0.9f};
            flame->direction = 90.0f;
            flame->spread = 30.0f;
            flame->startSize = {0.12f, 0.2f};
            flame->startColor = Color::Hex("#FFD27A");
            flame->startColor2 = Color::Hex("#FF8A1F");
            flame->colorOverLifeEnd = Color::Hex("#D9573B").WithAlpha(0.0f);
            flame->sizeOverLife = {1.0f, 0.2f};
            flame->emitRadius = 0.05f;
        }
    }

    // The gate: its own object so it can shudder, flash and disappear when the castle falls.
    GameObject* gate = GameObject::Create("Gate", castle->transform());
    gate->transform()->SetLocalPosition(Vector3(2.9f, 0.0f, 0.0f));
    parts.gate = gate;
    ShapeRenderer* door = Shape(gate->transform(), "Door", Vector2(0.0f), sorting::Castle, 1);
    const Color wood = Color::Hex("#7A4B2A");
    ShapeMesh& d = door->mesh();
    // The darker, larger shapes go in first and show as a 0.07 frame around the wood. A circle
    // centred on the top of each rectangle rounds it into an arch.
    d.AddRect(Vector2(0.0f, 1.1f), Vector2(1.0f, 2.2f), Mix(wood, Color::Black(), 0.25f));
    d.AddCircle(Vector2(0.0f, 2.2f), 0.5f, Mix(wood, Color::Black(), 0.25f), 24);
    d.AddRect(Vector2(0.0f, 1.1f), Vector2(0.86f, 2.2f), wood);
    d.AddCircle(Vector2(0.0f, 2.2f), 0.43f, wood, 24);
    for (float x : {-0.22f, 0.0f, 0.22f})
        d.AddLine(Vector2(x, 0.0f), Vector2(x, 2.5f), 0.03f, Mix(wood, Color::Black(), 0.4f));
    for (float y : {0.5f, 1.6f})
        d.AddRect(Vector2(0.0f, y), Vector2(0.9f, 0.12f), Color::Hex("#3C3C44"));
    d.AddArc(Vector2(0.0f, 2.2f), 0.55f, 0.16f, 0.0f, 180.0f, p.stoneLight, 24);
    // GatePose looks for the Animator on its own object and compares state names as text, so this
    // must sit on the gate and "GetHit" must keep its spelling. That state does not loop, which
    // lets its phase reach the end and the shudder stop.
    auto* anim = gate->AddComponent<Animator>();
    anim->AddState("Idle", 1.0f, true);
    anim->AddState("GetHit", 0.35f, false);
    anim->Play("Idle");
    gate->AddComponent<GatePose>();
    return parts;
}

} // namespace content
