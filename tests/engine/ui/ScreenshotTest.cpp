// A small scene (shapes, world text, a particle burst, an interface panel with a fill bar) drawn offscreen
// and written as PNG, checked at chosen pixels.
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Fonts.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {
// Builds one fixed scene for each test and checks what the render system makes of it, as pixels
// read back and as a PNG on disk. The fixture lays out world objects and an interface panel on a
// 1920x1080 screen, so that each probe position can be worked out by hand. The first test adds an
// offscreen backend, requests a single frame, and then reads pixels and saves the screenshot from
// that same frame. The second runs the scene with no backend and expects no drawn frames but still
// a file. Pixel coordinates count y upwards from the bottom of the screen.
const Color kSky = Color::Hex("#0B1633");
const Color kGround = Color::Hex("#6DBE45");
const Color kMoon = Color::Hex("#E9EEF7");
const Color kEmber = Color::Hex("#FF8A1F");
const Color kPanel = Color::Hex("#1B2238", 0.92f);
const Color kHp = Color::Hex("#E0433A");

::testing::AssertionResult Is(Color32 got, Color want, int tolerance = 3) {
    const Color32 w = Color32::From(want);
    if (std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance &&
        std::abs(got.b - w.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") expected (" << int(w.r)
           << "," << int(w.g) << "," << int(w.b) << ")";
}

// The expected colour of a translucent layer on an opaque one. The front is made opaque first
// because its alpha already serves as the blend weight. For kPanel on kSky, red goes from 11
// towards 27 by 0.92, which gives about 26.
Color Over(Color back, Color front) { return Color::Lerp(back, front.WithAlpha(1.0f), front.a); }

class ScreenshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The probe positions in the tests assume this size. The middle of the screen is (960,
        // 540), and half the height, 540 px, shared over 9 units gives the 60 px per unit used
        // below.
        Input::SetScreenSize({1920, 1080});
        GameObject* camObject = GameObject::Create("Main Camera");
        camObject->SetTag("MainCamera");
        camObject->transform()->SetPosition({0, 0, -10});
        auto* cam = camObject->AddComponent<Camera>();
        cam->orthographicSize = 9.0f; // 60 px per unit, world (0,0) at the screen centre
        cam->backgroundColor = kSky;

        auto* ground = GameObject::Create("Ground")->AddComponent<ShapeRenderer>();
        // Forty units are 2400 px, wider than the screen, so the ground reaches both edges.
        ground->mesh().AddRect({0, -5}, {40, 4}, kGround); // screen y 120..360
        auto* moon = GameObject::Create("Moon")->AddComponent<ShapeRenderer>();
        moon->transform()->SetPosition({10, 5, 5});
        moon->mesh().AddCircle({0, 0}, 1.5f, kMoon); // centre (1560, 840), radius 90 px

        GameObject* title = GameObject::Create("Title");
        title->transform()->SetPosition({-8, 5, 0});
        text = title->AddComponent<TextRenderer>();
        text->text = "BOWKEEP";
        text->fontSize = 1.2f;
        text->color = Color::Hex("#F2C230");

        GameObject* sparks = GameObject::Create("Sparks");
        sparks->transform()->SetPosition({-10, -1, 0}); // screen (360, 480)
        // The burst is made predictable. With no speed, the five one-unit squares stay on the
        // emitter and cover 60 px around it. Equal start colours leave nothing to vary, and the
        // ten-second lifetime keeps the fade to white barely begun when the pixel is read.
        auto* ps = sparks->AddComponent<ParticleSystem>();
        ps->shape = ParticleShape::Square;
        ps->startSize = {1, 1};
        ps->startSpeed = {0, 0};
        ps->startLifetime = {10, 10};
        ps->startColor = ps->startColor2 = kEmber;
        ps->colorOverLifeEnd = Color::White();
        ps->sizeOverLife = {1, 1};
        ps->bursts = {{0.0f, 5}};

        GameObject* canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<Canvas>();
        RectTransform* panel = RectTransform::Create("Panel", canvasObject->transform());
        panel->Place({0.5f, 0.5f}, {0, 300}, {600, 200}); // 660..1260 x 740..940
        auto* panelImage = panel->gameObject()->AddComponent<Image>();
        panelImage->shape = ImageShape::RoundedRect;
        panelImage->cornerRadius = 24;
        panelImage->color = kPanel;
        RectTransform* bar = RectTransform::Create("HpBar", panel->transform());
        // Anchor and pivot both sit at the bottom centre, so the position is the gap between the
        // bottom edges: 740 + 20 = 760.
        bar->anchorMin = bar->anchorMax = {0.5f, 0};
        bar->pivot = {0.5f, 0};
        bar->sizeDelta = {520, 30};
        bar->anchoredPosition = {0, 20}; // 700..1220 x 760..790
        auto* fill = bar->gameObject()->AddComponent<Image>();
        fill->color = kHp;
        // Half of 520 px is filled, from x 700 to 960. The test probes 800 on one side of that
        // edge and 1100 on the other.
        fill->fillAmount = 0.5f;
        RectTransform* caption = RectTransform::Create("Caption", panel->transform());
        // The 60 px kept free at the bottom lift the caption above the bar, whose top is at 790.
        // Its area is then 800 to 940, and its middle row, 870, is the one the test scans.
        caption->Stretch({0, 60}, {0, 0});
        auto* label = caption->gameObject()->AddComponent<Label>();
        label->text = "WAVE 1";
        label->fontSize = 64;
    }
    Engine engine;
    // Kept from SetUp so that the test can measure the title and know how wide a strip to scan.
    TextRenderer* text = nullptr;
};
} // namespace

TEST_F(ScreenshotTest, SceneRendersOffscreenToPng) {
    auto& render = engine.AddSystem<RenderSystem>(RenderSystem::Backend::Offscreen);
    ASSERT_TRUE(render.ok());
    // No frame has been requested yet, so this one must not be drawn. The count of 1 after the
    // second run proves that drawing happens on request.
    engine.RunFrames(1);
    render.RequestFrame();
    engine.RunFrames(1);
    ASSERT_EQ(render.framesDrawn(), 1);

    EXPECT_TRUE(Is(render.ReadPixel({40, 1040}), kSky));
    EXPECT_TRUE(Is(render.ReadPixel({100, 200}), kGround));
    EXPECT_TRUE(Is(render.ReadPixel({1560, 840}), kMoon));
    // The two probes lie 5 px either side of the 90 px radius, which checks the moon's size as
    // well as its place.
    EXPECT_TRUE(Is(render.ReadPixel({1560 + 85, 840}), kMoon));
    EXPECT_TRUE(Is(render.ReadPixel({1560 + 95, 840}), kSky));
    EXPECT_TRUE(Is(render.ReadPixel({360, 480}), kEmber)) << "the particle burst";
    EXPECT_TRUE(Is(render.ReadPixel({960, 900}), Over(kSky, kPanel), 4)) << "panel at 92 %";
    // The corner's arc is centred at (684, 764) with radius 24. This pixel is 22 px away on both
    // axes, about 31 in all, so it is outside. The pixel at (670, 750) is 14 away on both, about
    // 20, so it is inside.
    EXPECT_TRUE(Is(render.ReadPixel({662, 742}), kSky)) << "outside the rounded corner";
    EXPECT_TRUE(Is(render.ReadPixel({670, 750}), Over(kSky, kPanel), 4)) << "inside the corner's curve";
    EXPECT_TRUE(Is(render.ReadPixel({800, 775}), Over(Over(kSky, kPanel), kHp), 4))
        << "the filled half of the bar";
    EXPECT_TRUE(Is(render.ReadPixel({1100, 775}), Over(kSky, kPanel), 4)) << "the empty half";

    // Glyph shapes depend on the font, so the text is checked by counting matching pixels along a
    // row instead of probing one. The wide tolerance of 30 also accepts pixels slightly blended at
    // glyph edges.
    if (Fonts::Available()) {
        // World text: some coin-yellow inside its block; the caption: some white on the panel.
        const Vector2 size = text->Measure() * 60.0f;
        const Vector2 centre(960 - 8 * 60, 540 + 5 * 60);
        int yellow = 0, white = 0;
        for (float x = centre.x - size.x / 2; x < centre.x + size.x / 2; x += 2)
            if (Is(render.ReadPixel({x, centre.y}), Color::Hex("#F2C230"), 30)) ++yellow;
        for (float x = 700; x < 1220; x += 2)
            if (Is(render.ReadPixel({x, 870}), Color::White(), 30)) ++white;
        EXPECT_GT(yellow, 10);
        EXPECT_GT(white, 10);
    }

    // The process id keeps test processes running side by side from sharing a file, and the
    // removal ensures that a file left by an earlier run cannot satisfy the checks.
    const std::string path = ::testing::TempDir() + "/bowkeep_scene_" + std::to_string(::getpid()) + ".png";
    std::remove(path.c_str());
    ASSERT_TRUE(render.SaveScreenshot(path));
    std::ifstream in(path, std::ios::binary);
    // Enough for the 8-byte signature, the first chunk's length and type (4 bytes each), then
    // width and height. A shorter file fails the read and so the check on the stream.
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    ASSERT_TRUE(in.good());
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(std::memcmp(head, signature, 8), 0);
    // PNG stores numbers with the high byte first. A width of 1920 is the bytes 0, 0, 7, 128,
    // since 7 * 256 + 128 = 1920.
    const auto be32 = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(be32(16), 1920);
    EXPECT_EQ(be32(20), 1080);
    EXPECT_GT(std::filesystem::file_size(path), 10000u);
    EXPECT_EQ(render.framesDrawn(), 1) << "the screenshot reuses the drawn frame";
}

TEST_F(ScreenshotTest, NoneBackendStillWritesAScreenshot) {
    auto& render = engine.AddSystem<RenderSystem>(RenderSystem::Backend::None);
    engine.RunFrames(2);
    EXPECT_EQ(render.framesDrawn(), 0);
    const std::string path = ::testing::TempDir() + "/bowkeep_none_" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(render.SaveScreenshot(path));
    EXPECT_TRUE(std::filesystem::exists(path));
    // A path that cannot be written is reported by the return value.
    EXPECT_FALSE(render.SaveScreenshot("/nonexistent-dir/x.png"));
}
