// The window back end on SDL's dummy video driver: letterboxing, the mouse mapping back to the screen,
// and batching by the renderer SDL picked.
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {
// The one window the render system opened.
Uint32 WindowId() {
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_GetWindowFromID(id)) return id;
    return 0;
}

void Click(int x, int y, Uint32 type) {
    SDL_Event ev{};
    ev.type = type;
    ev.button.windowID = WindowId();
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ev.button.x = x;
    ev.button.y = y;
    SDL_PushEvent(&ev);
}
} // namespace

// The game's screen takes the window's shape: a 4:3 window shows a 1440x1080 screen edge to edge; a
// window wider than 21:9 keeps the 21:9 picture between bars at the sides. Clicks land on the
// game's screen either way.
TEST(WindowTest, MouseLandsOnTheGameScreenOfTheWindowsShape) {
    // SDL keeps hints for the whole process: the next test gets the driver it would have had.
    struct DummyVideo {
        DummyVideo() { SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); }
        ~DummyVideo() { SDL_ResetHint(SDL_HINT_VIDEODRIVER); }
    } video;
    struct Case {
        int x, y;
        Vector2 screen;
    };
    struct Window {
        int width, height;
        Vector2 screen;
        std::vector<Case> cases;
    } windows[] = {
        {1280,
         960,
         {1440, 1080},
         {{640, 480, {720, 540}}, {0, 0, {0, 1080}}, {1280, 960, {1440, 0}}, {320, 300, {360, 742.5f}}}},
        // 32:9: the 2520x1080 picture is drawn 1260 wide with 330 px bars each side.
        {1920, 540, {2520, 1080}, {{960, 270, {1260, 540}}, {330, 0, {0, 1080}}, {1590, 540, {2520, 0}}}},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.width);
        Input::Reset();
        Engine engine;
        engine.AddSystem<InputSystem>(true);
        RenderSystem::Options options;
        options.width = w.width;
        options.height = w.height;
        auto& render = engine.AddSystem<RenderSystem>(RenderSystem::Backend::Window, options);
        if (!render.ok()) GTEST_SKIP() << "no dummy video driver";
        engine.RunFrames(2);
        EXPECT_GE(render.framesDrawn(), 1) << "a window draws every frame";
        // The window picks its textures' scaling itself and leaves SDL's process-wide defaults alone,
        // which every other renderer in the process (the offscreen one included) would inherit.
        EXPECT_EQ(SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY), nullptr);
        EXPECT_EQ(Input::screenSize(), w.screen);
        for (const Case& c : w.cases) {
            Click(c.x, c.y, SDL_MOUSEBUTTONDOWN);
            engine.RunFrames(1);
            EXPECT_TRUE(Input::GetMouseButtonDown(0));
            EXPECT_NEAR(Input::mousePosition().x, c.screen.x, 2.0f) << c.x << "," << c.y;
            EXPECT_NEAR(Input::mousePosition().y, c.screen.y, 2.0f) << c.x << "," << c.y;
            Click(c.x, c.y, SDL_MOUSEBUTTONUP);
            engine.RunFrames(1);
        }
    }
    Input::Reset();
    Screen::Reset();
}

// Mesa's OpenGL leaks a little at exit, which the leak checker would blame on the test program.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif
#else
constexpr bool kLeakChecked = false;
#endif

// Opaque and translucent shapes one after another: SDL's software renderer (the dummy driver's)
// draws the opaque ones in batches of their own without blending, a GPU renderer takes them all in
// one batch. The GPU case runs where SDL's offscreen driver finds OpenGL ES (Mesa) and no leak
// checker watches, else is skipped.
TEST(WindowTest, OpaqueShapesBreakBatchesOnlyForTheSoftwareRenderer) {
    struct Case {
        const char* video;
        const char* renderer;
        int drawCalls;
    } cases[] = {{"dummy", "software", 6}, {"offscreen", "opengles2", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video);
        if (kLeakChecked && c.drawCalls == 1) GTEST_SKIP() << "Mesa's leaks would fail a leak-checked build";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, c.video);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, c.renderer);
        Input::Reset();
        Engine engine;
        engine.AddSystem<InputSystem>(true);
        RenderSystem::Options options;
        options.width = 320;
        options.height = 180;
        auto& render = engine.AddSystem<RenderSystem>(RenderSystem::Backend::Window, options);
        if (!render.ok()) {
            SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
            GTEST_SKIP() << "no " << c.renderer << " renderer on the " << c.video << " video driver";
        }
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 0, -10});
        go->AddComponent<Camera>();
        for (int i = 0; i < 6; ++i) {
            GameObject* box = GameObject::Create("Box");
            box->transform()->SetPosition({static_cast<float>(i) - 3.0f, 0, 0});
            auto* r = box->AddComponent<ShapeRenderer>();
            r->mesh().AddRect({0, 0}, {0.5f, 0.5f}, Color(1, 0, 0, i % 2 ? 0.5f : 1.0f));
            r->sortingOrder = i;
        }
        engine.RunFrames(2);
        EXPECT_EQ(render.lastDrawCalls(), c.drawCalls);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    Input::Reset();
    Screen::Reset();
}
