// Count-up labels, fill bars, the swipe detector, sub-panels and the result and menu texts.
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/core/VibrationDevice.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/ui/PanelLevelWin.h"
#include "game/ui/PanelMenu.h"
#include "game/ui/SubPanel.h"
#include "game/ui/SwipeDetector.h"
#include "game/ui/UiBarImage.h"
#include "game/ui/UiNumericText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace engine;
using Veltrano::CrossPlatformVibration;
using Veltrano::VibrationIntensity;

namespace {
// The recording device keeps pulse lengths, not intensities, so expectations are translated into
// lengths first. Two intensities can be told apart only while their lengths differ.
long Pulse(VibrationIntensity v) { return CrossPlatformVibration::PulseLength(v); }

// Supplies nothing but an id, so that the tests exercise the showing and hiding of SubPanel
// itself.
struct TestSubPanel : SubPanel {
    std::string SubPanelId() const override { return "Hero"; }
};
} // namespace

// Gives each test its own engine and a vibration device that records pulses. Input, the installed
// device and the swipe detector's instance are static state that would outlive a test, so the
// destructor clears them.
class UiWidgetTest : public ::testing::Test {
  protected:
    UiWidgetTest() {
        engine.AddSystem<InputSystem>(false);
        engine.AddSystem<AnimationSystem>();
        Input::Reset();
        auto device = std::make_unique<Veltrano::RecordingVibrationDevice>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty. The
        // device belongs to VibrationDevice from then on, and the fixture only looks at it.
        vibration = device.get();
        Veltrano::VibrationDevice::Install(std::move(device));
        CrossPlatformVibration::ResetForTests();
    }
    // The body runs before the members are destroyed, so the static state is reset while the
    // engine still exists.
    ~UiWidgetTest() override {
        Input::Reset();
        Veltrano::VibrationDevice::Install(nullptr);
        SwipeDetector::ResetInstance();
    }
    UiNumericText* MakeNumber(const std::string& prefix = "", const std::string& postfix = "") {
        GameObject* go = GameObject::Create("Number");
        // The number writes its text into a Label, so the object gets one before the number is
        // added.
        go->AddComponent<Label>();
        auto* number = go->AddComponent<UiNumericText>();
        number->prefix = prefix;
        number->postfix = postfix;
        return number;
    }
    int Count(VibrationIntensity v) const {
        return static_cast<int>(std::count(vibration->pulses.begin(), vibration->pulses.end(), Pulse(v)));
    }

    Engine engine;
    Veltrano::RecordingVibrationDevice* vibration = nullptr;
};

TEST_F(UiWidgetTest, SetAtOnceShowsTheValueWithoutVibrating) {
    UiNumericText* number = MakeNumber("x", " COINS");
    number->Set(42, 0.0f);
    EXPECT_EQ(number->label()->text, "x42 COINS");
    EXPECT_EQ(number->value(), 42);
    // A few frames more, so that a pulse sent late, after Set has returned, would be caught too.
    engine.RunFrames(5);
    EXPECT_TRUE(vibration->pulses.empty());
}

TEST_F(UiWidgetTest, CountsUpAndDownThroughTruncatedValuesWithATickPerStep) {
    // Truncation toward zero: counting up reaches the target only at the end, counting down shows it early.
    struct Case {
        int from, to;
        std::set<std::string> between;
        bool targetEarly;
        int maxSelections;
    };
    // Going 0 to 3 the running value passes 0.5, 1.5 and 2.5, shown as 0, 1 and 2, so the text
    // changes twice before the end. Going 3 to 0 it passes 2.5, 1.5 and 0.5, shown as 2, 1 and 0:
    // three changes, with the target on screen while the count still runs.
    for (const Case& c : {Case{0, 3, {"1", "2"}, false, 2}, Case{3, 0, {"2", "1"}, true, 3}}) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        // Both cases share one device, so pulses from the first would otherwise be counted in the
        // second.
        vibration->pulses.clear();
        UiNumericText* number = MakeNumber();
        number->Set(c.from, 0.0f);
        number->Set(c.to, 0.7f);
        std::set<std::string> seen;
        for (int i = 0; i < 41; ++i) { // 0.68 s: still counting
            engine.Tick(1.0f / 60.0f);
            seen.insert(number->label()->text);
        }
        for (const std::string& v : c.between)
            EXPECT_TRUE(seen.count(v)) << v;
        // Checks both directions: the target must have been seen early when counting down and must
        // not have been when counting up.
        EXPECT_EQ(seen.count(std::to_string(c.to)) > 0, c.targetEarly);
        EXPECT_EQ(Count(VibrationIntensity::Light), 0) << "still counting";
        // 46 frames in all, about 0.77 s, which takes the count past its 0.7 s.
        engine.RunFrames(5);
        EXPECT_EQ(number->label()->text, std::to_string(c.to));
        EXPECT_LE(Count(VibrationIntensity::Selection), c.maxSelections);
        EXPECT_GE(Count(VibrationIntensity::Selection), 1);
        EXPECT_EQ(Count(VibrationIntensity::Light), 1);
        // The light pulse closes the count, so no selection tick may follow it.
        EXPECT_EQ(vibration->pulses.back(), Pulse(VibrationIntensity::Light));
    }
}

TEST_F(UiWidgetTest, ANewCountCarriesOnFromTheValueOnScreen) {
    UiNumericText* number = MakeNumber();
    number->haptic = false;
    number->Set(100, 0.5f);
    engine.RunFrames(15); // half way
    const int shown = number->value();
    // A wide band around the middle, so the test does not depend on the exact curve of the count.
    EXPECT_GT(shown, 20);
    EXPECT_LT(shown, 80);
    number->Set(110, 0.5f);
    engine.Tick(1.0f / 60.0f);
    // One frame is a thirtieth of the 0.5 s. A steady count started again from 0 would show about
    // 3 here, far below the value already on screen.
    EXPECT_GE(number->value(), shown) << "no jump back to the old start";
    engine.RunSeconds(0.6f);
    EXPECT_EQ(number->label()->text, "110");
    EXPECT_TRUE(vibration->pulses.empty());
}

TEST_F(UiWidgetTest, CountWaitsOnGameTime) {
    UiNumericText* number = MakeNumber();
    number->Set(10, 0.5f);
    Time::SetTimeScale(0.0f);
    // Twice the length of the count, so one running on unscaled time would have reached 10 by now.
    engine.RunSeconds(1.0f);
    EXPECT_EQ(number->value(), 0);
    Time::SetTimeScale(1.0f);
    engine.RunSeconds(0.6f);
    EXPECT_EQ(number->value(), 10);
}

TEST_F(UiWidgetTest, BarFillsToItsTargetAndPulsesOnlyPastTheHapticDistance) {
    GameObject* go = GameObject::Create("Bar");
    auto* bar = go->AddComponent<UiBarImage>();
    bar->bar = go->AddComponent<Image>();
    bar->Set(0.4f, 0.0f);
    EXPECT_FLOAT_EQ(bar->bar->fillAmount, 0.4f);
    EXPECT_TRUE(vibration->pulses.empty());
    bar->Set(0.41f, 0.5f); // smaller than the haptic distance: only the closing pulse
    engine.RunSeconds(0.6f);
    EXPECT_FLOAT_EQ(bar->bar->fillAmount, 0.41f);
    EXPECT_EQ(Count(VibrationIntensity::Selection), 0);
    // The closing pulse comes even when the bar moved too little for ticks, and the first Set,
    // with no duration, added none.
    EXPECT_EQ(Count(VibrationIntensity::Light), 1);
    bar->Set(1.0f, 0.5f);
    engine.RunSeconds(0.6f);
    EXPECT_FLOAT_EQ(bar->bar->fillAmount, 1.0f);
    EXPECT_GT(Count(VibrationIntensity::Selection), 5);
}

TEST_F(UiWidgetTest, OneSwipePerPressFromSixtyFivePixels) {
    auto* detector = GameObject::Create("Swipe")->AddComponent<SwipeDetector>();
    std::vector<Vector2> swipes;
    Subscription sub = detector->RegiesterSwipeListener([&](Vector2 d) { swipes.push_back(d); }, true);
    const Vector2 start(800, 500);
    // Press and move are fed in separate frames, so the detector sees the pointer at its start
    // before it sees it moved. The pointer stays down until release is called.
    auto drag = [&](float dx, float dy) {
        Input::FeedPointerDown(0, start);
        engine.Tick(1.0f / 60.0f);
        Input::FeedPointerMove(start + Vector2(dx, dy));
        engine.Tick(1.0f / 60.0f);
    };
    auto release = [&] {
        // Lifts the pointer where it already is, so the release adds no movement of its own.
        Input::FeedPointerUp(0, Input::mousePosition());
        engine.Tick(1.0f / 60.0f);
    };
    drag(64.0f, 0.0f);
    release();
    EXPECT_TRUE(swipes.empty());

    // The length is the square root of 39² + 52² = 4225, which is 65, though neither axis gets
    // there alone. Listeners receive the direction at unit length, so x is -39 / 65 = -0.6.
    drag(-39.0f, 52.0f); // 65 px
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_NEAR(glm::length(swipes[0]), 1.0f, 1e-5f);
    EXPECT_NEAR(swipes[0].x, -0.6f, 1e-5f);
    Input::FeedPointerMove(start + Vector2(-300.0f, 0.0f)); // held and dragged further
    engine.RunFrames(3);
    EXPECT_EQ(swipes.size(), 1u);
    release();

    detector->Pause = true;
    drag(200.0f, 0.0f);
    release();
    EXPECT_EQ(swipes.size(), 1u);
    // Lifted before the listener is removed, so the silence of the last drag can only come from
    // the removal.
    detector->Pause = false;
    sub.Reset(); // removed listeners hear nothing
    drag(200.0f, 0.0f);
    release();
    EXPECT_EQ(swipes.size(), 1u);
}

TEST_F(UiWidgetTest, SubPanelsPlayTheirDirectionAndTheOpenTabCannotBePressed) {
    GameObject* go = GameObject::Create("Hero");
    auto* sub = go->AddComponent<TestSubPanel>();
    auto* anim = GameObject::Create("Anim")->AddComponent<Animator>();
    for (const char* s : {"Left", "Right", "Neutral"})
        anim->AddState(s, 0.5f, false);
    GameObject* extra = GameObject::Create("Extra");
    // The empty entries are deliberate: showing, activating and deactivating must step over them.
    sub->showAnimators = {anim, nullptr};
    sub->extraContent = {extra, nullptr};
    // Only -1 and 1 choose a side. Any other number, such as 7, falls back to Neutral.
    for (auto [direction, state] : {std::pair{0, "Neutral"}, {-1, "Left"}, {1, "Right"}, {7, "Neutral"}}) {
        sub->Show(direction);
        // Read straight after Show with no frame in between, so the state has to change at once.
        EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName(state)) << direction;
    }
    SubPanelData entry{sub, GameObject::Create("Tab")->AddComponent<Button>(), "HERO"};
    // Starts from the closed state, so that everything Activate turns on is seen to change. The
    // button works the other way round from the content: it can be pressed only while its tab is
    // closed.
    entry.Deactivate();
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FALSE(extra->activeSelf());
    EXPECT_TRUE(entry.btn->interactable);
    entry.Activate(0);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_TRUE(extra->activeSelf());
    EXPECT_FALSE(entry.btn->interactable);
}

TEST(ResultTexts, StarsFromTheCastleLeftStanding) {
    // The limits 0.8, 0.6 and 0.4 belong to the higher count, and the values just below them drop
    // a star. 400 / 500 checks that a share found by division still lands on the limit and earns
    // three.
    const std::pair<float, int> cases[] = {{1.0f, 3},   {0.8f, 3},  {400.0f / 500.0f, 3},
                                           {0.799f, 2}, {0.6f, 2},  {0.59f, 1},
                                           {0.4f, 1},   {0.39f, 0}, {0.0f, 0}};
    for (auto [hp, stars] : cases)
        EXPECT_EQ(PanelLevelWin::StarsFor(hp), stars) << hp;
    EXPECT_EQ(PanelLevelWin::CoinBonusText(12), "+ 12 COINS EXTRA");
}

TEST(ResultTexts, LivesTimerShowsMinutesAndSecondsOnly) {
    using namespace BackendCore::ticks;
    EXPECT_EQ(PanelMenu::LivesTimerText(4 * PerMinute + 7 * PerSecond), " 4m 7s");
    // The ticks left over beyond 45 seconds are dropped, not rounded up to 46.
    EXPECT_EQ(PanelMenu::LivesTimerText(45 * PerSecond + 5'000'000), " 0m 45s");
    // Whole hours vanish instead of turning into minutes: an hour and two minutes reads 2m, not
    // 62m. Seconds are not padded, and the text keeps its leading space.
    EXPECT_EQ(PanelMenu::LivesTimerText(PerHour + 2 * PerMinute), " 2m 0s");
}
