/*
 * Runs coroutines and named timed calls on one component in frames of 0.05 s, then reads its log
 * or a counter. StartCoroutine runs a routine up to its first wait at once; after that, routines
 * and timed calls advance only with the engine's frames. Waits in game time and timed calls stand
 * still at time scale zero, while the realtime wait goes on. Deactivating or destroying the object
 * ends its routines.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {
struct Worker : Component {
    std::vector<std::string> log;
    Routine Sequence() {
        log.push_back("begin");
        co_await WaitForSeconds(0.5f);
        log.push_back("after 0.5");
        co_await NextFrame();
        log.push_back("next frame");
        // The child runs to its end before this routine goes on, so its entry comes before "child
        // done".
        co_await Child();
        log.push_back("child done");
    }
    Routine Child() {
        co_await WaitForSeconds(0.1f);
        log.push_back("child");
    }
    Routine Forever() {
        // Never ends by itself: ticks grows by one for each frame it is resumed in, which shows
        // whether it is still alive.
        while (true) {
            co_await NextFrame();
            ++ticks;
        }
    }
    Routine Realtime() {
        co_await WaitForSecondsRealtime(0.25f);
        log.push_back("real");
    }
    int ticks = 0;
};
} // namespace

class TimeTest : public ::testing::Test {
protected:
    Engine engine;
    // Members are initialised in the order they are declared, so the engine already exists when
    // this object is created.
    Worker* w = GameObject::Create("w")->AddComponent<Worker>();
    void Frames(int n) { engine.RunFrames(n, 0.05f); }
};

TEST_F(TimeTest, RoutineWaitsAndNestsInOrder) {
    w->StartCoroutine("Sequence", w->Sequence());
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin"}));
    // Nine frames make 0.45 s, so the 0.5 s wait holds until the tenth. NextFrame then takes one
    // frame more, and the child's 0.1 s takes two.
    Frames(9);
    EXPECT_EQ(w->log.size(), 1u);
    Frames(1);
    EXPECT_EQ(w->log.back(), "after 0.5");
    Frames(1);
    EXPECT_EQ(w->log.back(), "next frame");
    Frames(2);
    EXPECT_EQ(w->log.back(), "child done");
    EXPECT_FALSE(w->IsCoroutineRunning("Sequence"));
}

TEST_F(TimeTest, RoutineOfDestroyedOrDeactivatedObjectNeverResumes) {
    w->StartCoroutine("Forever", w->Forever());
    Frames(3);
    EXPECT_EQ(w->ticks, 3);
    // Off and on again with no frame between still ends the routine for good; only a new start
    // makes it count again.
    w->gameObject()->SetActive(false);
    w->gameObject()->SetActive(true);
    Frames(3);
    EXPECT_EQ(w->ticks, 3);
    w->StartCoroutine("Forever", w->Forever());
    Frames(1);
    EXPECT_EQ(w->ticks, 4);
    Ref<Worker> ref = w;
    Destroy(w->gameObject());
    Frames(5);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine.scheduler().RoutineCount(), 0);
}

TEST_F(TimeTest, StopByNameAndRealtimeWaitsIgnoreScale) {
    w->StartCoroutine("Forever", w->Forever());
    // Stopped while it waits for its first frame, so the counter is never reached.
    w->StopCoroutine("Forever");
    Frames(3);
    EXPECT_EQ(w->ticks, 0);
    Time::SetTimeScale(0.0f);
    w->StartCoroutine("Realtime", w->Realtime());
    // Five frames make 0.25 s of real time, just enough for the wait although game time stands
    // still.
    Frames(5);
    EXPECT_EQ(w->log, (std::vector<std::string>{"real"}));
}

TEST_F(TimeTest, InvokeDoesNotFireWhileTimeScaleIsZero) {
    int fired = 0;
    Time::SetTimeScale(0.0f);
    w->Invoke("Go", 0.2f, [&] { ++fired; });
    EXPECT_TRUE(w->IsInvoking("Go"));
    Frames(100);
    EXPECT_EQ(fired, 0);
    Time::SetTimeScale(1.0f);
    // The 100 frames at scale zero used up none of the 0.2 s, so it still takes four full frames.
    Frames(4);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(w->IsInvoking("Go"));
}

TEST_F(TimeTest, InvokeRepeatingAndCancelByName) {
    int ticks = 0, other = 0;
    w->InvokeRepeating("Tick", 1.0f, 1.0f, [&] { ++ticks; });
    w->Invoke("Other", 0.1f, [&] { ++other; });
    // 61 frames make 3.05 s, past the calls due at 1, 2 and 3 s. The extra frame keeps rounding
    // from pushing the third call out.
    Frames(20 * 3 + 1); // a little past 3 s
    EXPECT_EQ(ticks, 3);
    w->CancelInvoke("Tick");
    Frames(40);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(other, 1);
}

TEST_F(TimeTest, TimedCallThatCancelsItselfOrDestroysOwner) {
    int fired = 0;
    // The callback removes its own entry and its owner while it is being run.
    w->InvokeRepeating("Self", 0.05f, 0.05f, [&] {
        ++fired;
        w->CancelInvoke("Self");
        Destroy(w->gameObject());
    });
    Frames(10);
    EXPECT_EQ(fired, 1);
}

// Timed calls due in one frame fire in the order they were set, whatever their due times; one set
// by a callback waits for the next frame even when it is due; one set later for sooner still fires;
// a repeating one catches up on every period it missed. Frames are 0.05 s.
TEST_F(TimeTest, TimedCallsFireInTheOrderTheyWereSet) {
    std::vector<std::string> log;
    auto note = [&](const char* what) { return [&log, what] { log.push_back(what); }; };
    // These three are set in the order late, every, soon. At 0.15 s both "every" (0.12) and "soon"
    // (0.11) are due, and "every" goes first because it was set first.
    w->Invoke("late", 0.33f, note("late"));
    w->InvokeRepeating("every", 0.12f, 0.12f, note("every"));
    w->Invoke("soon", 0.11f, [&] {
        log.push_back("soon");
        w->Invoke("set by soon", 0.0f, note("set by soon"));
    });
    using Log = std::vector<std::string>;
    Frames(1);
    EXPECT_EQ(log, Log{});
    w->Invoke("sooner", 0.01f, note("sooner"));
    Frames(1);
    EXPECT_EQ(log, Log{"sooner"});
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (Log{"every", "soon"}));
    log.clear();
    w->CancelInvoke("every");
    Frames(1);
    EXPECT_EQ(log, Log{"set by soon"});
    log.clear();
    w->InvokeRepeating("catch up", 0.0f, 0.04f, note("catch up")); // due at 0.2, 0.24, 0.28, 0.32
    // These frames end at 0.25, 0.3 and 0.35 s. The first catches up on 0.2 and 0.24, the second
    // fires 0.28, and in the third "late" (0.33) goes before the repeat due at 0.32.
    Frames(3);
    EXPECT_EQ(log, (Log{"catch up", "catch up", "catch up", "late", "catch up"}));
}
