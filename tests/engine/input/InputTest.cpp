/*
 * Feeds pointer, key and finger input and checks what the game sees in the ticks that follow.
 * Input fed or scripted between frames shows only after the next tick, and down and up edges last
 * for one tick. The first fixture feeds Input directly, while the second pushes SDL events through
 * SDL's own queue. Input's state is static and outlives the engine, so both fixtures reset it
 * before and after each test.
 */
#include "engine/input/Input.h"
#include "engine/core/Engine.h"

#include <SDL.h>

#include <gtest/gtest.h>

using namespace engine;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        // These tests use no SDL events; the finger tests further down, which depend on them, pass
        // true instead.
        engine.AddSystem<InputSystem>(false);
    }
    void TearDown() override { Input::Reset(); }
    Engine engine;
};

TEST_F(InputTest, ScriptedTapGivesADownFrameThenAnUpFrame) {
    // Held for two frames: the first shows the press, the second the hold, and the third the
    // release.
    ScriptedPointer::Tap(Vector2(100, 200), 2);
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 200));
    engine.Tick(1.0f / 60);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // The touch is still listed in its last frame, so that game code can see it end, and is gone
    // one tick later.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, PressAndReleaseFedInOneFrameStillShowBothFrames) {
    Input::FeedPointerDown(0, Vector2(5, 5));
    Input::FeedPointerMove(Vector2(9, 7));
    // All three calls come before a single tick. The release is held back to the next one;
    // otherwise a press shorter than a frame would never be seen as held.
    Input::FeedPointerUp(0, Vector2(9, 7));
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(9, 7));
}

TEST_F(InputTest, SecondaryPointerDoesNotMakeATouchAndKeysHaveEdges) {
    // Button 1 has its own down and up edges but adds no touch and leaves button 0 alone.
    Input::FeedPointerDown(1, Vector2(1, 1));
    Input::FeedKey('1', true);
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetKeyDown('1'));
    engine.Tick(1.0f / 60);
    // The edge is over after one tick, while the held state lasts until the key is fed as
    // released.
    EXPECT_FALSE(Input::GetKeyDown('1'));
    EXPECT_TRUE(Input::GetKey('1'));
    Input::FeedKey('1', false);
    Input::FeedPointerUp(1, Vector2(1, 1));
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(Input::GetKeyUp('1'));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    // A button that was never fed reads as not held.
    EXPECT_FALSE(Input::GetMouseButton(5));
}

TEST_F(InputTest, DragMovesTheTouch) {
    ScriptedPointer::Press(Vector2(10, 10));
    engine.Tick(1.0f / 60);
    ScriptedPointer::Move(Vector2(30, 15));
    engine.Tick(1.0f / 60);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The difference from the last frame's position: (30 - 10, 15 - 10).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 5));
    ScriptedPointer::Release(Vector2(30, 15));
    engine.Tick(1.0f / 60);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

// Fingers as SDL reports them on a phone or in a browser: the first finger down is the primary
// pointer, further fingers are touches of their own, and SDL's mouse copies of touches are dropped.
class FingerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The dummy driver lets SDL's video part start without a display. The hint has to be set
        // before the subsystem is initialised.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        Input::Reset();
        // SDL gives finger positions as fractions from 0 to 1; this size turns them into the
        // pixels expected below.
        Input::SetScreenSize(Vector2(1920, 1080));
        engine.AddSystem<InputSystem>(true);
    }
    void TearDown() override {
        Input::Reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    // The id is SDL's own and can be any number; the game sees small ids given out by Input
    // instead. SDL_PushEvent copies the event, so a local one is enough.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.touchId = 1;
        ev.tfinger.fingerId = id;
        ev.tfinger.x = x;
        ev.tfinger.y = y;
        SDL_PushEvent(&ev);
    }
    static void TouchMouse(Uint32 type, int x, int y) {
        SDL_Event ev{};
        ev.type = type;
        // This id is how SDL marks a mouse event that it made from a touch.
        ev.button.which = SDL_TOUCH_MOUSEID;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = x;
        ev.button.y = y;
        SDL_PushEvent(&ev);
    }
    // Takes the game's finger id, not SDL's, and gives null when no such touch is listed.
    static const Touch* Find(int fingerId) {
        for (const Touch& t : Input::touches())
            if (t.fingerId == fingerId) return &t;
        return nullptr;
    }
    Engine engine;
};

TEST_F(FingerTest, TwoFingersMoveApartAndOnlyTheFirstDrivesThePointer) {
    Finger(SDL_FINGERDOWN, 71, 0.25f, 0.5f);
    // Placed far from the finger, so the pointer would jump to (5, 5) if this copy were taken for
    // real input.
    TouchMouse(SDL_MOUSEBUTTONDOWN, 5, 5);
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(480, 540)); // y grows upwards on the game screen
    ASSERT_EQ(Input::touchCount(), 1);

    Finger(SDL_FINGERDOWN, 93, 0.75f, 0.25f);
    engine.Tick(1.0f / 60);
    ASSERT_EQ(Input::touchCount(), 2);
    ASSERT_NE(Find(1), nullptr);
    EXPECT_EQ(Find(1)->phase, TouchPhase::Began);
    // x is 0.75 * 1920 = 1440. SDL's y runs downwards, so 0.25 becomes (1 - 0.25) * 1080 = 810.
    EXPECT_EQ(Find(1)->position, Vector2(1440, 810));
    EXPECT_FALSE(Input::GetMouseButtonDown(0)); // a second finger is not a second press

    // The second finger's motion arrives first, yet the pointer follows only the first finger, to
    // 0.3 * 1920 = 576. The second one moves by 0.05 * 1920 = 96.
    Finger(SDL_FINGERMOTION, 93, 0.8f, 0.25f);
    Finger(SDL_FINGERMOTION, 71, 0.3f, 0.5f);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(Find(0)->phase, TouchPhase::Moved);
    EXPECT_EQ(Find(1)->phase, TouchPhase::Moved);
    EXPECT_NEAR(Find(1)->deltaPosition.x, 96.0f, 1e-3f);
    EXPECT_NEAR(Input::mousePosition().x, 576.0f, 1e-3f);

    // The first finger lifts; the second stays a touch of its own and a new finger takes id 0 again.
    Finger(SDL_FINGERUP, 71, 0.3f, 0.5f);
    TouchMouse(SDL_MOUSEBUTTONUP, 5, 5);
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Find(0)->phase, TouchPhase::Ended);
    // Lifting the first finger does not promote the second: it keeps id 1 and does not take over
    // the pointer.
    EXPECT_EQ(Find(1)->phase, TouchPhase::Stationary);
    // SDL's finger 12 gets id 0, freed by finger 71, and so presses the pointer again in the very
    // tick in which id 1 ends.
    Finger(SDL_FINGERDOWN, 12, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 93, 0.8f, 0.25f);
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Find(0)->position, Vector2(960, 540));
    EXPECT_EQ(Find(1)->phase, TouchPhase::Ended);
    engine.Tick(1.0f / 60);
    // Only finger 12 is still down, so the button also stays held in the check that follows.
    EXPECT_EQ(Input::touchCount(), 1);
    // A lift of a finger never seen down changes nothing.
    Finger(SDL_FINGERUP, 5555, 0.1f, 0.1f);
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 1);
}
