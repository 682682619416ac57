// The shared look of the game's panels: palette helpers, buttons and the vector icons.
#include "content/ui/UiKit.h"

#include "engine/time/Time.h"
#include "game/fx/BtnSfx.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/FxAnimarorEvents.h"
#include "game/fx/SfxEvent.h"
#include "game/ui/UiIcons.h"

#include <array>
#include <cmath>
#include <vector>

using namespace engine;

namespace content::ui {

// Creates the building blocks the panels are made of: canvases, placed nodes, images, texts,
// buttons, animation cues, named vector icons and small motion components. The Add functions build
// on one another, from Node through AddImage up to AddPanel and AddButton, and return the
// component the caller is most likely to adjust. Icons are drawing functions registered by name in
// RegisterIcons and looked up by that name in AddIcon. Cues attach a callback to an animator
// state, while the components at the end write scale and position frame by frame, so two of them
// should not drive the same property of one object.
Canvas* AddScreenCanvas(GameObject* go, int sortingOrder) {
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->matchWidthOrHeight = 1.0f;
    canvas->expand = true;
    return canvas;
}

// The anchor is a point of the parent as fractions, with y upward, and pos is the offset from it:
// anchor (0.5, 1.0) with y -330 hangs a node 330 units below the parent's top edge.
RectTransform* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->Place(anchor, pos, size);
    return rt;
}

RectTransform* Fill(const std::string& name, Transform* parent) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->Stretch();
    return rt;
}

Image* AddImage(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
                Color color, ImageShape shape, bool blocksTouches) {
    RectTransform* rt = Node(name, parent, anchor, pos, size);
    auto* image = rt->gameObject()->AddComponent<Image>();
    image->color = color;
    image->shape = shape;
    // Set explicitly on each image, so decoration can let touches through to whatever lies beneath
    // it.
    image->raycastTarget = blocksTouches;
    return image;
}

Image* AddPanel(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
                Color color, float radius, bool blocksTouches) {
    // The shadow comes first so it draws behind the panel. It is a sibling, not a child: hiding,
    // moving or scaling the returned panel leaves the shadow where it is, so animate a common
    // parent instead.
    Image* shadow = AddImage(parent, name + "Shadow", anchor, pos + Vector2(0.0f, -7.0f),
                             size + Vector2(6.0f), palette::Shadow, ImageShape::RoundedRect);
    // The shadow is 6 units larger, 3 on each side, so 3 more on the radius keeps the two corners
    // concentric.
    shadow->cornerRadius = radius + 3.0f;
    Image* panel = AddImage(parent, name, anchor, pos, size, color, ImageShape::RoundedRect, blocksTouches);
    panel->cornerRadius = radius;
    return panel;
}

Label* AddText(Transform* parent, const std::string& name, const std::string& text, Vector2 anchor,
               Vector2 pos, Vector2 size, float fontSize, Color color, TextAlignment alignment) {
    RectTransform* rt = Node(name, parent, anchor, pos, size);
    auto* label = rt->gameObject()->AddComponent<Label>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    // The outline grows with the text at 7 percent of its size but never drops below 2: size 84
    // gets 5.88, while size 20 would get 1.4 and is raised to 2. Callers may override it
    // afterwards.
    label->outlineWidth = std::max(2.0f, fontSize * 0.07f);
    label->outlineColor = palette::Outline;
    return label;
}

// The icon name has to match a string used in RegisterIcons; the compiler cannot check it.
Image* AddIcon(Transform* parent, const std::string& name, const std::string& icon, Vector2 anchor,
               Vector2 pos, float size) {
    Image* image = AddImage(parent, name, anchor, pos, Vector2(size), Color::White(), ImageShape::Mesh);
    UiIcons::Apply(image, icon);
    return image;
}

// The Button sits on the face, which is the image that takes touches; shadow, gloss and caption
// are only dressing. The shadow is the face's sibling, so a caller that scales or hides the whole
// button needs a holder around both.
Button* AddButton(Transform* parent, const std::string& name, const std::string& caption, Vector2 anchor,
                  Vector2 pos, Vector2 size, Color color, float fontSize, std::function<void()> onClick) {
    Image* shadow = AddImage(parent, name + "Shadow", anchor, pos + Vector2(0.0f, -8.0f), size,
                             palette::Shadow, ImageShape::RoundedRect);
    shadow->cornerRadius = std::min(size.y * 0.5f, 28.0f);
    Image* face = AddImage(parent, name, anchor, pos, size, color, ImageShape::RoundedRect, true);
    // Half the height gives fully round ends, capped at 28: a button 40 high gets 20 and becomes a
    // pill, one 120 high gets 28.
    face->cornerRadius = std::min(size.y * 0.5f, 28.0f);
    if (!caption.empty()) {
        // A lighter upper half gives a captioned face some depth (icon buttons stay flat).
        RectTransform* gloss = RectTransform::Create("Gloss", face->transform());
        // The insets leave the lower half bare: on a face 120 high the gloss starts 60 up and
        // stops 6 below the top, so it is 54 high.
        gloss->Stretch(Vector2(8.0f, size.y * 0.5f), Vector2(8.0f, 6.0f));
        auto* glossImage = gloss->gameObject()->AddComponent<Image>();
        glossImage->shape = ImageShape::RoundedRect;
        glossImage->cornerRadius = std::min(size.y * 0.25f, 20.0f);
        glossImage->color = Color(1.0f, 1.0f, 1.0f, 0.14f);
        // Without this the gloss would sit in front of the face and catch touches aimed at it.
        glossImage->raycastTarget = false;
        // Added after the gloss so the text draws over it.
        Label* label =
            AddText(face->transform(), "Caption", caption, Vector2(0.5f), Vector2(0.0f), size, fontSize);
        label->outlineWidth = std::max(3.0f, fontSize * 0.08f);
    }
    auto* button = face->gameObject()->AddComponent<Button>();
    // An empty handler is not registered, so a caller can pass none and add its own to the
    // returned button later.
    if (onClick) button->AddOnClick(std::move(onClick));
    face->gameObject()->AddComponent<BtnSfx>();
    EnsureHitArea(button, size);
    return button;
}

void EnsureHitArea(Button* button, Vector2 artSize) {
    // Art that reaches the minimum on both sides needs no help. One short side is enough to go on.
    if (!button || (artSize.x >= kMinTouchTarget && artSize.y >= kMinTouchTarget)) return;
    // An invisible target around the art: a finger that lands beside a small button still presses it.
    Image* area = AddImage(button->transform(), "HitArea", Vector2(0.5f), Vector2(0.0f),
                           glm::max(artSize, Vector2(kMinTouchTarget)), Color(1.0f, 1.0f, 1.0f, 0.0f),
                           ImageShape::Rect, true);
    (void)area;
}

// Finds the receiver on the animator's object or adds it, so several cues on one animator share a
// single receiver. The animator must not be null; the cue functions check that first.
template <typename Receiver> Receiver* ReceiverOn(Animator* animator) {
    Receiver* r = animator->GetComponent<Receiver>();
    return r ? r : animator->gameObject()->AddComponent<Receiver>();
}

void AddSoundCue(Animator* animator, const std::string& state, float at, SfxType sound) {
    if (!animator) return;
    auto* events = ReceiverOn<SfxEvent>(animator);
    // The size before the push is the index the new sound will have. The win title's two cues get
    // 0 and 1 this way. The callback keeps the index, not the sound, so entries must not be
    // removed or reordered later.
    const int index = static_cast<int>(events->sounds.size());
    events->sounds.push_back(sound);
    Ref<SfxEvent> ref = events;
    animator->AddEvent(
        state, at,
        [ref, index] {
            if (ref) ref->PlaySfxByIndex(index);
        },
        "PlaySfxByIndex");
}

// The pulse is captured by value and chosen when the event fires, so no list is needed as with
// sounds. The switch has no default: a new HapticCue stays silent until it gets a case here.
void AddHapticCue(Animator* animator, const std::string& state, float at, HapticCue pulse) {
    if (!animator) return;
    Ref<Veltrano::AnimatorHapticEvents> ref = ReceiverOn<Veltrano::AnimatorHapticEvents>(animator);
    animator->AddEvent(state, at, [ref, pulse] {
        if (!ref) return;
        switch (pulse) {
        case HapticCue::Selection:
            ref->HapticSelection();
            break;
        case HapticCue::Light:
            ref->HapticLight();
            break;
        case HapticCue::Medium:
            ref->HapticMedium();
            break;
        case HapticCue::Heavy:
            ref->HapticHeavy();
            break;
        }
    });
}

// The position is a fraction of the state, as in the other cues: 0 is its start and 1 its end.
void AddConfettiCue(Animator* animator, const std::string& state, float at) {
    if (!animator) return;
    Ref<FxAnimarorEvents> ref = ReceiverOn<FxAnimarorEvents>(animator);
    animator->AddEvent(
        state, at,
        [ref] {
            if (ref) ref->PlayConfetti();
        },
        "PlayConfetti");
}

// --- icons ---------------------------------------------------------------------------------------

namespace {
// Ten corners, 36 degrees apart, alternate between the outer and inner radius. The first is at 90
// degrees, straight up, so the star stands on two points: 90 outer, 126 inner, 162 outer and so
// on.
std::vector<Vector2> StarPoints(Vector2 c, float outer, float inner) {
    std::vector<Vector2> p;
    for (int i = 0; i < 10; ++i) {
        const float a = math::Deg2Rad * (90.0f + 36.0f * static_cast<float>(i));
        const float r = i % 2 == 0 ? outer : inner;
        p.emplace_back(c.x + engine::fmath::Cos(a) * r, c.y + engine::fmath::Sin(a) * r);
    }
    return p;
}

// Two overlapping circles form the lobes and the four-cornered polygon the point. Its top corner
// at (0.5, 0.66) lies inside both circles, so no gap shows between the parts.
void Heart(ShapeMesh& m, Color color) {
    m.AddCircle(Vector2(0.33f, 0.62f), 0.2f, color, 24);
    m.AddCircle(Vector2(0.67f, 0.62f), 0.2f, color, 24);
    const std::array<Vector2, 4> tip{Vector2(0.14f, 0.56f), Vector2(0.5f, 0.12f), Vector2(0.86f, 0.56f),
                                     Vector2(0.5f, 0.66f)};
    m.AddPolygon(tip, color);
    m.AddCircle(Vector2(0.3f, 0.68f), 0.06f, Color(1, 1, 1, 0.45f), 12);
}

void Bow(ShapeMesh& m, Color wood, Color string, Color arrowTip, bool fire) {
    m.AddArc(Vector2(0.3f, 0.5f), 0.4f, 0.08f, -70.0f, 140.0f, wood, 28);
    // The arc runs from -70 to 70 degrees, so its upper end is at about (0.44, 0.88). The string
    // must start there; if the arc's centre, radius or angles change, change this too. The lower
    // end is the mirror image about y 0.5.
    const Vector2 top(0.3f + 0.4f * engine::fmath::Cos(math::Deg2Rad * 70.0f),
                      0.5f + 0.4f * engine::fmath::Sin(math::Deg2Rad * 70.0f));
    const Vector2 bottom(top.x, 1.0f - top.y);
    m.AddLine(top, Vector2(0.36f, 0.5f), 0.025f, string);
    m.AddLine(bottom, Vector2(0.36f, 0.5f), 0.025f, string);
    m.AddLine(Vector2(0.2f, 0.5f), Vector2(0.84f, 0.5f), 0.04f, Color::RGB8(0xD9, 0xC8, 0xA0));
    const std::array<Vector2, 3> head{Vector2(0.82f, 0.58f), Vector2(0.96f, 0.5f), Vector2(0.82f, 0.42f)};
    m.AddPolygon(head, arrowTip);
    const std::array<Vector2, 4> fletch{Vector2(0.16f, 0.58f), Vector2(0.26f, 0.5f), Vector2(0.16f, 0.42f),
                                        Vector2(0.1f, 0.5f)};
    m.AddPolygon(fletch, fire ? Color::RGB8(0xFF, 0xD2, 0x4A) : Color::RGB8(0xE0, 0x43, 0x3A));
    // Drawn last so the flame covers the arrowhead.
    if (fire) {
        m.AddCircle(Vector2(0.9f, 0.5f), 0.11f, Color::RGB8(0xFF, 0x8A, 0x1F, 0.9f), 20);
        m.AddCircle(Vector2(0.92f, 0.52f), 0.06f, Color::RGB8(0xFF, 0xE2, 0x7A), 16);
    }
}
} // namespace

// The returned names must be registered in RegisterIcons; three of them reuse general icons. A new
// skill type needs a case here, or it drops through to the last return.
const char* SkillIcon(BackendCore::HeroSkillType type) {
    switch (type) {
    case BackendCore::HeroSkillType::ExtraHp:
        return "icon_castle";
    case BackendCore::HeroSkillType::ExtraCoinBonus:
        return "coin";
    case BackendCore::HeroSkillType::CriticalDamageChance:
        return "skill_crit";
    case BackendCore::HeroSkillType::ExtraDamage:
        return "icon_bow";
    case BackendCore::HeroSkillType::TripleArrowChance:
        return "skill_triple";
    }
    return "";
}

// Each drawing works in a unit square with y upward, and later shapes cover earlier ones, so order
// is depth: edges first, then fills, then highlights. The lambdas capture nothing and can
// therefore run at any time after this call.
void RegisterIcons() {
    UiIcons::Register("icon_bow", [](ShapeMesh& m) {
        Bow(m, Color::RGB8(0x9C, 0x6B, 0x3C), Color::RGB8(0xEE, 0xEE, 0xEE), Color::RGB8(0xC8, 0xCC, 0xD6),
            false);
    });
    UiIcons::Register("icon_firebow", [](ShapeMesh& m) {
        Bow(m, Color::RGB8(0x8E, 0x2A, 0x1E), Color::RGB8(0xFF, 0xC8, 0x6A), Color::RGB8(0xFF, 0x8A, 0x1F),
            true);
    });
    UiIcons::Register("icon_dynamite", [](ShapeMesh& m) {
        m.AddLine(Vector2(0.62f, 0.74f), Vector2(0.74f, 0.9f), 0.035f, Color::RGB8(0x3A, 0x2A, 0x1A));
        for (int i = 0; i < 3; ++i) {
            // Centres at 0.34, 0.50 and 0.66 with a width of 0.15 leave a thin gap of 0.01 between
            // the sticks. The two bands drawn after them cross all three.
            const float x = 0.34f + 0.16f * static_cast<float>(i);
            m.AddRoundedRect(Vector2(x, 0.44f), Vector2(0.15f, 0.56f), 0.04f, Color::RGB8(0xD2, 0x3A, 0x2E));
            m.AddRect(Vector2(x - 0.03f, 0.44f), Vector2(0.03f, 0.5f), Color(1, 1, 1, 0.18f));
        }
        m.AddRect(Vector2(0.5f, 0.52f), Vector2(0.5f, 0.07f), Color::RGB8(0x4A, 0x33, 0x20));
        m.AddRect(Vector2(0.5f, 0.3f), Vector2(0.5f, 0.07f), Color::RGB8(0x4A, 0x33, 0x20));
        const auto spark = StarPoints(Vector2(0.76f, 0.9f), 0.13f, 0.05f);
        m.AddPolygon(spark, Color::RGB8(0xFF, 0xE2, 0x7A));
        m.AddCircle(Vector2(0.76f, 0.9f), 0.04f, Color::White(), 10);
    });
    UiIcons::Register("icon_freeze", [](ShapeMesh& m) {
        m.AddCircle(Vector2(0.5f, 0.46f), 0.36f, Color::RGB8(0x2E, 0x8F, 0xD8), 32);
        m.AddCircle(Vector2(0.5f, 0.46f), 0.3f, Color::RGB8(0x9F, 0xE3, 0xFF), 32);
        m.AddRect(Vector2(0.5f, 0.86f), Vector2(0.16f, 0.1f), Color::RGB8(0x5B, 0x62, 0x70));
        for (int i = 0; i < 3; ++i) {
            // Each line passes through the centre, so three at 90, 150 and 210 degrees make six
            // arms.
            const float a = math::Deg2Rad * (90.0f + 60.0f * static_cast<float>(i));
            const Vector2 d(engine::fmath::Cos(a) * 0.22f, engine::fmath::Sin(a) * 0.22f);
            m.AddLine(Vector2(0.5f, 0.46f) - d, Vector2(0.5f, 0.46f) + d, 0.05f, Color::White(), true);
        }
        m.AddCircle(Vector2(0.38f, 0.6f), 0.05f, Color(1, 1, 1, 0.6f), 12);
    });
    UiIcons::Register("icon_star", [](ShapeMesh& m) {
        const auto outline = StarPoints(Vector2(0.5f, 0.48f), 0.5f, 0.23f);
        m.AddPolygon(outline, Color::RGB8(0xA8, 0x6E, 0x10));
        const auto star = StarPoints(Vector2(0.5f, 0.49f), 0.42f, 0.19f);
        m.AddPolygon(star, palette::Coins);
        const auto shine = StarPoints(Vector2(0.44f, 0.56f), 0.14f, 0.06f);
        m.AddPolygon(shine, Color(1, 1, 1, 0.5f));
    });
    // Uses the same outline and body points as icon_star, so an earned star covers its slot
    // exactly. Keep the two in step.
    UiIcons::Register("star_empty", [](ShapeMesh& m) {
        const auto outline = StarPoints(Vector2(0.5f, 0.48f), 0.5f, 0.23f);
        m.AddPolygon(outline, Color::RGB8(0x0C, 0x10, 0x1E, 0.9f));
        const auto star = StarPoints(Vector2(0.5f, 0.49f), 0.42f, 0.19f);
        m.AddPolygon(star, Color::RGB8(0x33, 0x3D, 0x5E));
    });
    UiIcons::Register("icon_castle", [](ShapeMesh& m) {
        const Color stone = Color::RGB8(0xAB, 0xA4, 0x9A), dark = Color::RGB8(0x5B, 0x62, 0x70);
        m.AddRect(Vector2(0.5f, 0.4f), Vector2(0.7f, 0.56f), stone);
        for (int i = 0; i < 4; ++i)
            m.AddRect(Vector2(0.2f + 0.2f * static_cast<float>(i), 0.74f), Vector2(0.12f, 0.14f), stone);
        m.AddRoundedRect(Vector2(0.5f, 0.24f), Vector2(0.22f, 0.3f), 0.1f, dark);
        // Squares off the door's lower corners and leaves only the top rounded.
        m.AddRect(Vector2(0.5f, 0.13f), Vector2(0.22f, 0.1f), dark);
    });
    UiIcons::Register("coin", [](ShapeMesh& m) {
        m.AddCircle(Vector2(0.5f), 0.47f, Color::RGB8(0xB8, 0x86, 0x12), 32);
        // The face sits 0.02 above the dark disc, so the rim is about 0.07 thick at the bottom and
        // 0.03 at the top, which reads as thickness.
        m.AddCircle(Vector2(0.5f, 0.52f), 0.42f, palette::Coins, 32);
        m.AddRing(Vector2(0.5f, 0.52f), 0.3f, 0.05f, Color::RGB8(0xD4, 0x9E, 0x1A), 32);
        m.AddRoundedRect(Vector2(0.5f, 0.52f), Vector2(0.1f, 0.32f), 0.05f, Color::RGB8(0xD4, 0x9E, 0x1A));
        m.AddCircle(Vector2(0.36f, 0.68f), 0.07f, Color(1, 1, 1, 0.55f), 12);
    });
    UiIcons::Register("gem", [](ShapeMesh& m) {
        const std::array<Vector2, 6> outer{Vector2(0.2f, 0.66f), Vector2(0.34f, 0.86f), Vector2(0.66f, 0.86f),
                                           Vector2(0.8f, 0.66f), Vector2(0.5f, 0.1f),   Vector2(0.2f, 0.66f)};
        // The array's sixth point repeats the first. The span passes five, since the other
        // polygons here are given without a closing point too.
        m.AddPolygon(std::span<const Vector2>(outer.data(), 5), Color::RGB8(0x1B, 0x8F, 0xB8));
        // Covers the left half only; the right stays in the darker base colour and looks shaded.
        const std::array<Vector2, 3> left{Vector2(0.26f, 0.66f), Vector2(0.5f, 0.18f), Vector2(0.5f, 0.66f)};
        m.AddPolygon(left, palette::Gems);
        const std::array<Vector2, 4> top{Vector2(0.26f, 0.66f), Vector2(0.37f, 0.81f), Vector2(0.63f, 0.81f),
                                         Vector2(0.74f, 0.66f)};
        m.AddPolygon(top, Color::RGB8(0xA6, 0xF0, 0xFF));
    });
    UiIcons::Register("heart", [](ShapeMesh& m) { Heart(m, palette::CastleHp); });
    UiIcons::Register("skull", [](ShapeMesh& m) {
        const Color bone = Color::RGB8(0xE8, 0xE2, 0xCF), shade = Color::RGB8(0x2A, 0x22, 0x20);
        m.AddCircle(Vector2(0.5f, 0.58f), 0.34f, bone, 28);
        m.AddRoundedRect(Vector2(0.5f, 0.26f), Vector2(0.38f, 0.22f), 0.05f, bone);
        m.AddCircle(Vector2(0.37f, 0.56f), 0.1f, shade, 16);
        m.AddCircle(Vector2(0.63f, 0.56f), 0.1f, shade, 16);
        m.AddCircle(Vector2(0.37f, 0.56f), 0.035f, Color::RGB8(0xFF, 0x6A, 0x3D), 10);
        m.AddCircle(Vector2(0.63f, 0.56f), 0.035f, Color::RGB8(0xFF, 0x6A, 0x3D), 10);
        for (int i = 0; i < 3; ++i)
            m.AddRect(Vector2(0.4f + 0.1f * static_cast<float>(i), 0.22f), Vector2(0.03f, 0.12f), shade);
    });
    UiIcons::Register("chest", [](ShapeMesh& m) {
        const Color wood = Color::RGB8(0x9C, 0x5B, 0x2C), dark = Color::RGB8(0x5E, 0x34, 0x18);
        // Each dark plate is a little larger than the wood laid over it, which leaves an edge of
        // 0.03 at the sides.
        m.AddRoundedRect(Vector2(0.5f, 0.62f), Vector2(0.84f, 0.3f), 0.12f, dark);
        m.AddRoundedRect(Vector2(0.5f, 0.63f), Vector2(0.78f, 0.25f), 0.1f, wood);
        m.AddRect(Vector2(0.5f, 0.32f), Vector2(0.84f, 0.38f), dark);
        m.AddRect(Vector2(0.5f, 0.33f), Vector2(0.78f, 0.33f), wood);
        m.AddRect(Vector2(0.5f, 0.47f), Vector2(0.84f, 0.05f), palette::Coins);
        m.AddRect(Vector2(0.25f, 0.45f), Vector2(0.06f, 0.6f), palette::Coins);
        m.AddRect(Vector2(0.75f, 0.45f), Vector2(0.06f, 0.6f), palette::Coins);
        m.AddRoundedRect(Vector2(0.5f, 0.44f), Vector2(0.14f, 0.16f), 0.03f, Color::RGB8(0xFF, 0xE2, 0x7A));
    });
    // The chest in two parts for its opening: the lid lifts off the body.
    UiIcons::Register("chest_lid", [](ShapeMesh& m) {
        const Color wood = Color::RGB8(0x9C, 0x5B, 0x2C), dark = Color::RGB8(0x5E, 0x34, 0x18);
        m.AddRoundedRect(Vector2(0.5f, 0.62f), Vector2(0.84f, 0.3f), 0.12f, dark);
        m.AddRoundedRect(Vector2(0.5f, 0.63f), Vector2(0.78f, 0.25f), 0.1f, wood);
        m.AddRect(Vector2(0.25f, 0.65f), Vector2(0.06f, 0.28f), palette::Coins);
        m.AddRect(Vector2(0.75f, 0.65f), Vector2(0.06f, 0.28f), palette::Coins);
    });
    // The glow spans y 0.51 to 0.55, within the lid's 0.47 to 0.77, so a lid drawn on top hides it
    // until it lifts.
    UiIcons::Register("chest_body", [](ShapeMesh& m) {
        const Color wood = Color::RGB8(0x9C, 0x5B, 0x2C), dark = Color::RGB8(0x5E, 0x34, 0x18);
        m.AddRect(Vector2(0.5f, 0.32f), Vector2(0.84f, 0.38f), dark);
        m.AddRect(Vector2(0.5f, 0.33f), Vector2(0.78f, 0.33f), wood);
        m.AddRect(Vector2(0.5f, 0.49f), Vector2(0.84f, 0.05f), palette::Coins);
        m.AddRect(Vector2(0.25f, 0.32f), Vector2(0.06f, 0.36f), palette::Coins);
        m.AddRect(Vector2(0.75f, 0.32f), Vector2(0.06f, 0.36f), palette::Coins);
        m.AddRoundedRect(Vector2(0.5f, 0.44f), Vector2(0.14f, 0.16f), 0.03f, Color::RGB8(0xFF, 0xE2, 0x7A));
        // The glow of what lies inside.
        m.AddRect(Vector2(0.5f, 0.53f), Vector2(0.7f, 0.04f), Color::RGB8(0xFF, 0xE2, 0x7A, 0.9f));
    });
    UiIcons::Register("pause", [](ShapeMesh& m) {
        m.AddRoundedRect(Vector2(0.36f, 0.5f), Vector2(0.14f, 0.5f), 0.05f, Color::White());
        m.AddRoundedRect(Vector2(0.64f, 0.5f), Vector2(0.14f, 0.5f), 0.05f, Color::White());
    });
    UiIcons::Register("swap", [](ShapeMesh& m) {
        const Color c = Color::White();
        m.AddLine(Vector2(0.2f, 0.62f), Vector2(0.72f, 0.62f), 0.08f, c);
        const std::array<Vector2, 3> a{Vector2(0.68f, 0.78f), Vector2(0.9f, 0.62f), Vector2(0.68f, 0.46f)};
        m.AddPolygon(a, c);
        m.AddLine(Vector2(0.28f, 0.34f), Vector2(0.8f, 0.34f), 0.08f, c);
        // This arrow is the upper one turned half around the point (0.5, 0.48).
        const std::array<Vector2, 3> b{Vector2(0.32f, 0.5f), Vector2(0.1f, 0.34f), Vector2(0.32f, 0.18f)};
        m.AddPolygon(b, c);
    });
    UiIcons::Register("gear", [](ShapeMesh& m) {
        const Color steel = Color::RGB8(0xC8, 0xCC, 0xD6), dark = Color::RGB8(0x5B, 0x62, 0x70);
        for (int i = 0; i < 8; ++i) {
            // Starting at 22.5 degrees puts a gap, not a tooth, at the top. The discs drawn
            // afterwards cover the inner ends of the teeth.
            const float a = math::Deg2Rad * (22.5f + 45.0f * static_cast<float>(i));
            const Vector2 d(engine::fmath::Cos(a), engine::fmath::Sin(a));
            m.AddLine(Vector2(0.5f) + d * 0.2f, Vector2(0.5f) + d * 0.44f, 0.13f, dark);
            m.AddLine(Vector2(0.5f) + d * 0.2f, Vector2(0.5f) + d * 0.41f, 0.09f, steel);
        }
        m.AddCircle(Vector2(0.5f), 0.32f, dark, 32);
        m.AddCircle(Vector2(0.5f), 0.29f, steel, 32);
        // The hole is painted, not cut out: whatever lies behind the icon does not show through
        // it.
        m.AddCircle(Vector2(0.5f), 0.12f, Color::RGB8(0x1B, 0x22, 0x38), 20);
    });
    // A struck target: the chance of a double hit.
    UiIcons::Register("skill_crit", [](ShapeMesh& m) {
        m.AddCircle(Vector2(0.46f, 0.46f), 0.4f, Color::White(), 32);
        m.AddCircle(Vector2(0.46f, 0.46f), 0.32f, palette::CastleHp, 32);
        m.AddCircle(Vector2(0.46f, 0.46f), 0.22f, Color::White(), 28);
        m.AddCircle(Vector2(0.46f, 0.46f), 0.12f, palette::CastleHp, 20);
        const auto burst = StarPoints(Vector2(0.74f, 0.74f), 0.24f, 0.1f);
        m.AddPolygon(burst, Color::RGB8(0xFF, 0xE2, 0x7A));
    });
    // Three arrows fanned out: the chance of a triple shot.
    UiIcons::Register("skill_triple", [](ShapeMesh& m) {
        const Color shaft = Color::RGB8(0xD9, 0xC8, 0xA0), tip = Color::RGB8(0xC8, 0xCC, 0xD6);
        for (int i = -1; i <= 1; ++i) {
            const float a = math::Deg2Rad * (28.0f * static_cast<float>(i));
            const Vector2 d(engine::fmath::Cos(a), engine::fmath::Sin(a));
            // The direction turned by 90 degrees, used to spread the corners of head and feathers
            // to both sides of the shaft.
            const Vector2 n(-d.y, d.x);
            const Vector2 from = Vector2(0.12f, 0.5f);
            // The three arrows share one tail point. The middle one ends its shaft at x 0.84 and
            // its tip at 1.0, the edge of the square, so a longer arrow would leave it.
            const Vector2 head = from + d * 0.72f;
            m.AddLine(from, head, 0.05f, shaft);
            const std::array<Vector2, 3> h{head + n * 0.08f, head + d * 0.16f, head - n * 0.08f};
            m.AddPolygon(h, tip);
            const std::array<Vector2, 3> f{from + n * 0.07f, from + d * 0.12f, from - n * 0.07f};
            m.AddPolygon(f, palette::CastleHp);
        }
    });
    UiIcons::Register("hand", [](ShapeMesh& m) {
        const Color skin = Color::RGB8(0xFF, 0xF4, 0xE6), edge = Color::RGB8(0x22, 0x28, 0x3C);
        m.AddRoundedRect(Vector2(0.42f, 0.7f), Vector2(0.16f, 0.5f), 0.08f, edge);
        m.AddRoundedRect(Vector2(0.42f, 0.7f), Vector2(0.11f, 0.46f), 0.055f, skin);
        m.AddRoundedRect(Vector2(0.52f, 0.32f), Vector2(0.5f, 0.44f), 0.14f, edge);
        m.AddRoundedRect(Vector2(0.52f, 0.33f), Vector2(0.45f, 0.4f), 0.12f, skin);
    });
}

// --- looks ---------------------------------------------------------------------------------------

void PlayOnEnable::OnEnable() {
    // The explicit zero restarts the state from its beginning, so a panel shown a second time
    // plays its entry again.
    if (animator && !state.empty()) animator->Play(state, 0, 0.0f);
}

void PopIn::OnEnable() {
    _elapsed = 0.0f;
    // Hides the object at once; otherwise it could show at full size for a frame before the first
    // Update.
    transform()->SetLocalScale(Vector3(0.0f, 0.0f, 1.0f));
}

void PopIn::Update() {
    // Once finished it stops writing the scale and leaves it to others. The duration must be above
    // zero: with zero this returns at once and the object stays at zero scale.
    if (_elapsed >= duration) return;
    // Unscaled time keeps the pop running while the game's time is slowed or stopped.
    _elapsed += Time::unscaledDeltaTime();
    const float t = math::Clamp01(_elapsed / duration);
    // Back-out easing: past full size, then settles.
    const float s = overshoot + 0.5f;
    const float u = t - 1.0f;
    // At u = -1 the terms cancel to 0, and at u = 0 the scale is exactly 1, since t is clamped on
    // the last step. With overshoot 1.6, s is 2.1 and the peak is about 1.14.
    const float scale = 1.0f + (s + 1.0f) * u * u * u + s * u * u;
    transform()->SetLocalScale(Vector3(scale, scale, 1.0f));
}

void Pulse::Update() {
    // Only ever grows: the button never shrinks under its hit area.
    const float s = 1.0f + amount * (0.5f + 0.5f * engine::fmath::Sin(Time::unscaledTime() * speed));
    transform()->SetLocalScale(Vector3(s, s, 1.0f));
}

void Bob::Update() {
    // Runs from 0 to distance, so the object leaves its rest point along direction and returns
    // without crossing to the other side. A direction that is not of unit length stretches the
    // travel.
    const float k = (engine::fmath::Sin(Time::unscaledTime() * speed) * 0.5f + 0.5f) * distance;
    transform()->SetLocalPosition(Vector3(direction.x * k, direction.y * k, 0.0f));
}

void AnimatorLook::LateUpdate() {
    // Both the animator and the look function have to be set; until then the transform is left
    // alone.
    if (!animator || !look) return;
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    const Look l = look(info.name, info.phase);
    // Scale and position are overwritten in every frame, so any other motion belongs on a parent
    // or child object. The group is optional: without one, as on the loot-box track, the look's
    // alpha has no effect.
    transform()->SetLocalScale(Vector3(l.scale, l.scale, 1.0f));
    transform()->SetLocalPosition(Vector3(l.offset.x, l.offset.y, 0.0f));
    if (group) group->alpha = l.alpha;
}

} // namespace content::ui
