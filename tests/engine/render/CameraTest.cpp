// Camera conversions between screen pixels and the battlefield.
#include "engine/render/Camera.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Checks how a camera maps 1920 x 1080 screen pixels to world units and back, and which camera
// Camera::main() picks. The fixture places a tagged camera at (15, 8, -10), so the field plane z =
// 0 lies 10 units in front of it. The tests then convert points both ways, cast a ray, roll the
// camera, or add a second one.
class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Input::SetScreenSize({1920, 1080});
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({15, 8, -10});
        cam = go->AddComponent<Camera>();
        // The size is half the view height: 18 units over 1080 pixels is 60 pixels a unit, and
        // 1920 / 60 is 32 units. Around (15, 8) that spans x from -1 to 31 and y from -1 to 17.
        cam->orthographicSize = 9.0f; // the battle view: 32 x 18 units
    }
    Engine engine;
    Camera* cam = nullptr;
};
} // namespace

TEST_F(CameraTest, BattleViewCornersAndCentre) {
    struct Case {
        Vector2 screen;
        Vector2 world;
    } cases[] = {{{0, 0}, {-1, -1}}, {{1920, 1080}, {31, 17}}, {{960, 540}, {15, 8}}, {{1920, 0}, {31, -1}}};
    for (const Case& c : cases) {
        const Vector3 w = cam->ScreenToWorldPoint(Vector3(c.screen, 10.0f));
        EXPECT_NEAR(w.x, c.world.x, 1e-3f);
        EXPECT_NEAR(w.y, c.world.y, 1e-3f);
        EXPECT_NEAR(w.z, 0.0f, 1e-4f) << "z is the distance in front of the camera";
        const Vector3 s = cam->WorldToScreenPoint(Vector3(c.world, 0.0f));
        EXPECT_NEAR(s.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
        EXPECT_NEAR(s.z, 10.0f, 1e-4f);
    }
    EXPECT_FLOAT_EQ(cam->pixelsPerUnit(), 60.0f);
    const Rect view = cam->ViewRect();
    EXPECT_NEAR(view.min.x, -1.0f, 1e-3f);
    EXPECT_NEAR(view.max.y, 17.0f, 1e-3f);
}

TEST_F(CameraTest, ScreenRayGoesStraightIntoTheField) {
    // 480 / 60 = 8 units from the left edge at -1 gives x = 7, and 270 / 60 = 4.5 units up from -1
    // gives y = 3.5.
    const Ray ray = cam->ScreenPointToRay({480, 270});
    EXPECT_NEAR(ray.origin.x, 7.0f, 1e-3f);
    EXPECT_NEAR(ray.origin.y, 3.5f, 1e-3f);
    EXPECT_NEAR(ray.origin.z, -10.0f, 1e-4f);
    const Vector3 onField = ray.GetPoint(10.0f);
    EXPECT_NEAR(onField.z, 0.0f, 1e-4f);
    EXPECT_NEAR(onField.x, 7.0f, 1e-3f);
}

TEST_F(CameraTest, RolledCameraStillRoundTrips) {
    cam->transform()->SetRotation(math::RotationZ(30.0f));
    for (Vector2 p : {Vector2(100, 900), Vector2(1700, 40), Vector2(960, 540)}) {
        const Vector3 w = cam->ScreenToWorldPoint(Vector3(p, 0.0f));
        const Vector3 back = cam->WorldToScreenPoint(w);
        EXPECT_NEAR(back.x, p.x, 1e-2f);
        EXPECT_NEAR(back.y, p.y, 1e-2f);
    }
}

TEST_F(CameraTest, MainPrefersTheTaggedCameraAndSkipsDisabledOnes) {
    GameObject* other = GameObject::Create("Other");
    auto* second = other->AddComponent<Camera>();
    // The second camera differs in depth as well, yet the tag decides while the first is enabled.
    second->depth = -5;
    EXPECT_EQ(Camera::main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    other->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}
