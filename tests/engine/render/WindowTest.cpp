// The window back end on SDL's dummy video driver: letterboxing and the mouse mapping back to the screen.
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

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

TEST(WindowTest, LetterboxedMouseLandsOnTheGameScreen) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    Input::Reset();
    Input::SetScreenSize({1920, 1080});
    Engine engine;
    engine.AddSystem<InputSystem>(true);
    RenderSystem::Options options;
    options.width = 1280;
    options.height = 960; // 4:3: the 16:9 game shows 1280x720 with 120 px bars above and below
    auto& render = engine.AddSystem<RenderSystem>(RenderSystem::Backend::Window, options);
    if (!render.ok()) GTEST_SKIP() << "no dummy video driver";
    engine.RunFrames(1);
    EXPECT_EQ(render.framesDrawn(), 1) << "a window draws every frame";
    // The window picks its textures' scaling itself and leaves SDL's process-wide defaults alone,
    // which every other renderer in the process (the offscreen one included) would inherit.
    EXPECT_EQ(SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY), nullptr);

    struct Case {
        int x, y;
        Vector2 screen;
    } cases[] = {{640, 480, {960, 540}}, {0, 120, {0, 1080}}, {1280, 840, {1920, 0}}, {320, 300, {480, 810}}};
    for (const Case& c : cases) {
        Click(c.x, c.y, SDL_MOUSEBUTTONDOWN);
        engine.RunFrames(1);
        EXPECT_TRUE(Input::GetMouseButtonDown(0));
        EXPECT_NEAR(Input::mousePosition().x, c.screen.x, 2.0f) << c.x << "," << c.y;
        EXPECT_NEAR(Input::mousePosition().y, c.screen.y, 2.0f) << c.x << "," << c.y;
        Click(c.x, c.y, SDL_MOUSEBUTTONUP);
        engine.RunFrames(1);
    }
    Input::Reset();
}
