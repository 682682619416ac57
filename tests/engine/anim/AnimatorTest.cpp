// Animator playback through the engine's frame: events, speed, cross-fades, transitions, ends.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {
// The usual step. An event can be seen up to one step after its exact time, which sets the
// tolerances below.
constexpr float kFrame = 1.0f / 60.0f;
}

// Gives each test an engine that already steps animators, so one made by MakeAnimator moves from
// the next tick on.
class AnimatorTest : public ::testing::Test {
  protected:
    AnimatorTest() { engine.AddSystem<AnimationSystem>(); }

    Animator* MakeAnimator(const std::string& name = "rig") {
        return GameObject::Create(name)->AddComponent<Animator>();
    }
    // Game time of every call of the returned recorder.
    std::function<void()> Recorder(std::vector<float>& into) {
        // Keeps a reference to the vector, which must therefore outlive the animator's last event.
        return [&into] { into.push_back(Time::time()); };
    }

    Engine engine;
};

TEST_F(AnimatorTest, LoopingEventFiresOncePerLoopAtItsTime) {
    Animator* a = MakeAnimator();
    a->AddState("Walk", 1.0f, true);
    std::vector<float> fired;
    // Event times are fractions of the state's length, not seconds. In this one-second state the
    // two are equal, so the event is due at 0.5, 1.5 and 2.5 s, and 3.2 s stops short of a fourth.
    a->AddEvent("Walk", 0.5f, Recorder(fired));
    a->Play("Walk");
    engine.RunSeconds(3.2f, kFrame);
    ASSERT_EQ(fired.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Fired in the frame that crossed the event's time, not earlier and not a frame late.
        EXPECT_GE(fired[i], 0.5f + i - 1e-4f);
        EXPECT_LT(fired[i], 0.5f + i + kFrame + 1e-4f);
    }
}

TEST_F(AnimatorTest, FrameJumpingOverEventsFiresEachOnceInOrder) {
    struct Case {
        const char* what;
        float length;
        std::vector<float> events;
        std::vector<std::string> expected;
    };
    // Each case gets one step of 0.1 s. That is half of the 0.2 s state, past both 0.3 and 0.4;
    // twice the 0.05 s state; and 1.25 times the 0.08 s one, which passes its start and its end.
    const std::vector<Case> cases = {
        {"two events inside one frame, added out of order", 0.2f, {0.4f, 0.3f}, {"0.3", "0.4"}},
        {"event at the very end of a short one-shot", 0.05f, {1.0f}, {"1"}},
        {"events at both ends", 0.08f, {0.0f, 1.0f}, {"0", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Animator* a = MakeAnimator();
        a->AddState("S", c.length, false);
        std::vector<std::string> fired;
        for (float t : c.events)
            a->AddEvent("S", t, [&fired, t] { fired.push_back(Log::Format("{0}", t)); });
        a->Play("S");
        engine.Tick(0.1f);
        EXPECT_EQ(fired, c.expected);
        engine.RunSeconds(0.5f, 0.1f);
        EXPECT_EQ(fired, c.expected) << "a one-shot fires its events once";
        // The callbacks hold a reference to this pass's vector, so the animator has to go before
        // the vector does. The tick of zero length runs a frame without moving time.
        Destroy(a->gameObject());
        engine.Tick(0.0f);
    }
}

TEST_F(AnimatorTest, ManyLoopsInOneStepFireEveryPass) {
    Animator* a = MakeAnimator();
    a->AddState("Spin", 0.03f, true);
    int fired = 0;
    // The fourth pass gets only to 0.33, short of the event.
    a->AddEvent("Spin", 0.5f, [&] { ++fired; });
    a->Play("Spin");
    engine.Tick(0.1f); // 3.33 loops: passes 0, 1, 2 reach their half
    EXPECT_EQ(fired, 3);
}

TEST_F(AnimatorTest, SpeedZeroAndTimeScaleZeroFreezeProgressAndEvents) {
    Animator* a = MakeAnimator();
    a->AddState("Attack", 1.0f, true);
    std::vector<float> fired;
    a->AddEvent("Attack", 0.5f, Recorder(fired));
    a->AddEvent("Attack", 0.0f, Recorder(fired));
    // Starts a quarter of the way in on layer 0, which leaves the event at 0 behind the playhead.
    a->Play("Attack", 0, 0.25f);
    a->SetSpeed(0.0f);
    engine.RunSeconds(2.0f, kFrame);
    EXPECT_TRUE(fired.empty()) << "frozen: not even the event at the start time it skipped past";
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);

    a->SetSpeed(1.0f);
    Time::SetTimeScale(0.0f);
    // RunSeconds still comes to an end at time scale 0, so its length does not depend on scaled
    // game time.
    engine.RunSeconds(2.0f, kFrame);
    EXPECT_TRUE(fired.empty());
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);

    Time::SetTimeScale(1.0f);
    a->SetSpeed(2.0f); // 0.25 -> 0.5 in 0.125 s
    // 0.2 s at double speed moves 0.4, from 0.25 to 0.65. That passes the event at 0.5 and stays
    // clear of the loop's end, where the event at 0 would fire.
    engine.RunSeconds(0.2f, kFrame);
    EXPECT_EQ(fired.size(), 1u);
    a->SetEnabled(false);
    engine.RunSeconds(2.0f, kFrame);
    EXPECT_EQ(fired.size(), 1u) << "a disabled animator does not move";
    // Negative speeds are clamped to 0; playback never runs backwards.
    a->SetSpeed(-3.0f);
    EXPECT_EQ(a->speed(), 0.0f);
}

TEST_F(AnimatorTest, PlayFromATimeFiresTheEventThereButNotEarlierOnes) {
    Animator* a = MakeAnimator();
    a->AddState("Walk", 1.0f, true);
    std::vector<std::string> fired;
    for (float t : {0.0f, 0.3f, 0.5f, 0.7f})
        a->AddEvent("Walk", t, [&fired, t] { fired.push_back(Log::Format("{0}", t)); });
    // The starting point is included: the event exactly at 0.5 fires, those at 0 and 0.3 do not.
    a->Play("Walk", 0, 0.5f);
    engine.RunSeconds(0.6f, kFrame); // to 1.1: 0.5, 0.7, then the next loop's 0
    EXPECT_EQ(fired, (std::vector<std::string>{"0.5", "0.7", "0"}));
    a->Play("Walk"); // from the start again: the event at 0 fires on the first step
    engine.Tick(kFrame);
    EXPECT_EQ(fired.back(), "0");
    EXPECT_EQ(fired.size(), 4u);
}

TEST_F(AnimatorTest, CrossFadeBlendsAndEndsInTheNewState) {
    Animator* a = MakeAnimator("hero");
    a->AddState("Idle", 1.0f, true);
    a->AddState("Win", 2.0f, false);
    a->Play("Idle");
    engine.RunSeconds(0.3f, kFrame);
    // CrossFade takes its duration as a fraction of the target state, here 0.25 * 2 = 0.5 s. The
    // target counts as the current state at once and the old one becomes the previous state.
    a->CrossFade("Win", 0.25f); // a quarter of Win's 2 s
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Win"));
    EXPECT_TRUE(a->GetPreviousAnimatorStateInfo().IsName("Idle"));

    // The weight is that of the new state: 0 when the fade starts, 1 when it is done.
    float lastWeight = a->GetBlendWeight();
    EXPECT_EQ(lastWeight, 0.0f);
    for (int i = 0; i < 25; ++i) { // 0.42 s, inside the 0.5 s fade
        engine.Tick(kFrame);
        ASSERT_TRUE(a->IsInTransition());
        EXPECT_GT(a->GetBlendWeight(), lastWeight);
        lastWeight = a->GetBlendWeight();
    }
    EXPECT_LT(lastWeight, 1.0f);
    EXPECT_GT(a->GetPreviousAnimatorStateInfo().normalizedTime, 0.3f)
        << "the old state keeps moving while fading";

    // 25 frames and 0.2 s come to about 0.62 s since the fade began. The new state's clock has run
    // from that moment, so its phase is 0.62 / 2 = 0.31.
    engine.RunSeconds(0.2f, kFrame);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_EQ(a->GetBlendWeight(), 1.0f);
    EXPECT_FALSE(a->GetPreviousAnimatorStateInfo().valid());
    const AnimatorStateInfo win = a->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(win.IsName("Win"));
    EXPECT_NEAR(win.time, 0.62f, 0.03f);
    EXPECT_NEAR(win.phase, 0.31f, 0.02f);
}

TEST_F(AnimatorTest, CrossFadeDuringACrossFadeEndsInTheLastTarget) {
    Animator* a = MakeAnimator();
    a->AddState("A", 1.0f, true);
    a->AddState("B", 1.0f, true);
    a->AddState("C", 1.0f, true);
    a->Play("A");
    engine.Tick(kFrame);
    // Unlike CrossFade, this takes seconds. The fade to C starts 0.2 s into the fade to B, so B
    // becomes the previous state and A is dropped.
    a->CrossFadeInFixedTime("B", 0.5f);
    engine.RunSeconds(0.2f, kFrame);
    a->CrossFadeInFixedTime("C", 0.5f);
    EXPECT_TRUE(a->GetPreviousAnimatorStateInfo().IsName("B"));
    engine.RunSeconds(0.6f, kFrame);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("C"));
}

TEST_F(AnimatorTest, OneShotEndsOnceHoldsItsLastFrameAndTakesItsExitTransition) {
    Animator* a = MakeAnimator("camera");
    a->AddState("ZoomIn", 0.5f, false);
    a->AddState("GameWin", 0.5f, false);
    a->AddState("BowShoot", 0.2f, false);
    a->AddState("Idle", 1.0f, true);
    // With exitTime set, the transition waits for BowShoot to finish instead of watching a
    // parameter.
    a->AddTransition({.from = "BowShoot", .to = "Idle", .exitTime = true, .duration = 0.1f});
    std::vector<std::string> ends;
    auto sub = a->onStateEnd.Subscribe([&](int layer, const std::string& s) { ends.push_back(s); });
    int zoomedIn = 0;
    a->AddEvent("ZoomIn", 1.0f, [&] { ++zoomedIn; });

    a->Play("ZoomIn");
    // Three times the state's length: the event at 1.0 and the end notice must still come once,
    // and the time must stop at 1 rather than run on to 3.
    engine.RunSeconds(1.5f, kFrame);
    EXPECT_EQ(zoomedIn, 1);
    EXPECT_EQ(ends, (std::vector<std::string>{"ZoomIn"}));
    const AnimatorStateInfo held = a->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(held.IsName("ZoomIn"));
    EXPECT_EQ(held.normalizedTime, 1.0f);
    EXPECT_EQ(held.phase, 1.0f);

    a->Play("BowShoot");
    // The shot takes 0.2 s, which leaves 0.05 s of the 0.1 s fade: Idle is already current and the
    // fade is still running.
    engine.RunSeconds(0.25f, kFrame);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_EQ(ends.back(), "BowShoot");

    a->Play("ZoomIn"); // played again: ends (and fires) again
    engine.RunSeconds(0.6f, kFrame);
    EXPECT_EQ(zoomedIn, 2);
}

TEST_F(AnimatorTest, BoolParametersDriveTransitions) {
    Animator* a = MakeAnimator("goblin");
    a->AddState("Walk", 1.0f, true);
    a->AddState("Attack", 0.8f, true);
    a->AddState("Stun", 1.0f, true);
    a->AddTransition({.from = "Walk", .to = "Attack", .parameter = "attacking", .value = true});
    // An empty source name means any state, Stun itself included.
    a->AddTransition({.from = "", .to = "Stun", .parameter = "stunned", .value = true, .duration = 0.02f});
    int stunEntries = 0;
    a->AddEvent("Stun", 0.0f, [&] { ++stunEntries; });
    a->Play("Walk");
    engine.RunFrames(5, kFrame);
    EXPECT_FALSE(a->GetBool("attacking"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Walk"));

    a->SetBool("attacking", true);
    engine.Tick(kFrame);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Attack"));

    a->SetBool("stunned", true);
    // The flag stays true throughout, so a restart on every frame would show up in the entry
    // count. Half a second is less than Stun's loop, so looping cannot fire the event at 0 a
    // second time.
    engine.RunSeconds(0.5f, kFrame);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Stun"));
    EXPECT_EQ(stunEntries, 1) << "an any-state transition never restarts the state it leads to";
    // A parameter that was never set reads as false.
    EXPECT_FALSE(a->GetBool("never set"));
}

TEST_F(AnimatorTest, EventCallbacksMayPlayDestroyOrCreateAnimators) {
    Animator* a = MakeAnimator("unit");
    a->AddState("Attack", 0.5f, false);
    a->AddState("Idle", 1.0f, true);
    std::vector<std::string> fired;
    // These two are due at 0.1 s and 0.105 s, both inside the 0.11 s tick. Once the first has
    // switched to Idle, the second belongs to a state no longer playing and must not fire.
    a->AddEvent("Attack", 0.2f, [&] {
        fired.push_back("hit");
        a->Play("Idle");
    });
    a->AddEvent("Attack", 0.21f, [&] { fired.push_back("after the switch"); });
    Animator* spawned = nullptr;
    // Adds an animator and destroys its own in the middle of a step, so the system must cope with
    // its set changing while it steps. The pointer a must not be used after this has run.
    a->AddEvent("Idle", 0.5f, [&] {
        fired.push_back("idle");
        spawned = MakeAnimator("spawned");
        spawned->AddState("Fly", 1.0f, true);
        spawned->Play("Fly");
        Destroy(a->gameObject());
    });
    a->Play("Attack");
    engine.Tick(0.11f); // 0.2 of Attack and 0.21 in one step: the switch stops the rest
    EXPECT_EQ(fired, (std::vector<std::string>{"hit"}));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Idle"));
    engine.RunSeconds(1.0f, kFrame);
    EXPECT_EQ(fired, (std::vector<std::string>{"hit", "idle"}));
    ASSERT_NE(spawned, nullptr);
    EXPECT_GT(spawned->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f);
    // Only the spawned animator is left.
    EXPECT_EQ(engine.GetSystem<AnimationSystem>()->animatorCount(), 1u);
}

TEST_F(AnimatorTest, AnimatorMadeBeforeTheSystemStillSteps) {
    // The fixture's engine already has its animation system, so a second engine without one is
    // needed to create the animator first.
    Engine other;
    Animator* a = GameObject::Create("early")->AddComponent<Animator>();
    a->AddState("Loop", 1.0f, true);
    a->Play("Loop");
    other.AddSystem<AnimationSystem>();
    other.RunSeconds(0.5f, kFrame);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 0.02f);
}

TEST_F(AnimatorTest, UnscaledAnimatorMovesDuringPause) {
    Animator* a = MakeAnimator("panel");
    a->AddState("Pulse", 1.0f, true);
    a->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    a->Play("Pulse");
    Time::SetTimeScale(0.0f);
    engine.RunSeconds(0.5f, kFrame);
    // The time scale is global, so it is put back before the checks.
    Time::SetTimeScale(1.0f);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 0.02f);
}

TEST_F(AnimatorTest, BadRequestsLogAndChangeNothing) {
    Log::ClearCaptured();
    Animator* a = MakeAnimator("rig");
    a->AddState("Idle", 1.0f, true);
    a->AddState("Broken", 0.0f, false);
    EXPECT_TRUE(
        Log::Contains("Animator on 'rig': state 'Broken' has length 0, using 0.001", LogLevel::Warning));
    a->Play("Idle");
    a->Play("Missing");
    // Layer -1 in the message means that the caller named no layer.
    EXPECT_TRUE(Log::Contains("Animator on 'rig': state 'Missing' not found on layer -1", LogLevel::Warning));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Idle"));
    // A length of 0 was raised to 0.001 s, so a single frame takes the state to its end without a
    // division by zero.
    a->Play("Broken");
    engine.Tick(kFrame);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().phase, 1.0f);
    // Asking for a layer that does not exist gives an invalid info.
    EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(3).valid());
}

TEST_F(AnimatorTest, LayersPlayIndependently) {
    Animator* a = MakeAnimator("hero");
    a->AddState("Walk", 1.0f, true, 0);
    a->AddState("BowShoot", 0.5f, false, 1);
    a->Play("Walk");
    engine.RunSeconds(0.25f, kFrame);
    a->Play("BowShoot"); // finds its own layer
    engine.RunSeconds(0.25f, kFrame);
    EXPECT_EQ(a->layerCount(), 2);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 0.02f);
    // Each layer keeps its own time: 0.5 s of the one-second Walk and 0.25 s of the half-second
    // BowShoot are both half way. One frame is 0.033 of BowShoot against 0.017 of Walk, hence the
    // doubled tolerance.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.5f, 0.04f);
}
