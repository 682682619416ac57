// Pointer input reaching buttons: clicks, canvas groups, pressed looks, stacking and hit testing.
#include "UITestScene.h"

using namespace engine;
using uitest::UIScene;

using ButtonTest = UIScene;

// The button is 300 px wide around (960, 540), so it spans x from 810 to 1110. The second tap
// lands at (1100, 490), 10 px inside the right edge.
TEST_F(ButtonTest, ScriptedTapClicksOnce) {
    Tap({960, 540});
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 1);
    Tap({960 + 140, 540 - 50}); // near a corner, still on the button
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, DisabledCanvasGroupStopsTheClick) {
    // The two group flags act separately. With interactable off the buttons go dead but the group
    // still catches the pointer; only clearing blocksRaycasts lets a point fall through to the
    // field.
    group->interactable = false;
    Tap({960, 540});
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_TRUE(UI::IsPointerOverUI({960, 540})) << "a locked group still covers the field";
    group->blocksRaycasts = false;
    EXPECT_FALSE(UI::IsPointerOverUI({960, 540}));
    group->interactable = true;
    group->blocksRaycasts = true;
    Tap({960, 540});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, GroupLockedWhileHeldCancelsTheClick) {
    ScriptedPointer::Press({960, 540});
    engine.RunFrames(2);
    EXPECT_EQ(downs, 1);
    // The press has already counted by the time the group locks, so the release must look at the
    // group again instead of relying on what the press found.
    group->interactable = false;
    ScriptedPointer::Release({960, 540});
    engine.RunFrames(2);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, PointerOverUiTable) {
    struct Case {
        Vector2 p;
        bool over;
    } cases[] = {
        {{960, 540}, true},   // the button
        {{1109, 540}, true},  // its right edge
        {{1200, 540}, true},  // beside the button, on the panel
        {{1361, 540}, false}, // beside the panel
        {{100, 100}, false},  // the battlefield
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI::IsPointerOverUI(c.p), c.over) << c.p.x << "," << c.p.y;
    // Without the panel behind, beside the button is the field.
    panelImage->raycastTarget = false;
    // The button still answers raycasts once the panel does not, because raycastTarget affects
    // only the graphic it is set on. Deactivating the canvas object removes everything under it.
    EXPECT_TRUE(UI::IsPointerOverUI({960, 540}));
    EXPECT_FALSE(UI::IsPointerOverUI({1200, 540}));
    canvasObject->SetActive(false);
    EXPECT_FALSE(UI::IsPointerOverUI({960, 540}));
}

TEST_F(ButtonTest, ReleaseAwayFromTheButtonDoesNotClick) {
    ScriptedPointer::Press({960, 540});
    engine.RunFrames(2);
    EXPECT_TRUE(button->isPressed());
    // x = 1300 is 190 px past the button's right edge but still over the panel, which ends at
    // 1360. Leaving the button is enough to lose the click, even when the pointer stays on UI.
    ScriptedPointer::Move({1300, 540});
    engine.RunFrames(1);
    EXPECT_FALSE(button->isPressed()) << "the pressed look follows the pointer";
    ScriptedPointer::Release({1300, 540});
    engine.RunFrames(2);
    EXPECT_EQ(clicks, 0);
    // Sliding off and back on before letting go still clicks.
    ScriptedPointer::Press({960, 540});
    engine.RunFrames(1);
    ScriptedPointer::Move({1300, 540});
    engine.RunFrames(1);
    ScriptedPointer::Move({970, 545});
    engine.RunFrames(1);
    EXPECT_TRUE(button->isPressed());
    ScriptedPointer::Release({970, 545});
    engine.RunFrames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PressedLookDoesNotShrinkTheTarget) {
    // 300 px wide drawn at 0.92 while held is 276 px: a press 145 px off centre must still click.
    ScriptedPointer::Press({960 + 145, 540});
    engine.RunFrames(2);
    EXPECT_TRUE(button->isPressed());
    // Half of 276 is 138, so a point 145 px off centre lies outside the drawn shape. The raycast
    // must test the unshrunk rect, whose half width is 150, or the button would slip from under
    // the pointer as soon as it was pressed.
    UIRaycastHit hit;
    ASSERT_TRUE(UI::Raycast({960 + 145, 540}, hit));
    EXPECT_EQ(hit.button, button);
    ScriptedPointer::Release({960 + 145, 540});
    engine.RunFrames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPressed());
}

TEST_F(ButtonTest, TopmostElementTakesThePress) {
    int topClicks = 0;
    // The new button spans x from 910 to 1210 and overlaps the first one between 910 and 1110. The
    // tap at 1050 hits both rects, while the tap at 850 hits only the first.
    Button* top = MakeButton("Top", panel->transform(), {100, 0}, {300, 120}); // later sibling: drawn over
    top->AddOnClick([&] { ++topClicks; });
    Tap({1050, 540});
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(clicks, 1) << "MakeButton's own counter saw the top button";
    Tap({850, 540});
    EXPECT_EQ(topClicks, 1);

    // A higher canvas covers both.
    GameObject* overlayObject = GameObject::Create("Overlay");
    overlayObject->AddComponent<Canvas>()->sortingOrder = 10;
    RectTransform* blocker = RectTransform::Create("Blocker", overlayObject->transform());
    blocker->Stretch();
    blocker->gameObject()->AddComponent<Image>()->color = Color::Clear();
    // Buttons made by MakeButton share the clicks counter, so the earlier taps have already raised
    // it. Comparing with a snapshot isolates the tap under the overlay, whose fully clear image
    // still blocks the pointer.
    const int before = clicks;
    Tap({850, 540});
    EXPECT_EQ(clicks, before);
}

TEST_F(ButtonTest, NonInteractableButtonNeitherPressesNorPassesThePressOn) {
    button->interactable = false;
    Tap({960, 540});
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(clicks, 0);
    UIRaycastHit hit;
    ASSERT_TRUE(UI::Raycast({960, 540}, hit));
    EXPECT_EQ(hit.button, button) << "the caption's press belongs to its button";
}

TEST_F(ButtonTest, ButtonScaledToNothingIsNotThere) {
    // With no area left to hit, the ray goes on to the panel image behind the button.
    button->transform()->SetLocalScale({0, 0, 1});
    UIRaycastHit hit;
    ASSERT_TRUE(UI::Raycast({960, 540}, hit));
    EXPECT_EQ(hit.graphic, panelImage);
    // The scale is restored first so that only the inactive object can be what stops the next tap.
    button->transform()->SetLocalScale({1, 1, 1});
    button->gameObject()->SetActive(false);
    Tap({960, 540});
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, DestroyedWhileHeldIsForgotten) {
    ScriptedPointer::Press({960, 540});
    engine.RunFrames(2);
    // The held button goes away between press and release. The release must then cope with a press
    // target that no longer exists, and the test itself does not touch the button pointer again.
    Destroy(button->gameObject());
    engine.RunFrames(1);
    ScriptedPointer::Release({960, 540});
    engine.RunFrames(2);
    EXPECT_EQ(clicks, 0);
}
