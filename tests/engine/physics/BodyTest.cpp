// Rigidbody behaviour: kinematic/dynamic switching, velocity changes, resting on the ground,
// constraints, transform and hierarchy sync, and bad input.
#include "PhysicsFixture.h"

#include <cmath>

using namespace physics_test;

// One physics step is 0.02 s, so step counts convert straight to time: 25 steps are 0.5 s. The
// tests here work out where a body should be from that.
TEST_F(PhysicsTest, KinematicTurnedDynamicStartsToFall) {
    GameObject* go = MakeBox("crate", Vector3(0, 5, 0), Vector2(0.5f, 0.5f), Kind::Kinematic, false);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->SetUseGravity(true);
    Steps(10);
    EXPECT_FLOAT_EQ(go->transform()->position().y, 5.0f) << "gravity does not move a kinematic body";

    rb->SetIsKinematic(false);
    Steps(25); // half a second
    const float y = go->transform()->position().y;
    // Free fall over 0.5 s is 0.5 * 9.81 * 0.25 = 1.226, so y should be near 3.77. The window is
    // wider below because stepping can overshoot the formula: updating speed before position in
    // each of the 25 steps gives 1.275.
    EXPECT_LT(y, 5.0f - 0.5f * 9.81f * 0.25f + 0.1f);
    EXPECT_GT(y, 5.0f - 0.5f * 9.81f * 0.25f - 0.2f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.5f, 0.05f);

    // Back to kinematic: it stops where it is.
    rb->SetIsKinematic(true);
    Steps(10);
    EXPECT_FLOAT_EQ(go->transform()->position().y, y);
    // The fall speed of about 4.9 must be dropped by the switch, not merely hidden, or callers
    // reading velocity would see a standing body that claims to move.
    EXPECT_EQ(rb->velocity(), Vector3(0.0f));
}

TEST_F(PhysicsTest, VelocityChangesAlongX) {
    struct Case {
        ForceMode mode;
        float amount;
        float expectedDv; // body of mass 2
    };
    // With mass 2, Impulse gives 4 / 2 = 2 and Force gives 100 * 0.02 / 2 = 1. VelocityChange and
    // Acceleration leave the mass out: 3 stays 3, and 50 * 0.02 = 1.
    const Case cases[] = {{ForceMode::VelocityChange, 3.0f, 3.0f},
                          {ForceMode::Impulse, 4.0f, 2.0f},
                          {ForceMode::Force, 100.0f, 1.0f}, // over one 0.02 s step
                          {ForceMode::Acceleration, 50.0f, 1.0f}};
    for (const Case& c : cases) {
        GameObject* go = MakeBox("unit", Vector3(0, 0, 0), Vector2(1, 1), Kind::Dynamic, false);
        auto* rb = go->GetComponent<Rigidbody>();
        rb->SetMass(2.0f);
        Steps(1);
        rb->AddForce(Vector3(c.amount, 0, 0), c.mode);
        // Velocity is read before another step runs, so AddForce has to show its effect at once in
        // every mode, including the two that are scaled by the step time.
        EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-4f) << static_cast<int>(c.mode);
        // Fifty steps make one second, so the distance travelled equals the speed. That holds only
        // while nothing slows the body, and y staying at 0 shows that gravity is off for a box
        // from MakeBox until a test turns it on.
        Steps(50);
        EXPECT_NEAR(go->transform()->position().x, c.expectedDv, 0.01f) << "one second at that speed";
        EXPECT_NEAR(go->transform()->position().y, 0.0f, 1e-5f);
        // The next case builds its box at the same origin, so this one has to be gone first or the
        // two would overlap.
        Destroy(go);
        Steps(1);
    }
    // A kinematic body ignores pushes.
    GameObject* k = MakeBox("k", Vector3(10, 0, 0), Vector2(1, 1), Kind::Kinematic, false);
    k->GetComponent<Rigidbody>()->AddForce(Vector3(5, 0, 0), ForceMode::VelocityChange);
    Steps(5);
    EXPECT_FLOAT_EQ(k->transform()->position().x, 10.0f);
}

TEST_F(PhysicsTest, FallingPartsComeToRestOnTheGround) {
    LayerMask::SetLayerName(8, "Ground");
    LayerMask::SetLayerName(9, "Ragdoll");
    GameObject* ground = MakeBox("ground", Vector3(0, 0, 0), Vector2(20, 1), Kind::Static, false);
    GameObject* part = MakeBox("part", Vector3(0, 3, 0), Vector2(0.5f, 0.5f), Kind::Dynamic, false);
    GameObject* ball = GameObject::Create("ball");
    ball->transform()->SetPosition(Vector3(2, 4, 0));
    // The ball gets its Rigidbody directly and never asks for gravity, yet it must land below: a
    // fresh Rigidbody has gravity on, unlike the box, which needs SetUseGravity.
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    part->GetComponent<Rigidbody>()->SetUseGravity(true);
    ground->SetLayer(8);
    part->SetLayer(9);
    Steps(150);
    // The ground is 1 high and centred on 0, so its top is at 0.5. The box's half height and the
    // ball's radius are both 0.25, which puts both centres at 0.75.
    EXPECT_NEAR(part->transform()->position().y, 0.75f, 0.03f);
    EXPECT_NEAR(ball->transform()->position().y, 0.75f, 0.03f);
    EXPECT_NEAR(part->GetComponent<Rigidbody>()->velocity().y, 0.0f, 0.05f);

    // Layers that ignore each other let it drop through.
    Physics::IgnoreLayerCollision(8, 9);
    // The part is already resting on the ground when the pair is ignored, so the existing contact
    // has to give way too, not just future ones. The ball was never put on layer 9 and must stay
    // up.
    Steps(50);
    EXPECT_LT(part->transform()->position().y, -1.0f);
    EXPECT_NEAR(ball->transform()->position().y, 0.75f, 0.03f);
}

TEST_F(PhysicsTest, ThrownBodyMovesLinearlyInDepth) {
    GameObject* go = MakeBox("dynamite", Vector3(0, 2, -3), Vector2(0.3f, 0.3f), Kind::Kinematic, false);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->SetUseGravity(true);
    rb->SetIsKinematic(false);
    // The upward speed is 9.81 * 0.3, so the body rises for 0.3 s and is back at its starting
    // height after 0.6 s. In the same time x covers 10 * 0.6 = 6 and z goes from -3 to 0.
    rb->SetVelocity(Vector3(10, 2.943f, 5));
    rb->SetAngularVelocity(Vector3(0, 0, -15));
    Steps(30); // 0.6 s
    EXPECT_NEAR(go->transform()->position().z, 0.0f, 1e-3f);
    EXPECT_NEAR(go->transform()->position().x, 6.0f, 0.01f);
    // Height gets a looser tolerance than x and z because only it is accelerated: stepping can
    // leave it about 0.06 below the exact curve after 30 steps.
    EXPECT_NEAR(go->transform()->position().y, 2.0f, 0.1f);
    EXPECT_NEAR(rb->angularVelocity().z, -15.0f, 0.5f) << "it tumbles clockwise";
}

TEST_F(PhysicsTest, ConstraintsHoldAgainstPushesButNotAgainstMoves) {
    GameObject* go = MakeBox("attacker", Vector3(4, 3, 0), Vector2(1, 1), Kind::Dynamic, false);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->SetUseGravity(true);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                       RigidbodyConstraints::FreezeRotation);
    // Each of the three pushes aims at a frozen axis: depth, x and rotation. Only gravity acts on
    // a free one, and 0.4 s of it lowers the body by about 0.78, from 3 to roughly 2.2.
    rb->SetVelocity(Vector3(0, 0, 3));
    rb->AddForce(Vector3(6, 0, 0), ForceMode::VelocityChange);
    rb->SetAngularVelocity(Vector3(0, 0, 5));
    Steps(20);
    EXPECT_FLOAT_EQ(go->transform()->position().x, 4.0f);
    EXPECT_FLOAT_EQ(go->transform()->position().z, 0.0f);
    EXPECT_LT(go->transform()->position().y, 2.5f) << "vertical motion stays free";
    EXPECT_NEAR(math::AngleZ(go->transform()->rotation()), 0.0f, 1e-4f);
    // Passing the current height keeps this a pure sideways move of 0.25 along the frozen x axis,
    // so the result shows that MovePosition is not held back by constraints.
    rb->MovePosition(Vector3(3.75f, go->transform()->position().y, 0));
    Steps(1);
    EXPECT_NEAR(go->transform()->position().x, 3.75f, 1e-5f);
}

TEST_F(PhysicsTest, TransformMovesCarryBodiesAndPhysicsWritesBackUnderAParent) {
    GameObject* container = GameObject::Create("container");
    container->transform()->SetPosition(Vector3(10, 0, 0));
    // The position given to MakeBox is in world space even with a parent: x is 10 here and still
    // reads 10 after the steps, not 20.
    GameObject* part =
        MakeBox("part", Vector3(10, 5, 0), Vector2(0.5f, 0.5f), Kind::Dynamic, false, container->transform());
    part->GetComponent<Rigidbody>()->SetUseGravity(true);
    Steps(10);
    const float y = part->transform()->position().y;
    EXPECT_LT(y, 5.0f);
    EXPECT_NEAR(part->transform()->position().x, 10.0f, 1e-4f);

    // Moving the parent moves the body (it keeps falling from there).
    container->transform()->Translate(Vector3(5, 0, 0));
    Steps(1);
    EXPECT_NEAR(part->transform()->position().x, 15.0f, 1e-4f);
    EXPECT_LT(part->transform()->position().y, y);
    // Asks the collider rather than the transform, since the transform could read 15 while the
    // shape stayed behind at 10.
    EXPECT_TRUE(part->GetComponent<Collider>()->OverlapPoint(Vector2(15, part->transform()->position().y)));

    // A teleport through the transform wins over the simulation.
    part->transform()->SetPosition(Vector3(0, 20, 0));
    Steps(1);
    EXPECT_NEAR(part->transform()->position().x, 0.0f, 1e-4f);
    // The tolerance leaves room for the fall to go on from the new place: at the speed gained over
    // the earlier steps, one more step lowers the part by only about 0.05.
    EXPECT_NEAR(part->transform()->position().y, 20.0f, 0.1f);
}

TEST_F(PhysicsTest, ScaledAndRotatedShapesFollowTheTransform) {
    GameObject* go = MakeBox("plank", Vector3(0, 0, 0), Vector2(1, 1), Kind::Static, false);
    go->transform()->SetLocalScale(Vector3(4, 0.5f, 1));
    // Scale makes the unit box 4 by 0.5, so it reaches 2 along x and 0.25 along y: 1.8 is inside
    // and 0.4 is outside. The quarter turn below swaps the two. No step runs in between, so
    // queries must pick up transform changes by themselves.
    EXPECT_NE(Physics::OverlapPoint(Vector2(1.8f, 0)), nullptr);
    EXPECT_EQ(Physics::OverlapPoint(Vector2(0, 0.4f)), nullptr);
    go->transform()->SetRotation(math::RotationZ(90));
    EXPECT_EQ(Physics::OverlapPoint(Vector2(1.8f, 0)), nullptr);
    EXPECT_NE(Physics::OverlapPoint(Vector2(0, 1.8f)), nullptr);
}

TEST_F(PhysicsTest, BadInputIsLoggedAndLeftOut) {
    GameObject* flat = MakeBox("flat", Vector3(0, 0, 0), Vector2(0, 1), Kind::Static, false);
    GameObject* far = MakeBox("far", Vector3(5, 0, 0), Vector2(1, 1), Kind::Kinematic, false);
    far->SetLayer(20);
    auto* rb = far->GetComponent<Rigidbody>();
    rb->MovePosition(Vector3(NAN, 0, 0));
    rb->SetMass(-1.0f);
    Steps(2);
    EXPECT_TRUE(LogHas("has no area in the x-y plane", LogLevel::Warning));
    EXPECT_TRUE(LogHas("outside 0..15"));
    EXPECT_TRUE(LogHas("MovePosition target of 'far' must be finite"));
    EXPECT_TRUE(LogHas("mass of 'far' must be above 0"));
    // A refused mass leaves the earlier value in place, here the default of 1, instead of being
    // clamped.
    EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
    EXPECT_EQ(Physics::OverlapPoint(Vector2(0, 0)), nullptr);
    EXPECT_EQ(Physics::OverlapPoint(Vector2(5, 0)), far->GetComponent<Collider>()) << "treated as layer 0";
    EXPECT_FLOAT_EQ(far->transform()->position().x, 5.0f);
    (void)flat;

    // A transform gone non-finite leaves its body where it was.
    far->transform()->SetPosition(Vector3(INFINITY, 0, 0));
    Steps(1);
    EXPECT_TRUE(LogHas("non-finite pose"));
}

TEST(PhysicsWithoutSystem, QueriesLogAndFindNothing) {
    // There is no fixture here, so messages captured by an earlier test are cleared first;
    // otherwise one of those could satisfy the log check below.
    Log::ClearCaptured();
    Engine engine;
    GameObject* go = GameObject::Create("lonely");
    go->AddComponent<BoxCollider>();
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray(Vector3(0, 0, -10), Vector3(0, 0, 1)), hit));
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0), 1.0f).empty());
    EXPECT_TRUE(LogHas("no PhysicsSystem"));
    // Nothing is checked afterwards: the point is that frames run through with a collider in the
    // scene and no physics to own it.
    engine.RunFrames(2);
}

TEST_F(PhysicsTest, ReparentingMovesCollidersBetweenBodies) {
    // A shield collider detached from its walker becomes a static collider of its own ...
    GameObject* walker = MakeBox("walker", Vector3(0, 0, 0), Vector2(0.5f, 1), Kind::Kinematic, false);
    GameObject* shield =
        MakeBox("shield", Vector3(0.5f, 0, 0), Vector2(0.2f, 1), Kind::Static, false, walker->transform());
    Steps(1);
    auto* shieldCollider = shield->GetComponent<Collider>();
    // The shield has no Rigidbody of its own, so its collider belongs to the nearest one above it,
    // the walker's. After the detach below the answer must change at once, without a step.
    EXPECT_EQ(shieldCollider->attachedRigidbody(), walker->GetComponent<Rigidbody>());
    shield->transform()->SetParent(nullptr, true);
    EXPECT_EQ(shieldCollider->attachedRigidbody(), nullptr);
    walker->GetComponent<Rigidbody>()->MovePosition(Vector3(-3, 0, 0));
    Steps(1);
    // The walker is now around x = -3, so only the shield can cover this point. Had it stayed
    // attached, it would have been carried to -2.5.
    EXPECT_EQ(Physics::OverlapPoint(Vector2(0.5f, 0)), shieldCollider) << "left where it was";

    // ... and one given a body of its own later falls on its own.
    auto* rb = shield->AddComponent<Rigidbody>();
    Steps(10);
    EXPECT_EQ(shieldCollider->attachedRigidbody(), rb);
    EXPECT_LT(shield->transform()->position().y, -0.1f);
    EXPECT_EQ(physics.bodyCount(), 2);
}

TEST_F(PhysicsTest, KinematicChildRidesOnAFallingBody) {
    // An arrow stuck in a ragdoll limb goes wherever the limb falls.
    GameObject* limb = MakeBox("limb", Vector3(0, 5, 0), Vector2(0.5f, 0.5f), Kind::Dynamic, false);
    limb->GetComponent<Rigidbody>()->SetUseGravity(true);
    GameObject* arrow = MakeBox("arrow", Vector3(0.3f, 5, 0), Vector2(1, 0.1f), Kind::Kinematic, true);
    Steps(1);
    arrow->transform()->SetParent(limb->transform(), true);
    // Measured instead of assumed to be 0, because the limb has already fallen a little in the
    // step before the arrow was attached.
    const float offset = arrow->transform()->position().y - limb->transform()->position().y;
    Steps(20);
    const Vector3 l = limb->transform()->position();
    EXPECT_LT(l.y, 4.5f);
    EXPECT_NEAR(arrow->transform()->position().y, l.y + offset, 1e-4f);
    // The arrow is 1 long and centred on 0.3, so it reaches 0.8, and 0.7 tests a point near its
    // tip.
    EXPECT_TRUE(arrow->GetComponent<Collider>()->OverlapPoint(Vector2(0.7f, l.y + offset)))
        << "its shape went along";
}

TEST_F(PhysicsTest, HingesHoldRagdollLimbsTogether) {
    // A pendulum pinned to the world at the origin, and a second limb hanging from it.
    GameObject* upper = MakeBox("upper", Vector3(1, 0, 0), Vector2(2, 0.2f), Kind::Dynamic, false);
    upper->GetComponent<Rigidbody>()->SetUseGravity(true);
    // The anchor is in the limb's own space: -1 from a centre at x = 1 lands on the world origin.
    // With no connected body set, the joint pins to the world.
    upper->AddComponent<HingeJoint>()->SetAnchor(Vector2(-1, 0));
    GameObject* lower =
        MakeBox("lower", Vector3(3, 0, 0), Vector2(2, 0.2f), Kind::Kinematic, false, upper->transform());
    lower->GetComponent<Rigidbody>()->SetUseGravity(true);
    auto* knee = lower->AddComponent<HingeJoint>();
    knee->SetConnectedBody(upper->GetComponent<Rigidbody>());
    // The same anchor on a limb centred at x = 3 gives x = 2, which is the far end of the upper
    // limb. The knee therefore starts closed, with no gap for the joint to pull shut.
    knee->SetAnchor(Vector2(-1, 0));
    knee->SetLimits(-30, 30);
    Steps(5);
    // The lower limb starts 2 units along from the upper one's centre, so while it is kinematic it
    // must stay at local (2, 0, 0), whatever angle the upper limb has swung to.
    EXPECT_NEAR(lower->transform()->position().y, upper->transform()->TransformPoint(Vector3(2, 0, 0)).y,
                0.02f)
        << "a kinematic limb still rides with its parent";

    lower->GetComponent<Rigidbody>()->SetIsKinematic(false); // the body goes limp
    Steps(60);
    const Vector3 u = upper->transform()->position();
    // The pin sits 1 unit from the limb's centre, so that distance must hold at every angle of the
    // swing.
    EXPECT_NEAR(glm::length(Vector2(u)), 1.0f, 0.02f) << "pinned at the origin";
    EXPECT_LT(u.y, -0.3f) << "and swung down";
    const Vector3 kneeFromUpper = upper->transform()->TransformPoint(Vector3(1, 0, 0));
    const Vector3 kneeFromLower = lower->transform()->TransformPoint(Vector3(-1, 0, 0));
    EXPECT_NEAR(glm::distance(kneeFromUpper, kneeFromLower), 0.0f, 0.03f);
    // Undoing the upper limb's rotation leaves the lower limb's angle relative to it, which is
    // what the limits apply to. One degree beyond 30 is allowed for solver slack.
    const float bend =
        math::AngleZ(glm::inverse(upper->transform()->rotation()) * lower->transform()->rotation());
    EXPECT_LE(std::fabs(bend), 31.0f);

    // Removing the upper body frees the joint without a dangling pointer.
    Destroy(upper->GetComponent<Rigidbody>());
    Steps(5);
    EXPECT_EQ(physics.bodyCount(), 1);
}

TEST_F(PhysicsTest, SleepingBodiesWakeWhenTheirSupportIsMoved) {
    GameObject* ground = MakeBox("ground", Vector3(0, 0, 0), Vector2(10, 1), Kind::Static, false);
    GameObject* crate = MakeBox("crate", Vector3(0, 1, 0), Vector2(1, 1), Kind::Dynamic, false);
    auto* rb = crate->GetComponent<Rigidbody>();
    rb->SetUseGravity(true);
    Steps(150);
    // An assertion, since the rest proves nothing about waking unless the crate is really asleep
    // by now.
    ASSERT_TRUE(rb->IsSleeping());
    ground->transform()->SetPosition(Vector3(0, -3, 0));
    // The ground's top is now at -2.5, so the crate should settle at -2, 3 units lower. That fall
    // takes about 0.78 s and 40 steps are 0.8 s, so fewer steps would catch it in mid-air.
    Steps(40);
    EXPECT_NEAR(crate->transform()->position().y, -2.0f, 0.05f) << "fell onto the ground where it is now";
}

// Armour carried on an animated limb is a kinematic body whose shape is off until it falls. However
// the limb moved meanwhile, the piece must start from where it is drawn: when its shape comes on,
// when it is let go, and when it is only turned.
TEST_F(PhysicsTest, CarriedBodyWithoutAShapeStartsFromWhereItIsCarried) {
    struct Case {
        const char* what;
        std::function<void(GameObject* piece)> release;
    };
    const std::vector<Case> cases = {
        {"its shape comes on",
         [](GameObject* piece) { piece->GetComponent<Collider>()->SetEnabled(true); }},
        {"it is let go with its shape",
         [](GameObject* piece) {
             piece->transform()->SetParent(nullptr, true);
             piece->GetComponent<Collider>()->SetEnabled(true);
             piece->GetComponent<Rigidbody>()->SetIsKinematic(false);
         }},
        {"it is let go before its shape comes on",
         [](GameObject* piece) {
             piece->transform()->SetParent(nullptr, true);
             piece->GetComponent<Rigidbody>()->SetIsKinematic(false);
         }},
        {"it is only turned", [](GameObject* piece) {
             piece->GetComponent<Rigidbody>()->MoveRotation(math::RotationZ(30));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* limb = GameObject::Create("limb");
        // Another carried piece ahead of it in the world's list.
        GameObject* other = MakeBox("other", Vector3(0, 1, 0), Vector2(0.4f, 0.4f), Kind::Kinematic, false,
                                    limb->transform());
        other->GetComponent<Collider>()->SetEnabled(false);
        GameObject* piece = MakeBox("piece", Vector3(0, 2, 0), Vector2(0.4f, 0.4f), Kind::Kinematic, false,
                                    limb->transform());
        piece->GetComponent<Collider>()->SetEnabled(false);
        Steps(2);
        // The walk carries it far off over many steps.
        for (int i = 1; i <= 30; ++i) {
            // By the last step the limb is at x = 15, turned 30 degrees, which puts the piece near
            // (14, 1.73). Its body was made at (0, 2), so one that had not followed would be some
            // 14 units off.
            limb->transform()->SetPosition(Vector3(0.5f * static_cast<float>(i), 0, 0));
            limb->transform()->SetRotation(math::RotationZ(static_cast<float>(i)));
            Steps(1);
        }
        // Taken before the release, as the release is what might throw the piece back to an
        // outdated body position.
        const Vector3 carried = piece->transform()->position();
        c.release(piece);
        other->transform()->SetLocalPosition(Vector3(0.1f, 1, 0)); // still carried, and moving
        Steps(1);
        const Vector3 now = piece->transform()->position();
        EXPECT_NEAR(now.x, carried.x, 0.05f);
        EXPECT_NEAR(now.y, carried.y, 0.05f);
        // Two of the cases never switch the shape on, and the point test below needs one to hit.
        piece->GetComponent<Collider>()->SetEnabled(true);
        Steps(1);
        EXPECT_TRUE(piece->GetComponent<Collider>()->OverlapPoint(
            Vector2(piece->transform()->position().x, piece->transform()->position().y)))
            << "its shape is where it is";
        Object::Destroy(limb);
        // Some cases detach the piece, so destroying the limb alone would leave it in the world
        // for the next case.
        Object::Destroy(piece);
        Steps(1);
    }
}
