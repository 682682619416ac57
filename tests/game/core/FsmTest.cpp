/*
 * Checks the state machine by recording enter and exit calls as text in a shared trace, which is
 * cleared before each test. Four states sit on one object, and two of them share the id Walk to
 * provoke the duplicate check. Initialize registers states and the initial one, RunFsm enters it,
 * and DoTransition follows a transition of the current state by name.
 */
#include "engine/core/Engine.h"
#include "game/core/FsmBaseMachine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using namespace Veltrano;

namespace {
std::vector<std::string> g_trace;

struct NamedState : FsmBaseState {
    std::string id;
    bool activeDuringExit = true;
    std::string stateID() const override { return id; }
    void OnEnterState(const std::string& from) override { g_trace.push_back(id + ".enter(" + from + ")"); }
    void OnExitState(const std::string& to) override {
        // Keeps the flag as it stood when the exit call came. It starts out true, so a false value
        // later proves both that the exit ran and that the state was already inactive by then.
        activeDuringExit = isActive;
        g_trace.push_back(id + ".exit(" + to + ")");
    }
};
} // namespace

class FsmTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_trace.clear();
        Log::ClearCaptured();
        GameObject* go = GameObject::Create("unit");
        walk = Make(go, "Walk");
        stun = Make(go, "Stun");
        attack = Make(go, "Attack");
        other = Make(go, "Walk");
    }
    static NamedState* Make(GameObject* go, const char* id) {
        auto* s = go->AddComponent<NamedState>();
        s->id = id;
        return s;
    }
    Engine engine;
    NamedState *walk, *stun, *attack, *other;
    FsmBaseMachine<NamedState> fsm;
};

TEST_F(FsmTest, RunEntersInitialStateAndTransitionsExitBeforeEnter) {
    fsm.Initialize({walk, stun}, walk);
    walk->AddTransition(FsmTransition("ToStun", stun));
    // The second ToStun is looked up on stun, not walk. A transition to the same state is a full
    // one: it exits and enters again.
    stun->AddTransition(FsmTransition("ToStun", stun)); // to itself
    fsm.RunFsm();
    EXPECT_TRUE(walk->isActive);
    fsm.DoTransition("ToStun");
    fsm.DoTransition("ToStun");
    EXPECT_EQ(g_trace, (std::vector<std::string>{"Walk.enter()", "Walk.exit(Stun)", "Stun.enter(Walk)",
                                                 "Stun.exit(Stun)", "Stun.enter(Stun)"}));
    EXPECT_FALSE(walk->activeDuringExit);
    EXPECT_FALSE(walk->isActive);
    EXPECT_EQ(fsm.CurrentState(), stun);
}

TEST_F(FsmTest, MisusesLogExactTextsAndChangeNothing) {
    // The second Walk is refused by its id although it is another object, and Attack is not in the
    // list, so no initial state remains and RunFsm enters nothing.
    fsm.Initialize({walk, other, stun}, attack);
    EXPECT_TRUE(Log::Contains("State Walk exists"));
    EXPECT_TRUE(Log::Contains("Initial State Attack doesn't exist"));
    fsm.RunFsm();
    EXPECT_TRUE(Log::Contains("Initial state is not specified"));
    EXPECT_EQ(fsm.CurrentState(), nullptr);

    fsm.Initialize({attack}, attack);
    fsm.RunFsm();
    EXPECT_EQ(fsm.CurrentState(), attack);
    attack->AddTransition(FsmTransition("ToWalk", walk));
    // A transition is refused when either its name or its target is already taken: the second
    // entry repeats the name ToWalk, the third repeats the target walk. Just the first stays.
    attack->AddTransition(FsmTransition("ToWalk", stun));
    attack->AddTransition(FsmTransition("ToStun", walk));
    EXPECT_EQ(Log::Count("Transition ToWalk, exists"), 1);
    EXPECT_EQ(Log::Count("Transition ToStun, exists"), 1);
    ASSERT_EQ(attack->Transitions().size(), 1u);
    EXPECT_EQ(attack->Transitions()[0].TatgetState(), walk);

    fsm.DoTransition("ToAttack");
    EXPECT_TRUE(Log::Contains("Attack   --- ToAttack -->   (doesnt exist) "));
    EXPECT_EQ(fsm.CurrentState(), attack);

    // A failed change must leave the current state untouched and active, without exiting it first.
    fsm.ChangeState(other); // never registered
    EXPECT_TRUE(Log::Contains("State Walk doesn't exist"));
    EXPECT_EQ(fsm.CurrentState(), attack);
    EXPECT_TRUE(attack->isActive);
}

TEST_F(FsmTest, InitializeGivesFreshTransitionLists) {
    // Initialize empties the lists of the states it registers, so transitions have to be added
    // after it, as the other tests do.
    walk->AddTransition(FsmTransition("Old", stun));
    fsm.Initialize({walk, stun}, walk);
    EXPECT_TRUE(walk->Transitions().empty());
}
