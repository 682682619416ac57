// Anchor layout, canvas scaling, conversions, fills and scroll views.
#include "UITestScene.h"

#include "engine/render/Camera.h"
#include "engine/ui/ScrollView.h"

using namespace engine;
using uitest::UIScene;

using LayoutTest = UIScene;

// An element's size is its share of the parent between the two anchors plus sizeDelta, and its
// pivot lands on the anchor point shifted by anchoredPosition. In the fourth row the anchors span
// the whole 800x500 panel, so a sizeDelta of -40 leaves 760x460 centred on it: 580..1340 x
// 310..770. With y pointing up, the last row's pivot at y = 1 hangs the 80 px strip down from 790
// to 710.
TEST_F(LayoutTest, AnchorsPivotAndSizeTable) {
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect expected; // in canvas pixels; the parent panel spans 560..1360 x 290..790
    } cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {{910, 515}, {1010, 565}}},
        {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {{570, 310}, {670, 360}}},
        {{1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}, {{1250, 730}, {1350, 780}}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0}, {{580, 310}, {1340, 770}}},
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, 80}, {0, 0}, {{560, 710}, {1360, 790}}}, // a header strip along the
                                                                                 // top
    };
    for (const Case& c : cases) {
        RectTransform* rt = RectTransform::Create("Item", panel->transform());
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->sizeDelta = c.sizeDelta;
        rt->anchoredPosition = c.anchoredPosition;
        const Rect r = rt->canvasRect();
        EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-3f);
        EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-3f);
        EXPECT_NEAR(r.max.x, c.expected.max.x, 1e-3f);
        EXPECT_NEAR(r.max.y, c.expected.max.y, 1e-3f);
    }
}

// Stretch takes the left and bottom insets first, then the right and top ones: 560 + 10 = 570 and
// 290 + 20 = 310, then 1360 - 30 = 1330 and 790 - 40 = 750. The pivot in the lower left corner
// makes that corner the fixed point of the scaling below, so the 760 px width halves to 380 while
// min.x stays at 570.
TEST_F(LayoutTest, StretchWithInsetsAndTransformScaleAroundThePivot) {
    RectTransform* rt = RectTransform::Create("Inset", panel->transform());
    rt->pivot = {0, 0};
    rt->Stretch({10, 20}, {30, 40});
    Rect r = rt->canvasRect();
    EXPECT_NEAR(r.min.x, 570, 1e-3f);
    EXPECT_NEAR(r.min.y, 310, 1e-3f);
    EXPECT_NEAR(r.max.x, 1330, 1e-3f);
    EXPECT_NEAR(r.max.y, 750, 1e-3f);
    rt->transform()->SetLocalScale({0.5f, 0.5f, 1});
    r = rt->canvasRect();
    EXPECT_NEAR(r.min.x, 570, 1e-3f) << "the pivot stays put";
    EXPECT_NEAR(r.max.x, 570 + 380, 1e-3f);
}

// The canvas keeps its 1920x1080 layout on a half-size screen and only the scale factor changes.
// Pointer positions are in screen pixels, so the button's centre at canvas (960, 540) is tapped at
// (480, 270), and its 300 px width measures 150 on screen.
TEST_F(LayoutTest, CanvasScalesToOtherScreens) {
    Input::SetScreenSize({960, 540});
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    EXPECT_EQ(canvas->size(), Vector2(1920, 1080));
    EXPECT_TRUE(UI::IsPointerOverUI({480, 270}));
    Tap({480, 270});
    EXPECT_EQ(clicks, 1);
    const Rect s = button->GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(s.width(), 150.0f, 1e-3f);
    // The screen size is set through Input's static interface, not on this scene's canvas, so the
    // test puts the usual size back itself.
    Input::SetScreenSize({1920, 1080});
}

// The height stays 1080 and the width follows the display's aspect ratio, held between 1440 (4:3)
// and 2520 (21:9) and rounded to whole pixels: 915x412 gives 1080 * 915 / 412 = 2398.5, hence
// 2399. A square display is clamped up to 1440, and a display with a zero side falls back to
// 1920x1080.
TEST_F(LayoutTest, TheScreenTakesTheDisplaysShapeWithin4To3And21To9) {
    const struct {
        Vector2 display, screen;
    } cases[] = {
        {{1920, 1080}, {1920, 1080}}, {{2340, 1080}, {2340, 1080}}, {{915, 412}, {2399, 1080}},
        {{2520, 1080}, {2520, 1080}}, {{1024, 768}, {1440, 1080}},  {{3840, 1080}, {2520, 1080}},
        {{1000, 1000}, {1440, 1080}}, {{0, 1080}, {1920, 1080}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Screen::SizeFor(c.display.x, c.display.y), c.screen) << c.display.x << "x" << c.display.y;
    Screen::FitDisplay(2340, 1080);
    // With expand the canvas never gets smaller than 1920x1080 on either axis. The 1024x768
    // display below gives a 1440x1080 screen, whose tighter axis scales by 1440 / 1920 = 0.75, so
    // the canvas becomes 1920 wide and 1080 / 0.75 = 1440 tall.
    canvas->expand = true;
    EXPECT_EQ(canvas->size(), Vector2(2340, 1080)) << "a wide screen gains width";
    Screen::FitDisplay(1024, 768);
    EXPECT_EQ(canvas->size(), Vector2(1920, 1440)) << "a narrow one gains height";
    Screen::Reset();
}

TEST_F(LayoutTest, ChildrenOfASafeAreaKeepOutOfTheDisplaysCutOuts) {
    Screen::FitDisplay(2340, 1080);
    // Matching the height alone gives a scale of 1 on this 2340x1080 screen, so the canvas sizes
    // below can be read as screen pixels.
    canvas->matchWidthOrHeight = 1.0f;
    RectTransform* root = RectTransform::Create("Root", canvasObject->transform());
    root->Stretch();
    root->safeAreaForChildren = true;
    Button* corner = MakeButton("Corner", root->transform(), {0, 0}, {120, 120});
    RectTransform* rt = corner->GetComponent<RectTransform>();
    rt->Place({0, 1}, {60, -60}, {120, 120}); // top-left corner
    EXPECT_EQ(rt->screenRect().min, Vector2(0, 960));
    // A cut-out along the left (5 % of the width) and a rounded top (2 % of the height).
    Screen::SetSafeAreaInsets({0.05f, 0.0f, 0.02f, 0.0f});
    const Rect moved = rt->screenRect();
    // Insets are fractions of the screen: 0.05 * 2340 = 117 from the left and 0.02 * 1080 = 21.6
    // from the top. The button anchored in the corner moves by both without any change to its own
    // anchors or offset.
    EXPECT_NEAR(moved.min.x, 117.0f, 1e-3f);
    EXPECT_NEAR(moved.max.y, 1080.0f - 21.6f, 1e-3f);
    // This point was on the button while it spanned 0..120 across. It now starts at x = 117, and
    // since 1020 is still within its height of 938.4..1058.4, the sideways shift alone makes the
    // tap miss.
    Tap({60, 1020});
    EXPECT_EQ(clicks, 0) << "under the cut-out nothing is pressed";
    Tap(moved.center());
    EXPECT_EQ(clicks, 1) << "the touch follows the drawn place";
    // On a display wider than 21:9 the bars beside the picture already cover the cut-out.
    Screen::FitDisplay(3200, 1080);
    // The 3200 px display shows a 2520 px picture with (3200 - 2520) / 2 = 340 px bars. The
    // cut-out takes 0.05 * 3200 = 160 px, less than a bar, so no inset remains inside the picture.
    EXPECT_NEAR(Screen::safeAreaInsets().left, 0.0f, 1e-3f);
    Screen::Reset();
}

TEST_F(LayoutTest, WorldAndCanvasPointsRoundTripThroughTheMainCamera) {
    Vector2 p;
    EXPECT_FALSE(UI::WorldToCanvasPoint(canvas, {0, 0, 0}, p)) << "no camera yet";
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->transform()->SetPosition({15, 8, -10});
    // An orthographic size of 9 shows 18 units over 1080 px, or 60 px per unit, and 32 units
    // across. Centred on (15, 8), the view's lower left corner is at (-1, -1), which is where the
    // + 1 in the expected values comes from: the point lands at (216, 270).
    camObject->AddComponent<Camera>()->orthographicSize = 9.0f;
    ASSERT_TRUE(UI::WorldToCanvasPoint(canvas, {2.6f, 3.5f, 0}, p));
    EXPECT_NEAR(p.x, (2.6f + 1) * 60, 1e-2f);
    EXPECT_NEAR(p.y, (3.5f + 1) * 60, 1e-2f);
    Vector3 w;
    ASSERT_TRUE(UI::CanvasToWorldPoint(canvas, p, w));
    EXPECT_NEAR(w.x, 2.6f, 1e-3f);
    EXPECT_NEAR(w.y, 3.5f, 1e-3f);
    EXPECT_NEAR(w.z, 0.0f, 1e-4f);
    // A label pinned over a world point lands there whatever its parent.
    RectTransform* tag = RectTransform::Create("Tag", panel->transform());
    // The anchor sits in the panel's lower right corner at (1360, 290), far from p, so
    // SetCanvasPosition has to turn the canvas point into an offset from that anchor.
    tag->anchorMin = tag->anchorMax = {1, 0};
    tag->SetCanvasPosition(p);
    EXPECT_NEAR(tag->canvasRect().center().x, p.x, 1e-2f);
    EXPECT_NEAR(tag->canvasRect().center().y, p.y, 1e-2f);
    Vector2 local;
    ASSERT_TRUE(tag->ScreenToLocalPoint(p + Vector2(5, -3), local));
    EXPECT_NEAR(local.x, 5.0f, 1e-3f);
    EXPECT_NEAR(local.y, -3.0f, 1e-3f);
}

namespace {
// Adds up the areas of the triangles BuildGeometry emits, each as half the absolute cross product
// of two edges, so winding order does not matter. Overlapping triangles would count twice, and an
// empty mesh gives 0, as the row with a fill amount of 0 expects.
float FilledArea(Image& img, Rect rect) {
    std::vector<MeshVertex> v;
    std::vector<std::uint32_t> idx;
    img.BuildGeometry(rect, v, idx);
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}
} // namespace

TEST_F(LayoutTest, FillAmountsTable) {
    struct Case {
        ImageShape shape;
        FillMethod method;
        int origin;
        float amount;
        float fraction;
    } cases[] = {
        {ImageShape::Rect, FillMethod::Horizontal, 0, 0.3f, 0.3f},
        {ImageShape::Rect, FillMethod::Horizontal, 1, 0.3f, 0.3f},
        {ImageShape::Rect, FillMethod::Vertical, 0, 0.8f, 0.8f},
        {ImageShape::Rect, FillMethod::Radial360, 0, 0.25f, 0.25f},
        {ImageShape::Rect, FillMethod::Radial360, 0, 0.5f, 0.5f},
        {ImageShape::Rect, FillMethod::Radial360, 2, 0.75f, 0.75f},
        {ImageShape::Rect, FillMethod::Radial360, 0, 0.125f, 0.125f},
        {ImageShape::Circle, FillMethod::Radial360, 1, 0.6f, 0.6f},
        {ImageShape::Rect, FillMethod::Horizontal, 0, 0.0f, 0.0f},
        {ImageShape::Rect, FillMethod::Horizontal, 0, 1.5f, 1.0f},
    };
    const Rect square{{-50, -50}, {50, 50}};
    for (const Case& c : cases) {
        Image& img = *panel->gameObject()->AddComponent<Image>();
        img.shape = c.shape;
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillAmount = 1.0f;
        // Each partial fill is compared with the same image's own full mesh, not with a computed
        // area, because a circle built from triangles covers slightly less than the true circle.
        // The 1.5 row expects 1.0: amounts above one are clamped.
        const float full = FilledArea(img, square);
        img.fillAmount = c.amount;
        EXPECT_NEAR(FilledArea(img, square) / full, c.fraction, 2e-3f)
            << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount;
        Destroy(&img);
    }
    // Which quarter a radial fill covers: clockwise from the top is the upper right.
    Image& img = *panel->gameObject()->AddComponent<Image>();
    img.fillMethod = FillMethod::Radial360;
    img.fillAmount = 0.25f;
    std::vector<MeshVertex> v;
    std::vector<std::uint32_t> idx;
    img.BuildGeometry(square, v, idx);
    // Only vertices that a triangle uses are checked, through the index list. The small tolerance
    // allows for those lying on the axes through the centre.
    for (std::uint32_t i : idx) {
        EXPECT_GE(v[i].position.x, -1e-3f);
        EXPECT_GE(v[i].position.y, -1e-3f);
    }
}

TEST_F(LayoutTest, ScrollViewDragsContentClipsItAndCancelsTheClick) {
    RectTransform* viewport = RectTransform::Create("List", panel->transform());
    viewport->Place({0.5f, 0.5f}, {0, 0}, {400, 300}); // 760..1160 x 390..690
    // A fully clear image still takes hits, so a press on an empty part of the list reaches the
    // viewport and not the panel behind it.
    viewport->gameObject()->AddComponent<Image>()->color = Color::Clear();
    auto* scroll = viewport->gameObject()->AddComponent<ScrollView>();
    // Without inertia the content stays exactly where the drag left it, which the exact offsets
    // below rely on.
    scroll->inertia = false;
    RectTransform* content = RectTransform::Create("Content", viewport->transform());
    // The content hangs from the viewport's top edge at full width. An anchoredPosition.y of 0
    // shows its top, and larger values move it up to reveal lower rows, as far as 900 - 300 = 600.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 900};
    scroll->content = content;
    int rowClicks = 0;
    Button* lowRow = MakeButton("Row", content->transform(), {0, -700}, {380, 100}); // starts hidden below
    lowRow->AddOnClick([&] { ++rowClicks; });
    RectTransform* rowRect = lowRow->GetComponent<RectTransform>();
    // Measured from the content's top at 690, the row's centre starts at 690 - 700 = -10, below
    // the view. The last scroll of 600 brings it to 590, inside 390..690, where the final tap can
    // reach it.
    rowRect->anchorMin = rowRect->anchorMax = {0.5f, 1};

    const Vector2 rowScreen = rowRect->screenRect().center();
    EXPECT_LT(rowScreen.y, 390.0f);
    UIRaycastHit hit;
    // Hitting something else here would be fine; only the row itself must not be returned.
    ASSERT_FALSE(UI::Raycast(rowScreen, hit) && hit.button == lowRow) << "clipped away outside the viewport";

    // Drag up by 400 px: the content follows, clamped so it still covers the view.
    ScriptedPointer::Press({960, 450});
    engine.RunFrames(1);
    for (int i = 1; i <= 8; ++i) {
        // Eight steps of 50 px carry the pointer to 850, past the viewport's top at 690. The
        // content must still follow the full 400 px, so the drag stays with the list after the
        // pointer leaves it.
        ScriptedPointer::Move({960, 450.0f + 50.0f * static_cast<float>(i)});
        engine.RunFrames(1);
    }
    ScriptedPointer::Release({960, 850});
    engine.RunFrames(2);
    EXPECT_NEAR(content->anchoredPosition.y, 400.0f, 1e-3f);
    EXPECT_EQ(clicks + rowClicks, 0) << "a drag is not a click";
    ScriptedPointer::Press({960, 450});
    engine.RunFrames(1);
    // Another 600 px on top of the 400 already scrolled would reach 1000, so this move has to run
    // into the limit.
    ScriptedPointer::Move({960, 1050});
    engine.RunFrames(1);
    ScriptedPointer::Release({960, 1050});
    engine.RunFrames(2);
    EXPECT_NEAR(content->anchoredPosition.y, 600.0f, 1e-3f) << "900 tall in a 300 view scrolls at most 600";

    const Vector2 nowVisible = rowRect->screenRect().center();
    EXPECT_GT(nowVisible.y, 390.0f);
    Tap(nowVisible);
    EXPECT_EQ(rowClicks, 1);
}

// Inertia is left at its default here. The drag itself moves the content 4 * 30 = 120 px, so
// whatever lies beyond that comes from the glide.
TEST_F(LayoutTest, FlickedScrollGlidesSlowsAndStopsAtTheEdge) {
    RectTransform* viewport = RectTransform::Create("List", panel->transform());
    viewport->Place({0.5f, 0.5f}, {0, 0}, {400, 300});
    viewport->gameObject()->AddComponent<Image>()->color = Color::Clear();
    auto* scroll = viewport->gameObject()->AddComponent<ScrollView>();
    RectTransform* content = RectTransform::Create("Content", viewport->transform());
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 3000};
    scroll->content = content;

    ScriptedPointer::Press({960, 450});
    engine.RunFrames(1);
    for (int i = 1; i <= 4; ++i) {
        ScriptedPointer::Move({960, 450.0f + 30.0f * static_cast<float>(i)});
        engine.RunFrames(1);
    }
    ScriptedPointer::Release({960, 570});
    engine.RunFrames(1);
    const float released = content->anchoredPosition.y;
    EXPECT_GT(released, 120.0f) << "the glide starts in the frame of the release";
    engine.RunFrames(10);
    const float glided = content->anchoredPosition.y;
    EXPECT_GT(glided, released + 100.0f) << "30 px a frame is 1800 px/s";
    engine.RunFrames(10);
    // Both spans are ten frames long, so a shorter second distance means a lower speed.
    EXPECT_LT(content->anchoredPosition.y - glided, glided - released) << "and it slows down";
    // Ten seconds at 60 frames a second is ample for the glide to end. The checks accept a stop by
    // slowing down or at the edge, 3000 - 300 = 2700, but neither an overshoot nor a velocity left
    // over.
    engine.RunFrames(600);
    EXPECT_LE(content->anchoredPosition.y, 2700.0f + 1e-3f);
    EXPECT_LT(glm::length(scroll->velocity()), 1.0f);
}
