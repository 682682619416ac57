// Trigger enter/exit: every pairing of body types, order, and colliders that leave mid-contact.
#include "PhysicsFixture.h"

using namespace physics_test;

namespace {

// How a test object is moved. Velocity has no branch in Mover: the test sets the speed on the body
// once and adds no Mover.
enum class Drive { Transform, MovePosition, Velocity };

// Moves its object 0.25 along +x every fixed step.
struct Mover : Component {
    Drive drive = Drive::Transform;
    // One call per fixed step, and Steps(n) runs n of them, so a test can work out the position as
    // start + 0.25 * n.
    void FixedUpdate() override {
        if (drive == Drive::Transform) transform()->Translate(Vector3(0.25f, 0, 0));
        if (drive == Drive::MovePosition) {
            // This drive needs a Rigidbody on the same object; the pointer is used unchecked.
            Rigidbody* rb = GetComponent<Rigidbody>();
            rb->MovePosition(rb->position() + Vector3(0.25f, 0, 0));
        }
    }
};

// One row of the body type table. A MovePosition or Velocity row needs a mover that is not Static,
// because both drives go through its Rigidbody.
struct PassCase {
    const char* name;
    Kind mover;
    bool moverTrigger;
    Kind target;
    bool targetTrigger;
    Drive drive;
    bool expectEvents;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PassCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class TriggerPass : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

} // namespace

// A mover crossing a target: one enter and one exit on each side, enter first, whatever the body
// types (Box2D itself makes no contact unless one side is dynamic).
TEST_P(TriggerPass, EnterAndExitOnceEachInOrder) {
    const PassCase& c = GetParam();
    // The target covers x -0.5 to 0.5 and the mover is 0.25 to each side, so they overlap while
    // the mover's centre is between -0.75 and 0.75. Starting from -3, it gets to -0.75 after 9
    // steps and to 0.75 after 15.
    GameObject* target = MakeBox("target", Vector3(0, 0, 0), Vector2(1, 1), c.target, c.targetTrigger);
    GameObject* mover = MakeBox("mover", Vector3(-3, 0, 0), Vector2(0.5f, 0.5f), c.mover, c.moverTrigger);
    Record(target);
    Record(mover);
    // 12.5 units per second times the 0.02 step is 0.25, the same pace as Mover, so the step
    // counts below fit every drive.
    if (c.drive == Drive::Velocity)
        mover->GetComponent<Rigidbody>()->SetVelocity(Vector3(12.5f, 0, 0));
    else
        mover->AddComponent<Mover>()->drive = c.drive;

    Steps(12); // mover at x = 0: inside
    if (c.expectEvents) {
        EXPECT_EQ(LinesOf("mover"), (std::vector<std::string>{"mover enter target"}));
        EXPECT_EQ(LinesOf("target"), (std::vector<std::string>{"target enter mover"}));
        // Two callbacks, but one pair: the contact is stored once for both sides.
        EXPECT_EQ(physics.triggerPairCount(), 1);
    }
    Steps(20); // mover at x = 5: well past
    // Checked for the silent cases too. It proves the mover really crossed the target, so an empty
    // log is not just a mover that stood still.
    EXPECT_NEAR(mover->transform()->position().x, 5.0f, 1e-3f);
    if (c.expectEvents) {
        EXPECT_EQ(LinesOf("mover"), (std::vector<std::string>{"mover enter target", "mover exit target"}));
        EXPECT_EQ(LinesOf("target"), (std::vector<std::string>{"target enter mover", "target exit mover"}));
    } else {
        // The streamed log.front() is evaluated only when the check fails, so it is not reached
        // with an empty log.
        EXPECT_TRUE(log.empty()) << log.front();
    }
    EXPECT_EQ(physics.triggerPairCount(), 0);
}

// The rows that expect events have a body on at least one side and a trigger on at least one side;
// the last two rows each lack one of these. The lambda turns the name into part of the test's
// name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BodyTypes, TriggerPass,
                         ::testing::Values(PassCase{"KinematicIntoStaticTrigger", Kind::Kinematic, false,
                                                    Kind::Static, true, Drive::MovePosition, true},
                                           PassCase{"KinematicTriggerByTransformIntoStatic", Kind::Kinematic,
                                                    true, Kind::Static, false, Drive::Transform, true},
                                           PassCase{"KinematicTriggerIntoKinematic", Kind::Kinematic, true,
                                                    Kind::Kinematic, false, Drive::Transform, true},
                                           PassCase{"KinematicTriggerIntoKinematicTrigger", Kind::Kinematic,
                                                    true, Kind::Kinematic, true, Drive::MovePosition, true},
                                           PassCase{"DynamicIntoStaticTrigger", Kind::Dynamic, false,
                                                    Kind::Static, true, Drive::Velocity, true},
                                           PassCase{"DynamicTriggerIntoDynamic", Kind::Dynamic, true,
                                                    Kind::Dynamic, false, Drive::MovePosition, true},
                                           PassCase{"StaticTriggerMovedOntoKinematic", Kind::Static, true,
                                                    Kind::Kinematic, false, Drive::Transform, true},
                                           PassCase{"TwoStaticsNeverMeet", Kind::Static, true, Kind::Static,
                                                    false, Drive::Transform, false},
                                           PassCase{"SolidsRaiseNoTriggers", Kind::Kinematic, false,
                                                    Kind::Static, false, Drive::MovePosition, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DestroyedObjectInsideTriggerGivesOneExitAndHearsNothing) {
    GameObject* zone = MakeBox("zone", Vector3(0, 0, 0), Vector2(4, 4), Kind::Static, true);
    GameObject* walker = MakeBox("walker", Vector3(0, 0, 0), Vector2(1, 1), Kind::Kinematic, false);
    Record(zone);
    Recorder* walkerLog = Record(walker);
    int walkerCallsAfterDestroy = 0;
    // The second step must not repeat the enter while the overlap lasts. The zone was created
    // first and is told first.
    Steps(2);
    ASSERT_EQ(log, (std::vector<std::string>{"zone enter walker", "walker enter zone"}));

    Destroy(walker);
    // Set after Destroy, so it relies on the recorder still existing until the next step. From
    // here on, an exit reaching the walker would be counted.
    walkerLog->onExit = [&](Collider&) { ++walkerCallsAfterDestroy; };
    Steps(1);
    // More steps, to catch an exit that is sent twice.
    Steps(5);
    EXPECT_EQ(LinesOf("zone"), (std::vector<std::string>{"zone enter walker", "zone exit walker"}));
    EXPECT_EQ(walkerCallsAfterDestroy, 0);
    EXPECT_EQ(physics.triggerPairCount(), 0);
    EXPECT_EQ(physics.colliderCount(), 1);
}

TEST_F(PhysicsTest, KillZoneDestroyingTheOtherInsideItsEnter) {
    // A zone created after the walker, so the walker's side is told first; and one created before.
    for (bool zoneFirst : {false, true}) {
        // Both rounds share the fixture's log, so the lines of the first must go before the second
        // is checked.
        log.clear();
        GameObject* early = zoneFirst
                                ? MakeBox("zone", Vector3(0, 0, 0), Vector2(2, 2), Kind::Static, true)
                                : MakeBox("walker", Vector3(-3, 0, 0), Vector2(1, 1), Kind::Kinematic, false);
        GameObject* late = zoneFirst
                               ? MakeBox("walker", Vector3(-3, 0, 0), Vector2(1, 1), Kind::Kinematic, false)
                               : MakeBox("zone", Vector3(0, 0, 0), Vector2(2, 2), Kind::Static, true);
        GameObject* zone = zoneFirst ? early : late;
        GameObject* walker = zoneFirst ? late : early;
        // Destroys the other object from within the callback, while the contact's second side may
        // still be waiting to be told.
        Record(zone)->onEnter = [](Collider& other) { Destroy(other.gameObject()); };
        Record(walker);
        walker->AddComponent<Mover>();
        // The walker touches the zone's edge at x -1.5 after 6 steps, so 20 are plenty for the
        // enter, the destruction and the exit.
        Steps(20);
        EXPECT_EQ(LinesOf("zone"), (std::vector<std::string>{"zone enter walker", "zone exit walker"}))
            << "zoneFirst " << zoneFirst;
        // The walker hears its enter only when it is told before the zone destroys it.
        const auto walkerLines = LinesOf("walker");
        // In neither round does the walker get an exit, as it is already destroyed when the
        // contact ends.
        EXPECT_EQ(walkerLines,
                  zoneFirst ? std::vector<std::string>{} : std::vector<std::string>{"walker enter zone"})
            << "zoneFirst " << zoneFirst;
        // Clears the scene for the next round. The count of 0 after a step shows that the walker's
        // collider went too, not only the zone's.
        Destroy(zone);
        Steps(1);
        EXPECT_EQ(physics.colliderCount(), 0);
    }
}

TEST_F(PhysicsTest, BothSidesDestroyedTogetherHearNothing) {
    GameObject* a = MakeBox("a", Vector3(0, 0, 0), Vector2(1, 1), Kind::Kinematic, true);
    GameObject* b = MakeBox("b", Vector3(0, 0, 0), Vector2(1, 1), Kind::Kinematic, true);
    Record(a);
    Record(b);
    Steps(1);
    // One enter for each side. The same size at the end means that no exit followed: each would-be
    // receiver was itself destroyed.
    ASSERT_EQ(log.size(), 2u);
    Destroy(a);
    Destroy(b);
    Steps(2);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(PhysicsTest, ColliderDisabledInsideItsOwnEnterStillGivesBalancedCallbacks) {
    // The arrow case: it turns its collider off when it hits, while another target is entered in the same
    // step.
    GameObject* first = MakeBox("first", Vector3(0, 0, 0), Vector2(1, 1), Kind::Kinematic, true);
    // Covers x 0.7 to 1.7, leaving a gap of 0.2 to the first box, so the two targets raise no
    // events between themselves.
    GameObject* second = MakeBox("second", Vector3(1.2f, 0, 0), Vector2(1, 1), Kind::Kinematic, true);
    GameObject* arrow = MakeBox("arrow", Vector3(-2, 0, 0), Vector2(1.6f, 0.2f), Kind::Kinematic, true);
    Record(first);
    Record(second);
    Recorder* arrowLog = Record(arrow);
    // Runs inside the arrow's first enter, so the contact with the first target has to end while
    // enters are still being sent.
    arrowLog->onEnter = [&](Collider&) { arrow->GetComponent<BoxCollider>()->SetEnabled(false); };
    // At 0.6 with a half width of 0.8 the arrow covers -0.2 to 1.4. No step has run yet, so its
    // starting place at -2 is never tested for contacts.
    arrow->transform()->SetPosition(Vector3(0.6f, 0, 0)); // overlaps both at once
    Steps(1);
    Steps(3);
    EXPECT_EQ(LinesOf("first"), (std::vector<std::string>{"first enter arrow", "first exit arrow"}));
    // The arrow still hears its exit, because only its collider is off and its object stays
    // active.
    EXPECT_EQ(LinesOf("arrow"), (std::vector<std::string>{"arrow enter first", "arrow exit first"}));
    // Its collider was off before the second contact went out, so neither side hears of it.
    EXPECT_EQ(LinesOf("second"), std::vector<std::string>{});
    EXPECT_EQ(physics.triggerPairCount(), 0);
}

TEST_F(PhysicsTest, DisableAndDeactivateGiveOneExitAndReenterLater) {
    GameObject* zone = MakeBox("zone", Vector3(0, 0, 0), Vector2(4, 4), Kind::Static, true);
    GameObject* unit = MakeBox("unit", Vector3(0, 0, 0), Vector2(1, 1), Kind::Kinematic, false);
    Record(zone);
    Record(unit);
    Steps(1);
    ASSERT_EQ(log.size(), 2u);

    // Collider switched off: both sides hear it at once (the unit's object is still active).
    unit->GetComponent<BoxCollider>()->SetEnabled(false);
    // No step has run since the collider went off, so these exits must come from SetEnabled
    // itself.
    EXPECT_EQ(LinesOf("zone"), (std::vector<std::string>{"zone enter unit", "zone exit unit"}));
    EXPECT_EQ(LinesOf("unit"), (std::vector<std::string>{"unit enter zone", "unit exit zone"}));
    Steps(2);
    // Two enters and two exits; the further steps add no second exit.
    EXPECT_EQ(log.size(), 4u);
    unit->GetComponent<BoxCollider>()->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(LinesOf("zone").back(), "zone enter unit");

    // Object deactivated: the zone hears one exit, the inactive unit nothing.
    log.clear();
    unit->SetActive(false);
    Steps(2);
    EXPECT_EQ(log, (std::vector<std::string>{"zone exit unit"}));
    unit->SetActive(true);
    Steps(1);
    // The log was not cleared after the exit, so its line still leads. Switching the object back
    // on starts a new contact, with an enter for both sides.
    EXPECT_EQ(log, (std::vector<std::string>{"zone exit unit", "zone enter unit", "unit enter zone"}));
}

TEST_F(PhysicsTest, ChildCollidersBelongToTheBodyAndTellBothObjects) {
    GameObject* zone = MakeBox("zone", Vector3(5, 0, 0), Vector2(2, 2), Kind::Static, true);
    GameObject* unit = GameObject::Create("unit");
    auto* rb = unit->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    // Kind::Static here only means no Rigidbody of its own. Head and feet therefore attach to the
    // body on their parent, which has no collider itself.
    GameObject* head =
        MakeBox("head", Vector3(0, 1, 0), Vector2(0.5f, 0.5f), Kind::Static, true, unit->transform());
    GameObject* feet =
        MakeBox("feet", Vector3(0, 0, 0), Vector2(0.5f, 0.5f), Kind::Static, true, unit->transform());
    Record(zone);
    Record(unit);
    Record(head);
    Record(feet);
    Steps(1);
    // Only the unit's Rigidbody counts; the zone has none.
    EXPECT_EQ(physics.bodyCount(), 1);
    EXPECT_EQ(head->GetComponent<Collider>()->attachedRigidbody(), rb);
    EXPECT_TRUE(log.empty()) << "parts of one body never trigger each other";

    // The zone covers x 4 to 6 and y -1 to 1. The head spans y 0.75 to 1.25, so its lower half
    // reaches in.
    rb->MovePosition(Vector3(5, 0, 0)); // feet inside the zone, head (at y 1) too
    Steps(1);
    EXPECT_NEAR(head->transform()->position().x, 5.0f, 1e-4f);
    EXPECT_EQ(LinesOf("zone"), (std::vector<std::string>{"zone enter head", "zone enter feet"}));
    EXPECT_EQ(LinesOf("head"), (std::vector<std::string>{"head enter zone"}));
    EXPECT_EQ(LinesOf("feet"), (std::vector<std::string>{"feet enter zone"}));
    // The object with the body is told about contacts of its child colliders, once per collider,
    // hence the same line twice.
    EXPECT_EQ(LinesOf("unit"), (std::vector<std::string>{"unit enter zone", "unit enter zone"}));

    // Without the body the parts are static like the zone: they part ways with one exit each.
    log.clear();
    // Two colliders without a body never make a contact, so losing the body ends both pairs
    // although nothing has moved.
    rb->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(head->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    EXPECT_EQ(LinesOf("zone"), (std::vector<std::string>{"zone exit head", "zone exit feet"}));
    EXPECT_EQ(LinesOf("unit"), std::vector<std::string>{}) << "the unit no longer carries them";
}

TEST_F(PhysicsTest, KinematicLimbFollowsItsMovingParentIntoATrigger) {
    // A limb with a body of its own under a unit that walks by MovePosition: the limb goes along.
    GameObject* zone = MakeBox("zone", Vector3(3, 1, 0), Vector2(1, 1), Kind::Static, true);
    // Reaches only up to y 0.25, below the zone's lower edge at 0.5, so the limb alone can touch
    // it.
    GameObject* unit = MakeBox("unit", Vector3(0, 0, 0), Vector2(0.5f, 0.5f), Kind::Kinematic, false);
    GameObject* limb =
        MakeBox("limb", Vector3(0, 0.5f, 0), Vector2(0.3f, 0.3f), Kind::Kinematic, true, unit->transform());
    unit->AddComponent<Mover>()->drive = Drive::MovePosition;
    Record(zone);
    Record(limb);
    Steps(12);
    // The limb has no Mover. Its 12 * 0.25 = 3 units come entirely from its parent.
    EXPECT_NEAR(limb->transform()->position().x, 3.0f, 1e-4f);
    EXPECT_EQ(physics.bodyCount(), 2);
    EXPECT_EQ(LinesOf("limb"), (std::vector<std::string>{"limb enter zone"}));
    EXPECT_EQ(LinesOf("zone"), (std::vector<std::string>{"zone enter limb"}));
}

TEST_F(PhysicsTest, LayerMatrixSilencesTriggers) {
    LayerMask::SetLayerName(8, "Zone");
    LayerMask::SetLayerName(9, "Ghost");
    GameObject* zone = MakeBox("zone", Vector3(0, 0, 0), Vector2(2, 2), Kind::Static, true);
    GameObject* ghost = MakeBox("ghost", Vector3(0, 0, 0), Vector2(1, 1), Kind::Kinematic, false);
    zone->SetLayer(LayerMask::NameToLayer("Zone"));
    ghost->SetLayer(LayerMask::NameToLayer("Ghost"));
    Record(zone);
    // Set before the first step, so the overlapping boxes never become a pair.
    Physics::IgnoreLayerCollision(8, 9);
    Steps(2);
    EXPECT_TRUE(log.empty());
    // Passing false lets the layers meet again, and the next step must find the overlap although
    // neither box moved.
    Physics::IgnoreLayerCollision(8, 9, false);
    Steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter ghost"}));
    // Ignoring the layers during a contact ends it like a separation: the zone gets its exit in
    // the next step.
    Physics::IgnoreLayerCollision(8, 9);
    Steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter ghost", "zone exit ghost"}));
}
