// Builds the lesson templates. Every dummy is a puppet of loose pieces (held still until it breaks),
// hit through damage points on the Enemy layer like any unit, with a hit-point bar over its head.
#include "content/tutorial/TutorialTemplates.h"

#include "content/Layers.h"
#include "content/Sorting.h"
#include "content/enemies/EnemyArt.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/time/Time.h"
#include "game/enemies/DestroyDelayed.h"
#include "game/enemies/TargetPoint.h"
#include "game/tutorial/TutorialStep.h"
#include "game/tutorial/TutorialTarget.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

using namespace engine;

namespace content {

namespace {

// A lesson template is a step object with its practice targets as children. A builder calls
// NewDummy for the root and its TutorialTarget, then adds loose pieces, trigger boxes and a bar,
// and each of these hooks itself into that one target, which so ties looks, physics and damage
// together. The builder returns the target and the registered lambda stores it in the step's list.
// NewDummy has to come first because Piece, HitBox and Bar read root and target, and the order of
// the Piece calls becomes the order of the target's lists.
const Color kStraw = Color::Hex("#E2B84F");
const Color kStrawDark = Color::Hex("#B98A2C");
const Color kStrawLight = Color::Hex("#F4D77E");
const Color kPost = Color::Hex("#7A4E2A");
const Color kPostDark = Color::Hex("#553319");
const Color kSack = Color::Hex("#D8C39A");
const Color kSackDark = Color::Hex("#A8916A");
const Color kRope = Color::Hex("#8C6A3C");
const Color kRed = Color::Hex("#D6362B");
const Color kWhite = Color::Hex("#F6F1E6");
const Color kPlank = Color::Hex("#A8713E");
const Color kPlankDark = Color::Hex("#6E4522");
const Color kPlankLight = Color::Hex("#C98F55");
const Color kOutline = Color::Hex("#2A1A0E");

// Counts the dummies of all lessons together, so that NewDummy can give neighbours different
// sorting ranges. It is not reset between lessons.
int g_band = 0;

// Drawn in a 2-unit frame and built this much larger, so the dummies read well over the dark field.
constexpr float kSize = 1.35f;

// Working handle while one dummy is put together. The pointers own nothing, and both must be set
// before a method is called, since no method checks them for null.
struct Dummy {
    GameObject* root = nullptr;
    TutorialTarget* target = nullptr;
    int band = 0;

    // A piece that flies off when the dummy breaks: held still (kinematic, collider off) until then.
    GameObject* Piece(const char* name, Vector2 at, Vector2 size, int order,
                      const std::function<void(ShapeMesh&)>& draw) {
        GameObject* go = GameObject::Create(name, root->transform());
        go->SetLayer(layer::Debris);
        // Position, drawing and collider are all given in the small frame, and each is multiplied
        // by kSize on its own. Leaving one out would pull the picture and its body apart. A head
        // at y 1.82 ends up at 1.82 * 1.35 = 2.457.
        go->transform()->SetLocalPosition(Vector3(at * kSize, 0.0f));
        auto* r = go->AddComponent<ShapeRenderer>();
        r->sortingLayer = sorting::Units;
        // The band places the dummy as a whole in the draw order; the piece's own order, 0 to 4 in
        // the dummies here, only ranks it among its siblings.
        r->sortingOrder = band + order;
        // The callback draws into a temporary mesh, so one scale covers everything it added and
        // the drawing code never has to know about kSize.
        ShapeMesh drawn;
        draw(drawn);
        r->mesh().Append(drawn, Affine2D::Scale(Vector2(kSize)));
        auto* rb = go->AddComponent<Rigidbody>();
        // A kinematic body ignores gravity and forces, so the stack of pieces stands without any
        // joints.
        rb->SetIsKinematic(true);
        rb->SetMass(0.6f);
        rb->SetAngularDrag(0.8f);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size * kSize);
        box->SetFriction(0.8f);
        box->SetBounciness(0.2f);
        box->SetEnabled(false);
        auto* fade = go->AddComponent<DestroyDelayed>();
        fade->autoDestroy = false;
        // Both lists grow together, so the same index means the same piece in each. Anything added
        // to one must be added to the other.
        target->colliders.emplace_back(box);
        target->rBodies.emplace_back(rb);
        return go;
    }

    // Adds an area that takes hits for the dummy. Its collider stays out of the target's list,
    // which holds only the loose pieces, and its TargetPoint leads from the box that was struck
    // back to the shared target. A dummy may have several boxes; they all feed the same target.
    void HitBox(const char* name, Vector2 center, Vector2 size) {
        GameObject* go = GameObject::Create(name, root->transform());
        go->SetLayer(layer::Enemy);
        go->SetTag("Target");
        go->transform()->SetLocalPosition(Vector3(center * kSize, 0.0f));
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size * kSize);
        // A trigger reports contact without pushing back, so these boxes can overlap each other
        // and the pieces without disturbing them.
        box->SetIsTrigger(true);
        auto* tp = go->AddComponent<TargetPoint>();
        tp->target = target;
    }

    // Only the height is scaled by kSize; the width is taken as it is. A width of 0.9 gives a fill
    // 0.9 long on a back 1.0 long, which leaves a rim of 0.05 at each end.
    void Bar(float y, float width) {
        GameObject* bar = GameObject::Create("HpBar", root->transform());
        bar->transform()->SetLocalPosition(Vector3(0.0f, y * kSize, 0.0f));
        auto* bg = bar->AddComponent<ShapeRenderer>();
        bg->sortingLayer = sorting::Effects;
        bg->mesh().AddRoundedRect({0, 0}, {width + 0.1f, 0.24f}, 0.08f, Color::Hex("#10131C", 0.8f));
        GameObject* fillGo = GameObject::Create("Fill", bar->transform());
        // The fill's node sits at the left end of the bar and its rectangle is drawn to the right
        // of it, from 0 to width. Scaling the node in x therefore shortens the bar towards the
        // left end, not towards the middle.
        fillGo->transform()->SetLocalPosition(Vector3(-width * 0.5f, 0, 0));
        auto* fill = fillGo->AddComponent<ShapeRenderer>();
        fill->sortingLayer = sorting::Effects;
        fill->sortingOrder = 1;
        // Green: a target to practise on, not an enemy.
        fill->mesh().AddGradientRect({width * 0.5f, 0}, {width, 0.14f}, Color::Hex("#2E9E44"),
                                     Color::Hex("#7BE07F"));
        auto* hp = bar->AddComponent<HpBar>();
        hp->bar = fillGo->transform();
        hp->barSprite = fill;
        // Bright from the start: the bar says "this can be broken".
        hp->colorOn = Color::White();
        hp->colorOff = Color::White();
        target->bar = hp;
    }
};

Dummy NewDummy(Transform* parent, const char* name, Vector2 at) {
    Dummy d;
    // Eight bands of 12 orders are used in turn: the first dummy starts at 0, the second at 12,
    // the eighth at 84 and the ninth at 0 again. Pieces of two dummies can interleave only when
    // they share a band, so a lesson may show eight at once. Piece orders have to stay below 12.
    d.band = (g_band++ % 8) * 12;
    d.root = GameObject::Create(name, parent);
    // The place is not scaled; kSize applies only to what hangs below the root.
    d.root->transform()->SetLocalPosition(Vector3(at, 0.0f));
    d.target = d.root->AddComponent<TutorialTarget>();
    return d;
}

// The circles are painted from large to small and each covers the middle of the last, which leaves
// rings. With r 0.2 the radii are 0.2, 0.156, 0.112 and 0.064.
void Bullseye(ShapeMesh& m, Vector2 c, float r) {
    m.AddCircle(c, r, kWhite);
    m.AddCircle(c, r * 0.78f, kRed);
    m.AddCircle(c, r * 0.56f, kWhite);
    m.AddCircle(c, r * 0.32f, kRed);
}

// Draws upright strokes that follow the outline of an ellipse with half axes half. half.x must not
// be zero, as the height is found by dividing by it; a count of zero draws nothing.
void StrawLines(ShapeMesh& m, Vector2 c, Vector2 half, int count) {
    for (int i = 0; i < count; ++i) {
        // The half step puts each stroke in the middle of its share of the width, so none falls on
        // the very edge, where its height would be zero.
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        const float x = c.x - half.x + 2.0f * half.x * t;
        // Height of the ellipse at x, cut to 85 percent to keep the strokes off the rim. With half
        // {0.32, 0.42} and 7 strokes, the middle one reaches 0.357 up and down and the outer ones,
        // 0.274 from the centre, about 0.184. The max stops a rounding error from handing sqrt a
        // negative number, which would give NaN.
        const float h = half.y * std::sqrt(std::max(0.0f, 1.0f - std::pow((x - c.x) / half.x, 2.0f))) * 0.85f;
        m.AddLine({x, c.y - h}, {x + 0.03f, c.y + h}, 0.025f, kStrawDark);
    }
}

// A straw practice dummy on a post: about 2 units tall, its bullseye at chest height.
// Pieces in order: post foot, post top, the two arm sheaves, the body, the head (flies highest).
TutorialTarget* StrawDummy(Transform* parent, const char* name, Vector2 at) {
    Dummy d = NewDummy(parent, name, at);
    // The two post pieces meet at 0.7: the foot's box covers 0 to 0.7 and the top's 0.7 to 1.3, so
    // the post looks whole until it breaks.
    d.Piece("PostFoot", {0.0f, 0.35f}, {0.16f, 0.7f}, 0, [](ShapeMesh& m) {
        m.AddRect({0, 0}, {0.18f, 0.72f}, kOutline);
        m.AddRect({0, 0}, {0.12f, 0.68f}, kPost);
        m.AddRect({0.03f, 0}, {0.03f, 0.6f}, kPostDark);
        m.AddEllipse({0, -0.34f}, {0.3f, 0.07f}, kStrawDark);
    });
    d.Piece("PostTop", {0.0f, 1.0f}, {0.14f, 0.6f}, 1, [](ShapeMesh& m) {
        m.AddRect({0, 0}, {0.16f, 0.62f}, kOutline);
        m.AddRect({0, 0}, {0.11f, 0.58f}, kPost);
    });
    for (int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        d.Piece(side < 0 ? "ArmLeft" : "ArmRight", {0.42f * s, 1.32f}, {0.5f, 0.16f}, 2, [s](ShapeMesh& m) {
            m.AddRoundedRect({0, 0}, {0.56f, 0.2f}, 0.09f, kOutline);
            m.AddRoundedRect({0, 0}, {0.52f, 0.16f}, 0.07f, kStraw);
            for (float x : {-0.16f, 0.0f, 0.16f})
                m.AddLine({x, -0.06f}, {x + 0.05f, 0.06f}, 0.02f, kStrawDark);
            // The rope goes on the outer end of the arm, which is why the side is captured: 0.2 to
            // the right for the right arm, 0.2 to the left for the left one.
            m.AddRect({0.2f * s, 0}, {0.05f, 0.2f}, kRope);
        });
    }
    // Order 3 puts the body over the post top and the inner ends of the arms, hiding where they
    // meet.
    d.Piece("Body", {0.0f, 1.12f}, {0.6f, 0.8f}, 3, [](ShapeMesh& m) {
        m.AddEllipse({0, 0}, {0.36f, 0.46f}, kOutline);
        m.AddEllipse({0, 0}, {0.32f, 0.42f}, kStraw);
        m.AddEllipse({-0.08f, 0.12f}, {0.14f, 0.2f}, kStrawLight);
        StrawLines(m, {0, 0}, {0.32f, 0.42f}, 7);
        m.AddRect({0, 0.26f}, {0.62f, 0.06f}, kRope);
        m.AddRect({0, -0.3f}, {0.56f, 0.06f}, kRope);
        Bullseye(m, {0, -0.02f}, 0.2f);
    });
    d.Piece("Head", {0.0f, 1.82f}, {0.42f, 0.42f}, 4, [](ShapeMesh& m) {
        m.AddCircle({0, 0}, 0.24f, kOutline);
        m.AddCircle({0, 0}, 0.21f, kSack);
        m.AddEllipse({-0.06f, 0.07f}, {0.08f, 0.06f}, Color::Hex("#E9D8B4"));
        for (float x : {-0.08f, 0.08f}) {
            m.AddLine({x - 0.04f, 0.03f}, {x + 0.04f, -0.05f}, 0.025f, kOutline);
            m.AddLine({x - 0.04f, -0.05f}, {x + 0.04f, 0.03f}, 0.025f, kOutline);
        }
        m.AddLine({-0.08f, -0.11f}, {0.08f, -0.11f}, 0.02f, kSackDark);
        // A tuft of straw out of the top.
        const std::array<Vector2, 3> tuft{Vector2(-0.08f, 0.18f), Vector2(0.08f, 0.18f),
                                          Vector2(0.02f, 0.34f)};
        m.AddPolygon(tuft, kStraw);
    });
    // The three boxes overlap in height, so no shot slips between them: post 0 to 0.8, body 0.65
    // to 1.65, head 1.59 to 2.05. Scaled by kSize that covers the dummy from the ground to about
    // 2.77.
    d.HitBox("BodyPoint", {0.0f, 1.15f}, {0.7f, 1.0f});
    d.HitBox("HeadPoint", {0.0f, 1.82f}, {0.46f, 0.46f});
    d.HitBox("PostPoint", {0.0f, 0.4f}, {0.24f, 0.8f});
    d.Bar(2.28f, 0.9f);
    return d.target;
}

// A wooden dummy of planks nailed together, a painted target on its chest.
// Pieces in order: the two legs, the two arm boards, the chest board, the head (flies highest).
TutorialTarget* WoodenDummy(Transform* parent, const char* name, Vector2 at) {
    Dummy d = NewDummy(parent, name, at);
    // Draws one board centred on the origin. The outline is 0.05 larger in both directions, so
    // 0.025 of it shows on each side.
    auto plank = [](ShapeMesh& m, Vector2 size) {
        m.AddRect({0, 0}, size + Vector2(0.05f), kOutline);
        m.AddRect({0, 0}, size, kPlank);
        m.AddRect({-size.x * 0.25f, 0}, {size.x * 0.12f, size.y * 0.9f}, kPlankLight);
        m.AddRect({size.x * 0.28f, 0}, {size.x * 0.08f, size.y * 0.85f}, kPlankDark);
    };
    for (int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        d.Piece(side < 0 ? "LegLeft" : "LegRight", {0.18f * s, 0.42f}, {0.18f, 0.84f}, 0,
                [plank](ShapeMesh& m) {
                    plank(m, {0.17f, 0.84f});
                });
    }
    for (int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        d.Piece(side < 0 ? "ArmLeft" : "ArmRight", {0.5f * s, 1.4f}, {0.5f, 0.16f}, 1, [plank](ShapeMesh& m) {
            plank(m, {0.52f, 0.15f});
            m.AddCircle({0.18f, 0}, 0.025f, Color::Hex("#3A3A40"));
        });
    }
    d.Piece("Chest", {0.0f, 1.25f}, {0.7f, 0.9f}, 2, [](ShapeMesh& m) {
        m.AddRect({0, 0}, {0.74f, 0.92f}, kOutline);
        for (float x : {-0.23f, 0.0f, 0.23f}) {
            m.AddRect({x, 0}, {0.21f, 0.88f}, kPlank);
            m.AddRect({x - 0.06f, 0}, {0.03f, 0.84f}, kPlankLight);
        }
        m.AddRect({0, 0.3f}, {0.74f, 0.1f}, kPlankDark);
        m.AddRect({0, -0.3f}, {0.74f, 0.1f}, kPlankDark);
        for (float x : {-0.3f, 0.3f})
            for (float y : {0.3f, -0.3f})
                m.AddCircle({x, y}, 0.025f, Color::Hex("#3A3A40"));
        Bullseye(m, {0, 0}, 0.22f);
    });
    // Fills the gap between the chest outline, which ends at 1.71, and the head, which begins at
    // 1.77. Order 1 tucks both of its ends behind them. It is added before the head so that the
    // head stays last in the target's lists.
    d.Piece("Neck", {0.0f, 1.78f}, {0.12f, 0.2f}, 1, [](ShapeMesh& m) {
        m.AddRect({0, 0}, {0.14f, 0.22f}, kOutline);
        m.AddRect({0, 0}, {0.1f, 0.2f}, kPlankDark);
    });
    d.Piece("Head", {0.0f, 2.02f}, {0.44f, 0.44f}, 3, [](ShapeMesh& m) {
        m.AddCircle({0, 0}, 0.25f, kOutline);
        m.AddCircle({0, 0}, 0.22f, kPlankLight);
        m.AddRing({0, 0}, 0.14f, 0.02f, kPlankDark);
        m.AddRing({0, 0}, 0.07f, 0.02f, kPlankDark);
        m.AddCircle({0, 0}, 0.025f, kPlankDark);
    });
    // Body and head boxes meet at 1.75, and the legs reach up to 0.84 into the body's box, which
    // starts at 0.75, so the dummy can be hit at every height up to 2.25.
    d.HitBox("BodyPoint", {0.0f, 1.25f}, {0.8f, 1.0f});
    d.HitBox("HeadPoint", {0.0f, 2.0f}, {0.5f, 0.5f});
    d.HitBox("LegsPoint", {0.0f, 0.42f}, {0.55f, 0.84f});
    d.Bar(2.5f, 0.9f);
    return d.target;
}

// A straw sack on the ground: the dynamite lesson's target. Pieces: sack, its knot, a loose sheaf.
TutorialTarget* StrawSack(Transform* parent, const char* name, Vector2 at) {
    Dummy d = NewDummy(parent, name, at);
    d.Piece("Sack", {0.0f, 0.42f}, {0.7f, 0.8f}, 0, [](ShapeMesh& m) {
        m.AddEllipse({0, 0}, {0.38f, 0.44f}, kOutline);
        m.AddEllipse({0, 0}, {0.34f, 0.4f}, kSack);
        m.AddEllipse({-0.1f, 0.1f}, {0.12f, 0.18f}, Color::Hex("#E9D8B4"));
        m.AddLine({-0.2f, -0.1f}, {0.18f, -0.14f}, 0.02f, kSackDark);
        Bullseye(m, {0.02f, -0.02f}, 0.14f);
    });
    d.Piece("Knot", {0.0f, 0.9f}, {0.3f, 0.2f}, 1, [](ShapeMesh& m) {
        m.AddRoundedRect({0, 0}, {0.3f, 0.14f}, 0.06f, kRope);
        const std::array<Vector2, 3> tuft{Vector2(-0.12f, 0.04f), Vector2(0.12f, 0.04f),
                                          Vector2(0.0f, 0.24f)};
        m.AddPolygon(tuft, kStraw);
    });
    d.Piece("Sheaf", {0.3f, 0.18f}, {0.4f, 0.14f}, 2, [](ShapeMesh& m) {
        m.AddRoundedRect({0, 0}, {0.42f, 0.14f}, 0.06f, kStraw);
        m.AddRect({0, 0}, {0.04f, 0.16f}, kRope);
    });
    // Scaled, the box is 1.08 wide. The sacks stand 1.1 apart, so neighbouring boxes just miss
    // each other and keep their hits separate.
    d.HitBox("SackPoint", {0.0f, 0.45f}, {0.8f, 0.9f});
    // Narrower than the other dummies' bars: the back is 0.8 wide, which leaves 0.3 between the
    // bars of two neighbouring sacks.
    d.Bar(1.25f, 0.7f);
    return d.target;
}

// Pulses the marked spot so the eye finds it.
class SpotPulse : public Component {
  public:
    Ref<GameObject> ring;
    Ref<GameObject> arrow;
    void Update() override {
        const float t = Time::time();
        // The ring swings between 0.94 and 1.06 of its size about every 1.26 seconds. The arrow
        // uses another rate, about 1.57 seconds, and moves between 2.35 and 2.85, which keeps its
        // tip just over the middle sack's bar.
        const float s = 1.0f + 0.06f * engine::fmath::Sin(t * 5.0f);
        if (ring) ring->transform()->SetLocalScale(Vector3(s, s, 1.0f));
        if (arrow)
            arrow->transform()->SetLocalPosition(
                Vector3(0.0f, 2.6f + 0.25f * engine::fmath::Sin(t * 4.0f), 0.0f));
    }
};

// The marked spot of the dynamite lesson: a painted ring on the ground as wide as the drop area, a cross
// at its centre and a bobbing arrow above.
void DropSpot(Transform* parent) {
    GameObject* spot = GameObject::Create("DropSpot", parent);
    spot->transform()->SetLocalPosition(Vector3(kDynamiteSpotX, 0.02f, 0.0f));
    GameObject* ring = GameObject::Create("Ring", spot->transform());
    auto* r = ring->AddComponent<ShapeRenderer>();
    r->sortingLayer = sorting::Units;
    // Below zero, so the mark is drawn under every dummy, whose bands start at 0.
    r->sortingOrder = -5;
    const float w = kDynamiteSpotHalfWidth;
    r->mesh().AddEllipse({0, 0}, {w + 0.1f, 0.5f}, Color::Hex("#FFE27A", 0.4f));
    // This ellipse has the true half width of the drop area and spans x 12 to 15; the one before
    // it is only a rim 0.1 wider. The flat heights make the ring look as if it lies on the ground.
    r->mesh().AddEllipse({0, 0}, {w, 0.42f}, Color::Hex("#D6362B", 0.7f));
    r->mesh().AddEllipse({0, 0}, {w - 0.22f, 0.24f}, Color::Hex("#FFE27A", 0.45f));
    r->mesh().AddEllipse({0, 0}, {w - 0.5f, 0.16f}, Color::Hex("#D6362B", 0.6f));
    r->mesh().AddLine({-0.45f, -0.12f}, {0.45f, 0.12f}, 0.09f, Color::Hex("#FFF4D0"));
    r->mesh().AddLine({-0.45f, 0.12f}, {0.45f, -0.12f}, 0.09f, Color::Hex("#FFF4D0"));
    GameObject* arrow = GameObject::Create("Arrow", spot->transform());
    auto* a = arrow->AddComponent<ShapeRenderer>();
    a->sortingLayer = sorting::Effects;
    const std::array<Vector2, 7> shape{Vector2(-0.22f, 0.6f), Vector2(0.22f, 0.6f),  Vector2(0.22f, 0.1f),
                                       Vector2(0.5f, 0.1f),   Vector2(0.0f, -0.45f), Vector2(-0.5f, 0.1f),
                                       Vector2(-0.22f, 0.1f)};
    // Growing the points about the origin works as an outline because the arrow is drawn around
    // the origin. It has to be added before the bright shape, which then covers its middle.
    std::array<Vector2, 7> outline = shape;
    for (Vector2& p : outline)
        p *= 1.18f;
    a->mesh().AddPolygon(outline, kOutline);
    a->mesh().AddPolygon(shape, Color::Hex("#FFD23F"));
    // The arrow gets no position here; the pulse sets it on each update, relative to the spot.
    auto* pulse = spot->AddComponent<SpotPulse>();
    pulse->ring = ring;
    pulse->arrow = arrow;
}

// Makes a root without a parent and puts the lesson's step on it. The caller fetches the step
// again with GetComponent to fill its targets, so the step must cope with an empty list until
// then.
template <typename Step> GameObject* NewStep(const char* name) {
    GameObject* root = GameObject::Create(name);
    root->AddComponent<Step>();
    return root;
}

} // namespace

// Registers builders under the names from the header, not finished objects. Each lambda makes a
// new root, fills its step and returns the root.
void RegisterTutorialTemplates() {
    Prefabs::Register({kLearningBowTemplate, [] {
                           GameObject* root = NewStep<StepLearningBow>(kLearningBowTemplate);
                           auto* step = root->GetComponent<StepLearningBow>();
                           // Near, middle and far: each a few arrows, all in clear view of the wall.
                           for (auto [name, x] :
                                {std::pair{"StrawDummy_1", 9.0f}, std::pair{"StrawDummy_2", 13.0f},
                                 std::pair{"StrawDummy_3", 17.0f}})
                               step->targets.emplace_back(StrawDummy(root->transform(), name, {x, 0.0f}));
                           return root;
                       }});
    Prefabs::Register(
        {kLearningFireTemplate, [] {
             GameObject* root = NewStep<StepUseFire>(kLearningFireTemplate);
             auto* step = root->GetComponent<StepUseFire>();
             // The plain pointer is turned into an entry of the step's list; the dummy itself
             // belongs to the object tree under the root.
             step->targets.emplace_back(WoodenDummy(root->transform(), "WoodenDummy", {12.0f, 0.0f}));
             return root;
         }});
    Prefabs::Register(
        {kLearningDynamiteTemplate, [] {
             GameObject* root = NewStep<StepUseDynamite>(kLearningDynamiteTemplate);
             auto* step = root->GetComponent<StepUseDynamite>();
             DropSpot(root->transform());
             // The middle sack first: the blast of the last break plays at the first.
             step->targets.emplace_back(StrawSack(root->transform(), "StrawSack_2", {kDynamiteSpotX, 0.0f}));
             // The outer sacks stand at 12.4 and 14.6, so all three centres lie inside the marked
             // 12 to 15.
             step->targets.emplace_back(
                 StrawSack(root->transform(), "StrawSack_1", {kDynamiteSpotX - 1.1f, 0.0f}));
             step->targets.emplace_back(
                 StrawSack(root->transform(), "StrawSack_3", {kDynamiteSpotX + 1.1f, 0.0f}));
             return root;
         }});
}

} // namespace content
