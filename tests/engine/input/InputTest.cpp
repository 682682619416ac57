#include "engine/core/Engine.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

using namespace engine;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        engine.AddSystem<InputSystem>(false);
    }
    void TearDown() override { Input::Reset(); }
    Engine engine;
};

TEST_F(InputTest, ScriptedTapGivesADownFrameThenAnUpFrame) {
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
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, PressAndReleaseFedInOneFrameStillShowBothFrames) {
    Input::FeedPointerDown(0, Vector2(5, 5));
    Input::FeedPointerMove(Vector2(9, 7));
    Input::FeedPointerUp(0, Vector2(9, 7));
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(9, 7));
}

TEST_F(InputTest, SecondaryPointerDoesNotMakeATouchAndKeysHaveEdges) {
    Input::FeedPointerDown(1, Vector2(1, 1));
    Input::FeedKey('1', true);
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetKeyDown('1'));
    engine.Tick(1.0f / 60);
    EXPECT_FALSE(Input::GetKeyDown('1'));
    EXPECT_TRUE(Input::GetKey('1'));
    Input::FeedKey('1', false);
    Input::FeedPointerUp(1, Vector2(1, 1));
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(Input::GetKeyUp('1'));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(5));
}

TEST_F(InputTest, DragMovesTheTouch) {
    ScriptedPointer::Press(Vector2(10, 10));
    engine.Tick(1.0f / 60);
    ScriptedPointer::Move(Vector2(30, 15));
    engine.Tick(1.0f / 60);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 5));
    ScriptedPointer::Release(Vector2(30, 15));
    engine.Tick(1.0f / 60);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}
