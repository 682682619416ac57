// Offscreen drawing: shape placement through transforms, sorting, materials, text and clipping.
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Fonts.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TextRenderer.h"

#include <gtest/gtest.h>
#include <sstream>

#include <cmath>
#include <string>

using namespace engine;

namespace {
// None of the shapes use this colour, so reading it back means nothing was drawn at that pixel.
constexpr Color kBackground = Color::RGB8(10, 20, 30);

// Tests place shapes in world units, draw a frame and read single pixels back. The camera sits at
// z = -10 looking towards +z, so a smaller z is nearer, and the view is 10 units high around the
// origin.
class DrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The screen keeps its full 1920 by 1080 coordinates while the surface is a quarter of
        // that per side, so one world unit covers 27 surface pixels.
        Input::SetScreenSize({1920, 1080});
        RenderSystem::Options options;
        options.width = 480; // a quarter-size surface keeps the sanitizer build quick
        options.height = 270;
        render = &engine.AddSystem<RenderSystem>(RenderSystem::Backend::Offscreen, options);
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 0, -10});
        cam = go->AddComponent<Camera>();
        cam->orthographicSize = 5.0f; // 108 px per unit
        cam->backgroundColor = kBackground;
    }
    ShapeRenderer* Box(Vector3 pos, Vector2 size, Color color, int order = 0) {
        GameObject* go = GameObject::Create("Box");
        go->transform()->SetPosition(pos);
        auto* r = go->AddComponent<ShapeRenderer>();
        // The rectangle is centred on the object, so a size of 2 covers one unit to either side of
        // `pos`.
        r->mesh().AddRect({0, 0}, size, color);
        r->sortingOrder = order;
        return r;
    }
    // Reads what the last drawn frame left, so a change to the scene shows after the next Frame().
    Color32 At(Vector2 world) {
        const Vector3 s = cam->WorldToScreenPoint(Vector3(world, 0));
        return render->ReadPixel(Vector2(s));
    }
    void Frame() {
        // The request has to come before the tick, because the offscreen backend skips drawing in
        // a tick nobody asked for.
        render->RequestFrame();
        engine.Tick(1.0f / 60.0f);
    }
    Engine engine;
    RenderSystem* render = nullptr;
    Camera* cam = nullptr;
};

bool Near(Color32 a, Color32 b, int tolerance = 3) {
    // Alpha is left out: the pixel's visible colour is what counts.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}
::testing::AssertionResult Is(Color32 got, Color want, int tolerance = 3) {
    // The wanted colour goes through the same conversion to bytes as a pixel before the two are
    // compared. The result carries both colours into the failure message and also works as a plain
    // condition.
    const Color32 w = Color32::From(want);
    if (Near(got, w, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") expected (" << int(w.r)
           << "," << int(w.g) << "," << int(w.b) << ")";
}
} // namespace

TEST_F(DrawTest, OffscreenDrawsOnlyWhenAsked) {
    Box({0, 0, 0}, {2, 2}, Color::RGB8(200, 0, 0));
    // A tick without a request must leave the frame counter at 0.
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(render->framesDrawn(), 0);
    Frame();
    EXPECT_EQ(render->framesDrawn(), 1);
    EXPECT_TRUE(Is(At({0, 0}), Color::RGB8(200, 0, 0)));
    EXPECT_TRUE(Is(At({3, 3}), kBackground));
}

TEST_F(DrawTest, ShapesFollowTheirWorldTransformIncludingParents) {
    ShapeRenderer* parentBox = Box({2, 1, 0}, {0.2f, 0.2f}, Color::White());
    // A thin bar on a rotated, scaled child: it must cover (2, 2) and not (3, 1).
    GameObject* child = GameObject::Create("Arm", parentBox->transform());
    // Scale applies before rotation: the bar's end at local (1, 0) becomes (2, 0), turns to (0, 2)
    // and lands at (2, 3) after the parent's (2, 1). Scaling after the turn would leave the bar
    // ending at y = 2, and the check at 2.9 would fail.
    child->transform()->SetLocalRotation(math::RotationZ(90.0f));
    child->transform()->SetLocalScale({2, 1, 1});
    auto* arm = child->AddComponent<ShapeRenderer>();
    arm->mesh().AddRect({0.5f, 0}, {1, 0.2f},
                        Color::RGB8(0, 200, 0)); // local x from 0 to 1 becomes world y +0..+2
    Frame();
    EXPECT_TRUE(Is(At({2, 2}), Color::RGB8(0, 200, 0)));
    EXPECT_TRUE(Is(At({2, 2.9f}), Color::RGB8(0, 200, 0)));
    // An unrotated bar would cover this point.
    EXPECT_TRUE(Is(At({3, 1}), kBackground));
    // The parent alone is moved; the arm must follow without being touched itself.
    parentBox->transform()->SetPosition({-2, 1, 0});
    Frame();
    EXPECT_TRUE(Is(At({-2, 2}), Color::RGB8(0, 200, 0)));
    EXPECT_TRUE(Is(At({2, 2}), kBackground));
}

TEST_F(DrawTest, SortingOrderBeatsDepthAndDepthBeatsCreation) {
    // Same order: the nearer (smaller z) one is on top even though it was created first.
    Box({0, 0, -1}, {2, 2}, Color::RGB8(255, 0, 0));
    Box({0, 0, 1}, {2, 2}, Color::RGB8(0, 0, 255));
    Frame();
    EXPECT_TRUE(Is(At({0, 0}), Color::RGB8(255, 0, 0)));
    // A higher sorting order wins over depth.
    Box({0, 0, 5}, {1, 1}, Color::RGB8(0, 255, 0), 1);
    // The green box is the farthest of the three at z = 5, so its sorting order is all that can
    // put it on top.
    Frame();
    EXPECT_TRUE(Is(At({0, 0}), Color::RGB8(0, 255, 0)));
    // The green box reaches 0.5 from the centre, so at 0.8 the red one still shows, and the first
    // two keep their order.
    EXPECT_TRUE(Is(At({0.8f, 0.8f}), Color::RGB8(255, 0, 0)));
}

TEST_F(DrawTest, MaterialsTintAndFlash) {
    ShapeRenderer* r = Box({0, 0, 0}, {2, 2}, Color::White());
    // The shape is white, so the tint comes out unchanged.
    r->material = Material::Tinted(Color::Hex("#9FE3FF"));
    Frame();
    EXPECT_TRUE(Is(At({0, 0}), Color::Hex("#9FE3FF")));
    // A full flash hides the tint completely and gives white.
    r->material.flash = 1.0f;
    Frame();
    EXPECT_TRUE(Is(At({0, 0}), Color::White()));
    // Replacing the whole material drops the tint and the flash together, leaving the renderer's
    // own colour to be tested.
    r->material = Material::Normal();
    r->color = Color(1, 1, 1, 0.5f);
    Frame();
    // Half of white over the background, for example (10 + 255) / 2 = 132.5 in red; the wider
    // tolerance leaves room for rounding.
    EXPECT_TRUE(Is(At({0, 0}), Color::Lerp(kBackground, Color::White(), 0.5f), 4));
}

TEST_F(DrawTest, DisabledAndInactiveRenderersAreNotDrawn) {
    ShapeRenderer* a = Box({-2, 0, 0}, {1, 1}, Color::White());
    ShapeRenderer* b = Box({2, 0, 0}, {1, 1}, Color::White());
    // Two ways to hide a shape: switching off the component, and switching off its whole object.
    a->SetEnabled(false);
    b->gameObject()->SetActive(false);
    Frame();
    EXPECT_TRUE(Is(At({-2, 0}), kBackground));
    EXPECT_TRUE(Is(At({2, 0}), kBackground));
    a->SetEnabled(true);
    // The object is destroyed while inactive, and the next frame must still draw the other box.
    Destroy(b->gameObject());
    Frame();
    EXPECT_TRUE(Is(At({-2, 0}), Color::White()));
}

TEST_F(DrawTest, WorldTextIsDrawnAroundItsAnchor) {
    if (!Fonts::Available()) GTEST_SKIP() << "no font on this machine";
    GameObject* go = GameObject::Create("Label");
    auto* text = go->AddComponent<TextRenderer>();
    text->text = "MMMM";
    text->fontSize = 1.5f;
    text->color = Color::RGB8(255, 255, 0);
    // With no outline, the pixels of the text are yellow or blends of it, and nothing extends the
    // block past its measured size.
    text->outlineWidth = 0.0f;
    const Vector2 size = text->Measure();
    EXPECT_GT(size.x, 3.0f);
    EXPECT_GT(size.y, 1.0f);
    Frame();
    // Some yellow inside the block, none well outside it.
    int yellow = 0;
    // Samples a row slightly above the middle every 0.05 units. The gaps between strokes show
    // background, so a handful of yellow hits is enough, and the tolerance of 40 accepts softened
    // edges.
    for (float x = -size.x / 2; x <= size.x / 2; x += 0.05f)
        if (Is(At({x, 0.2f}), Color::RGB8(255, 255, 0), 40)) ++yellow;
    EXPECT_GT(yellow, 5);
    EXPECT_TRUE(Is(At({size.x / 2 + 0.5f, 0}), kBackground));
    text->alignment = TextAlignment::MiddleLeft; // the block now starts at the object
    Frame();
    // Centred text more than 3 units wide reached past x = -1.5, so this point was inside the
    // block; now the block starts at 0 and leaves it empty.
    EXPECT_TRUE(Is(At({-0.6f, 0.2f}), kBackground));
}

TEST_F(DrawTest, RunawayTransformsAreSkippedAndBigShapesStillDraw) {
    // A position that is not a number and one a billion units away must not stop the other shapes
    // in the same frame from drawing.
    Box({std::nanf(""), 0, 0}, {1, 1}, Color::White());
    Box({1e9f, 0, 0}, {1, 1}, Color::White());
    // 700 units at 108 pixels each make 75600 pixels, far more than the screen, yet the part in
    // view must still be drawn.
    ShapeRenderer* huge = Box({0, 0, 0}, {700, 700}, Color::RGB8(0, 0, 200)); // about 75000 px across
    Box({2, 2, 0}, {1, 1}, Color::RGB8(200, 0, 0), 1);
    GameObject* lost = GameObject::Create("Lost");
    lost->transform()->SetPosition({std::nanf(""), 0, 0});
    lost->AddComponent<TextRenderer>()->text = "NaN";
    Frame();
    EXPECT_TRUE(Is(At({-3, -3}), Color::RGB8(0, 0, 200)));
    EXPECT_TRUE(Is(At({2, 2}), Color::RGB8(200, 0, 0)));
    // Now 700 million units across, the shape is skipped as a whole, so the background shows where
    // it was.
    huge->transform()->SetLocalScale({1e6f, 1e6f, 1});
    Frame();
    EXPECT_TRUE(Is(At({-3, -3}), kBackground)) << "dropped, not rasterised";
}

TEST_F(DrawTest, CountingLabelsDoNotGrowTheTextCache) {
    if (!Fonts::Available()) GTEST_SKIP() << "no font on this machine";
    auto* text = GameObject::Create("Counter")->AddComponent<TextRenderer>();
    for (int i = 0; i < 700; ++i) {
        text->text = std::to_string(i);
        // DrawNow draws straight away, without a request or a tick, so each number really passes
        // through the text cache.
        render->DrawNow();
    }
    // There were 700 different strings, so a cache that never dropped any would exceed this limit.
    EXPECT_LE(render->cachedTextCount(), 513u);
}

// It runs without the fixture, so no engine or render system exists while text is measured.
TEST(FontsTest, MeasurementWorksWithoutAnyRenderer) {
    const Vector2 one = Fonts::Measure("COINS", 40.0f);
    const Vector2 two = Fonts::Measure("COINS COINS", 40.0f);
    const Vector2 lines = Fonts::Measure("COINS\nCOINS", 40.0f);
    EXPECT_GT(one.x, 60.0f);
    // Two words and the space between them are wider than twice one word; the factor of 1.8 leaves
    // slack.
    EXPECT_GT(two.x, one.x * 1.8f);
    // The width of a block is that of its widest line, so a second equal line adds height alone.
    EXPECT_NEAR(lines.x, one.x, 1.0f);
    EXPECT_GT(lines.y, one.y * 1.8f);
    // One and a half words of room holds one word but not two, so the text wraps into the same two
    // lines as the explicit break.
    const Vector2 wrapped = Fonts::Measure("COINS COINS", 40.0f, one.x * 1.5f);
    EXPECT_NEAR(wrapped.y, lines.y, 1.0f);
    EXPECT_EQ(Fonts::Measure("", 40.0f), Vector2(0.0f));
    // Sizes are clamped to the range 6 to 256, whatever is asked for.
    EXPECT_EQ(Fonts::QuantizeSize(-3.0f), 6);
    EXPECT_EQ(Fonts::QuantizeSize(1e9f), 256);
}

// Word wrap keeps every line within the width in as few lines as fit, evens them out, and never
// leaves a paragraph's last word alone on its line while the line above can spare one; what it draws is
// what it measures.
TEST(FontsTest, WrapIsEvenAndLeavesNoLoneLastWord) {
    const float px = 32.0f;
    // Wrap widths are measured from the text itself rather than written as pixels, so the cases do
    // not depend on the metrics of one font. The 2 pixels added to them keep rounding from
    // breaking a line that should just fit.
    auto width = [px](std::string_view s) { return Fonts::Measure(s, px).x; };
    struct Case {
        const char* text;
        float wrap;
        int lines;
        const char* expected; // nullptr: judged by the rules alone
    };
    const Case cases[] = {
        // Greedy would put "crowd." alone below.
        {"Drag onto the field to blow up a crowd.", width("Drag onto the field to blow up a") + 2.0f, 2,
         nullptr},
        {"Throw it into the thick of the crowd.", width("Throw it into the thick of the") + 2.0f, 2, nullptr},
        // Evened out: two and two, not three and one.
        {"aa bb cc dd\nee ff gg hh", width("aa bb cc") + 2.0f, 4, "aa bb\ncc dd\nee ff\ngg hh"},
        // What fits stays on one line; own line breaks stay where they are.
        {"One line", 1000.0f, 1, "One line"},
        {"STATS:\n Damage: 15", 1000.0f, 2, "STATS:\n Damage: 15"},
        // A word wider than the line stays whole.
        {"Supercalifragilistic", 10.0f, 1, "Supercalifragilistic"},
    };
    for (const Case& c : cases) {
        const std::string wrapped = Fonts::Wrap(c.text, px, c.wrap);
        SCOPED_TRACE(wrapped);
        if (c.expected) {
            EXPECT_EQ(wrapped, c.expected);
        }
        std::vector<std::string> lines;
        std::istringstream in(wrapped);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        EXPECT_EQ(static_cast<int>(lines.size()), c.lines);
        // A line may exceed the width if it holds no space, since a single long word is not split.
        for (const std::string& line : lines)
            EXPECT_TRUE(width(line) <= c.wrap || line.find(' ') == std::string::npos) << line;
        // The rule is checked for texts that were one paragraph and did wrap; with own line breaks
        // the last line may be a paragraph by itself.
        if (std::string(c.text).find('\n') == std::string::npos && lines.size() >= 2) {
            EXPECT_NE(lines.back().find(' '), std::string::npos) << "a lone last word";
        }
        // Measuring with a wrap width must give the same size as measuring the text already
        // wrapped, or layout and drawing would disagree.
        EXPECT_EQ(Fonts::Measure(c.text, px, c.wrap), Fonts::Measure(wrapped, px));
    }
}

TEST(ColorTest, HexTable) {
    // Six digits give full opacity; with eight, as in the next line, the last two are the alpha
    // and the leading # may be missing.
    EXPECT_EQ(Color32::From(Color::Hex("#1B2238")), (Color32{0x1B, 0x22, 0x38, 255}));
    EXPECT_EQ(Color32::From(Color::Hex("F2C23080")), (Color32{0xF2, 0xC2, 0x30, 0x80}));
    EXPECT_EQ(Color::Hex("#1B2238", 0.92f).a, 0.92f);
    // Clearing first means the message found below comes from this loop.
    Log::ClearCaptured();
    for (const char* bad : {"", "#12345", "#GG0000", "#1234567"})
        EXPECT_EQ(Color::Hex(bad), Color::Magenta()) << bad;
    EXPECT_TRUE(Log::Contains("Color: cannot read '#GG0000' as #RRGGBB"));
}

TEST_F(DrawTest, BuiltArtIsMadeOnlyWhenDrawnOrRead) {
    // The initial blue box reaches 0.5 from the centre and the builder's rectangle reaches 1, so
    // the point (0.8, 0.8) tells which mesh was drawn.
    ShapeRenderer* r = Box({0, 0, 0}, {1, 1}, Color::RGB8(0, 0, 200));
    int builds = 0;
    Color paint = Color::RGB8(200, 0, 0);
    // The builder holds `paint` by reference: changing the variable has no effect on the picture
    // until the next build reads it.
    r->SetBuilder([&](ShapeMesh& m) {
        ++builds;
        m.AddRect({0, 0}, {2, 2}, paint);
    });
    engine.RunFrames(3); // nothing drawn: nothing built
    EXPECT_EQ(builds, 0);
    EXPECT_TRUE(r->stale());
    Frame();
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(Is(At({0.8f, 0.8f}), paint)) << "the builder's mesh replaced the old one";
    Frame();
    EXPECT_EQ(builds, 1) << "unchanged art is not rebuilt";
    paint = Color::RGB8(0, 200, 0);
    // Marking twice before anything reads the mesh still costs one build, which takes the count
    // from 1 to 2.
    r->MarkStale();
    r->MarkStale();
    engine.RunFrames(2);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(r->mesh().vertices().front().color, paint) << "reading the mesh builds it";
    EXPECT_EQ(builds, 2);
    // The read above already brought the mesh up to date, so drawing it does not build again.
    Frame();
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(Is(At({0.8f, 0.8f}), paint));
}
