// Touches on the battlefield: the aim clamp, the over-interface rule, collectibles taken without a
// shot, the aim turning only after a shot, and the end of the battle.
#include "HeroFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/enemies/Collectible.h"

using namespace hero_test;

// The touches go two ways: through ScriptedPointer and whole frames, or straight into
// HandleTouches where the order of touches within one frame matters.
class PlayerInputTest : public HeroTest {
  protected:
    // A button-sized interface element at the bottom-left of the screen.
    void MakeButton() {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        RectTransform* rt = RectTransform::Create("Button", canvas->transform());
        rt->Place(Vector2(0, 0), Vector2(150, 150), Vector2(200, 200));
        rt->gameObject()->AddComponent<Image>();
    }
    Touch Began(Vector2 screen) const {
        Touch t;
        t.position = screen;
        t.phase = TouchPhase::Began;
        return t;
    }
    Collectible* MakeCollectible(Vector3 at) {
        GameObject* go = GameObject::Create("Collectible");
        go->SetTag("Collectible");
        go->SetLayer(kTouchLayer);
        go->transform()->SetPosition(at);
        // The radius leaves room for a touch off the centre: the test taps (14.2, 2.1) for an
        // object at (14, 2), about 0.22 away and well inside 0.7.
        go->AddComponent<CircleCollider>()->SetRadius(0.7f);
        auto* c = go->AddComponent<Collectible>();
        c->type = InventoryItemType::PowerUpDynamite;
        return c;
    }
};

// A point at x 1.2 is moved out to 3.5 with its height kept, and one at 12 stays; z is that of the
// aim in both cases, whatever the touch had.
TEST_F(PlayerInputTest, AimPointLeftOfTheWallFaceIsMovedOut) {
    PlayerController* player = MakePlayer();
    const float z = player->playerAim->transform()->position().z;
    EXPECT_EQ(player->AimPointFor(Vector3(1.2f, 4.0f, 0)), Vector3(3.5f, 4.0f, z));
    EXPECT_EQ(player->AimPointFor(Vector3(12.0f, 4.0f, 0)), Vector3(12.0f, 4.0f, z));
    // Through a real touch: the arrow flies toward (3.5, 4), give or take the touch's 1/64-unit cell.
    auto* bow = static_cast<WeaponBow*>(player->CurrentWeapon());
    const float want = bow->AimAngle(Vector3(3.5f, 4.0f, z));
    ScriptedPointer::Tap(ScreenOf(Vector3(1.2f, 4.0f, 0)));
    Frames(1);
    ASSERT_EQ(FlyingArrows().size(), 1u);
    EXPECT_NEAR(math::AngleZ(FlyingArrows()[0]->transform()->rotation()), want, 0.2f);
}

// Touches are taken in order, and one over the interface ends the frame's handling. Button first
// means the field touch is not reached; field first means its arrow is already away when the
// button stops the rest.
TEST_F(PlayerInputTest, TouchOverTheInterfaceStopsTheFrameOnlyWhenItComesFirst) {
    PlayerController* player = MakePlayer();
    MakeButton();
    Frames(1);
    const Vector2 button(150, 150), field = ScreenOf(Vector3(20, 5, 0));
    const Touch buttonFirst[] = {Began(button), Began(field)};
    player->HandleTouches(buttonFirst);
    EXPECT_TRUE(FlyingArrows().empty());
    const Touch fieldFirst[] = {Began(field), Began(button)};
    player->HandleTouches(fieldFirst);
    EXPECT_EQ(FlyingArrows().size(), 1u);
    // A touch that did not begin this frame is passed over.
    Touch held = Began(field);
    held.phase = TouchPhase::Stationary;
    // Gives the weapon a bullet again, so an empty weapon cannot be the reason that no second
    // arrow appears.
    player->CurrentWeapon()->BaseWeaponStats.numberOfBullets = 1;
    const Touch onlyHeld[] = {held};
    player->HandleTouches(onlyHeld);
    EXPECT_EQ(FlyingArrows().size(), 1u);
}

TEST_F(PlayerInputTest, TouchOnACollectibleTakesItWithoutShooting) {
    PlayerController* player = MakePlayer();
    Collectible* c = MakeCollectible(Vector3(14, 2, 0));
    // The Ref turns empty once the object is destroyed, which is how the test sees the pick-up;
    // the raw pointer c must not be used after that.
    Ref<GameObject> object = c->gameObject();
    Frames(1);
    // Without this the absence of an arrow would prove nothing, as the weapon might not have been
    // ready anyway.
    ASSERT_TRUE(player->CurrentWeapon()->CanShoot());
    const Quaternion before = player->playerAim->transform()->rotation();
    ScriptedPointer::Tap(ScreenOf(Vector3(14.2f, 2.1f, 0)));
    Frames(2);
    EXPECT_FALSE(object) << "collected";
    EXPECT_TRUE(FlyingArrows().empty());
    EXPECT_TRUE(player->CurrentWeapon()->CanShoot());
    EXPECT_EQ(Played(SfxType::Collect), 1);
    EXPECT_EQ(player->playerAim->transform()->rotation(), before);
}

TEST_F(PlayerInputTest, AimKeepsItsRotationUntilTheFirstShotThenTurnsTowardIt) {
    PlayerController* player = MakePlayer();
    Transform* aim = player->playerAim->transform();
    aim->SetLocalEulerAngles(Vector3(0, 0, 10));
    const Quaternion authored = aim->rotation();
    Frames(30);
    EXPECT_EQ(aim->rotation(), authored);
    const Vector3 target(20, 14, 0);
    ScriptedPointer::Tap(ScreenOf(target));
    Frames(30);
    const Vector3 forward = aim->rotation() * Vector3(0, 0, 1);
    const Vector3 want = glm::normalize(target - aim->position());
    // A dot product of two unit vectors above 0.9999 means the aim's z axis is within about 0.8
    // degrees of the target.
    EXPECT_GT(glm::dot(forward, want), 0.9999f);
}

TEST_F(PlayerInputTest, NoTouchIsHeardOutsideTheRunningBattle) {
    PlayerController* player = MakePlayer();
    GameManager::onGameEvent.Invoke(GameEventType::OnPause);
    ScriptedPointer::Tap(ScreenOf(Vector3(20, 5, 0)));
    Frames(2);
    EXPECT_TRUE(FlyingArrows().empty());
    // The battle is resumed before it is won, so the second tap goes unheard because of the win
    // and not because of the pause.
    GameManager::onGameEvent.Invoke(GameEventType::OnResume);
    GameManager::onGameEvent.Invoke(GameEventType::OnGameWin);
    EXPECT_FALSE(player->CurrentWeapon()->IsCurrentlyActive);
    for (const auto& w : player->playerWeapons)
        EXPECT_FALSE(w->gameObject()->activeSelf());
    ScriptedPointer::Tap(ScreenOf(Vector3(20, 5, 0)));
    Frames(2);
    EXPECT_TRUE(FlyingArrows().empty());
}
