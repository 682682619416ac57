// The four kinds at work: walkers at the gate, flyers landing, archers shooting, shields, arrows.
#include "UnitFixture.h"

namespace enemies_test {

// Builds single enemies from parts and plays them frame by frame, checking the states they pass
// through and what they do to the castle, their props and one another. A test usually calls Make,
// lets a first frame run so the unit can start up, then advances time with Seconds or RunUntil and
// reads state ids, hit points and sound counts. Tests that read the castle's hit points or the
// level's kill count call StartBattle first, and those that need a gate add MakeCastleZone. Units
// walk towards smaller x, so a positive x velocity points away from the castle.
class KindsTest : public UnitTest {};

TEST_F(KindsTest, WalkerReachesTheGateAndStrikesOnTheEventFrame) {
    LevelController* lc = StartBattle(100.0f);
    MakeCastleZone();
    UnitParts p = Make<UnitGoblinWalk>(Kind::Walker, Vector3(8, 0, 0), {.walkSpeed = 2, .blow = 5});
    // The zone's right edge is at x = 5.0 and the walker's box reaches 0.3 ahead of its root, so
    // contact comes near x = 5.3. From 8 at speed 2 that takes about 1.35 s, well inside the
    // limit.
    const float t = RunUntil([&] { return p.unit->CurrentStateId() == "Attack"; }, 5.0f);
    ASSERT_GE(t, 0.0f);
    EXPECT_LT(p.root->transform()->position().x, 5.3f);
    // Entering Attack costs the castle nothing by itself; damage waits for the event in the middle
    // of the swing.
    EXPECT_FLOAT_EQ(lc->CurrentCastleHp, 100.0f);
    const float x = p.root->transform()->position().x;
    // Blows fall at 0.5, 1.5 and 2.5 s and the next is due at 3.5, so 3.05 s holds exactly three:
    // 100 - 3 * 5 = 85.
    Seconds(3.05f); // blows at half of each 1-second swing
    EXPECT_FLOAT_EQ(lc->CurrentCastleHp, 85.0f);
    EXPECT_EQ(Played(SfxType::GetHit), 3);
    // Locked in place: a push does not move it off the gate.
    p.unit->PerformDamage(1, 6.0f, Vector3(0), false, 0);
    Seconds(0.5f);
    EXPECT_NEAR(p.root->transform()->position().x, x, 0.01f);
    EXPECT_EQ(p.unit->CurrentStateId(), "Attack");
}

// Fixed rolls on both sides of each threshold test the chance without sampling random units: 19
// passes and 20 fails for goblins, 11 passes and 12 fails for skeletons.
TEST_F(KindsTest, FlagChanceDiffersByFamily) {
    EXPECT_TRUE(UnitGoblin::RollsFlag(19));
    EXPECT_FALSE(UnitGoblin::RollsFlag(20));
    EXPECT_TRUE(UnitSkeleton::RollsFlag(11));
    EXPECT_FALSE(UnitSkeleton::RollsFlag(12));
}

TEST_F(KindsTest, ShieldWalkerDropsFlagThrowsShieldOnceAndAttacks) {
    StartBattle();
    MakeCastleZone();
    // Walkers until one of them shows its flag (one in five does).
    UnitParts p;
    // With a chance of one in five, forty misses in a row have a probability of 0.8^40, about
    // 0.00013, so the loop practically always finds a flag. It stops as soon as p holds a unit
    // with one.
    for (int i = 0; i < 40 && !p.flag; ++i) {
        UnitParts q =
            Make<UnitGoblinWalkShield>(Kind::Shield, Vector3(8, 0, 0), {.walkSpeed = 2, .withFlag = true});
        // Make builds the flag inactive, and withFlag only makes sure that it exists. The unit
        // needs a frame to roll and show it, so the flag can't be judged earlier.
        Frames(1);
        if (q.flag && q.flag->gameObject()->activeSelf())
            p = q;
        else
            Destroy(q.root);
    }
    ASSERT_TRUE(p.flag) << "no walker rolled its flag";
    SkeletonShieldController* shield = p.shield;
    // A Ref rather than a raw pointer, because it turns false once its object is destroyed and the
    // last check relies on that.
    Ref<GameObject> plate = shield->shieldCollider->gameObject();

    // Held, the shield takes every hit and passes none on.
    for (int i = 0; i < 3; ++i)
        plate->GetComponent<TargetPoint>()->PerformDamage(50, 0, Vector3(0), false, false);
    // Three hits of 50 would kill a unit of 20 hit points many times over, so an unchanged 20
    // shows that none leaked through.
    EXPECT_EQ(shield->hitsAbsorbed(), 3);
    EXPECT_EQ(p.unit->CurrentHp(), 20);

    ASSERT_GE(RunUntil([&] { return p.unit->CurrentStateId() == "Attack"; }, 5.0f), 0.0f);
    // By the time the state reads Attack, both the flag and the shield must have been let go.
    EXPECT_TRUE(p.flag->dropped());
    Rigidbody* pole = p.flag->rbs[0].get();
    EXPECT_FALSE(pole->isKinematic());
    // The fixture turns autoDestroy off, so a scheduled removal can only have been started by the
    // drop.
    EXPECT_TRUE(p.flag->destroyDelayed->scheduled());

    // The plate was built as a tagged, kinematic trigger under the unit. Once thrown it must be a
    // loose solid body: without its tag it no longer counts as a target, and without a parent it
    // outlives the unit's hierarchy.
    EXPECT_FALSE(plate->CompareTag("Target"));
    EXPECT_EQ(plate->transform()->parent(), nullptr);
    EXPECT_FALSE(plate->GetComponent<BoxCollider>()->isTrigger());
    EXPECT_FALSE(plate->GetComponent<Rigidbody>()->isKinematic());
    const Vector3 v = plate->GetComponent<Rigidbody>()->velocity();
    // The sideways speed is fixed at 4, away from the castle, while the upward speed may be
    // anything from 10 to 16.
    EXPECT_FLOAT_EQ(v.x, 4.0f);
    EXPECT_GE(v.y, 10.0f);
    EXPECT_LE(v.y, 16.0f);
    EXPECT_TRUE(plate->GetComponent<DestroyDelayed>()->scheduled());
    Frames(1);
    EXPECT_TRUE(plate); // the controller is gone, the plate tumbles on
}

TEST_F(KindsTest, ShieldFreezesWhileHeldAndDropsItsGuardWhenLandedOn) {
    UnitParts p = Make<UnitSkeletonWalkShield>(Kind::Shield, Vector3(20, 0, 0), {.walkSpeed = 0});
    Frames(1);
    SkeletonShieldController* shield = p.shield;
    // The frost is applied to the unit, and the shield must follow it by stopping its animator and
    // swapping its material.
    p.unit->Freeze(2.0f);
    EXPECT_FLOAT_EQ(shield->shieldAnimator->speed(), 0.0f);
    EXPECT_EQ(shield->mainRenderer->material, shield->freeze);
    Seconds(1.0f);
    // A second frost restarts the timer instead of adding to it. Given at 1.0 s it ends at 3.0, so
    // the shield is still frozen at 2.5, after the first would have run out at 2.0, and free again
    // at 3.1.
    p.unit->Freeze(2.0f);
    Seconds(1.5f);
    EXPECT_EQ(shield->mainRenderer->material, shield->freeze);
    Seconds(0.6f);
    EXPECT_EQ(shield->mainRenderer->material, shield->unFreeze);
    EXPECT_FLOAT_EQ(shield->shieldAnimator->speed(), 1.0f);

    // Something landing on the shield opens its guard: the collider goes off and ShieldLoop plays.
    // The test closes the guard by calling EnableShield itself rather than waiting for the
    // animation.
    shield->OnUnitFallOnMe();
    EXPECT_FALSE(shield->shieldCollider->enabled());
    EXPECT_TRUE(shield->shieldAnimator->GetCurrentAnimatorStateInfo().IsName("ShieldLoop"));
    shield->EnableShield();
    EXPECT_TRUE(shield->shieldCollider->enabled());

    Rigidbody* plate = shield->shieldRb.get();
    shield->DestroyShield();
    // No frame runs between the two calls, so gravity can't change the velocity and an exact
    // comparison works. A second throw would show up as a difference.
    const Vector3 v = plate->velocity();
    shield->DestroyShield(); // a second call throws nothing
    EXPECT_EQ(plate->velocity(), v);
    shield->Freeze(3.0f); // thrown: no more freezing
    EXPECT_EQ(shield->mainRenderer->material, shield->unFreeze);
}

TEST_F(KindsTest, FlyerReachingItsLandingDistanceLandsSoftly) {
    UnitParts p = Make<UnitGoblinFly>(Kind::Flyer, Vector3(18, 0, 0), {.hp = 20});
    Frames(1);
    // Make places the unit at y = 0, so this height is chosen by the flyer itself as it starts up.
    const float y = p.root->transform()->position().y;
    EXPECT_GE(y, 3.0f);
    EXPECT_LE(y, 8.5f);
    EXPECT_EQ(p.unit->CurrentStateId(), "Fly");
    // In flight the body is kinematic, so gravity doesn't pull it down, and the ground sensor
    // stays off until it is needed.
    EXPECT_TRUE(p.unit->Rigidbody()->isKinematic());
    EXPECT_FALSE(p.sensor->gameObject()->activeSelf());
    // Make puts the whole unit on the unit layer, which ignores collisions with itself. The sensor
    // has to leave that layer, or it could never touch a walker below.
    EXPECT_EQ(p.sensor->gameObject()->layer(), 0);
    p.unit->PerformDamage(1, 0, Vector3(0), false, 3); // no stun in the air
    EXPECT_EQ(p.unit->CurrentStateId(), "Fly");

    // From x = 18 at speed 3 the landing point, between 9.5 and 14, is reached after about 1.3 to
    // 2.8 s; the rest of the limit is for the descent.
    ASSERT_GE(RunUntil([&] { return p.unit->CurrentStateId() == "Walk"; }, 15.0f), 0.0f);
    const float landedAt = p.root->transform()->position().x;
    EXPECT_LE(landedAt, p.fly->randomFallPosition());
    EXPECT_GE(p.fly->randomFallPosition(), 9.5f);
    EXPECT_LE(p.fly->randomFallPosition(), 14.0f);
    // Only the 1 point dealt in the air is missing from 20, so a soft landing costs no hit points.
    EXPECT_EQ(p.unit->CurrentHp(), 19);
    EXPECT_EQ(Played(SfxType::EnemySoftLanding), 1);
    EXPECT_EQ(Played(SfxType::EnemyHardLanding), 0);
    EXPECT_EQ(Played(SfxType::BaloonPop), 0);
    // A normal landing lets the balloon go without popping it, so the release sound plays and the
    // pop sound doesn't.
    EXPECT_EQ(Played(SfxType::RelaeaseBaloon), 1);
    EXPECT_TRUE(p.balloon->flyingUp());
    EXPECT_FALSE(p.sensor->gameObject()->activeSelf());
    Seconds(1.0f);
    EXPECT_EQ(p.unit->CurrentStateId(), "Walk");
    EXPECT_LT(p.root->transform()->position().x, landedAt - 0.5f);
}

TEST_F(KindsTest, ShotBalloonPopsOnceAndTheFlyerLandsHard) {
    UnitParts p = Make<UnitSkeletonFly>(Kind::Flyer, Vector3(25, 0, 0), {.hp = 20, .armor = 6});
    Frames(1);
    // pops is declared before the subscription so that it outlives the handler that writes to it.
    int pops = 0;
    Subscription popSub = p.balloon->onPop.Subscribe([&] { ++pops; });
    Seconds(0.5f);
    TargetPoint* balloonPoint = p.balloon->GetComponent<TargetPoint>();
    EXPECT_EQ(p.balloon->CurrentHp(), 5);
    balloonPoint->PerformDamage(8, 0, Vector3(0), false, false);
    // The second hit arrives in the same frame, before anything could be cleaned up, and must not
    // pop the balloon or play its sounds again.
    balloonPoint->PerformDamage(8, 0, Vector3(0), false, false);
    EXPECT_EQ(pops, 1);
    // A hit pops the balloon outright instead of wearing it down: 8 damage leaves its 5 hit points
    // unchanged, and other tests pop it with a hit of 1.
    EXPECT_EQ(p.balloon->CurrentHp(), 5);
    EXPECT_EQ(Played(SfxType::BaloonPop), 1);
    EXPECT_EQ(Played(SfxType::RelaeaseBaloon), 1);
    EXPECT_FALSE(p.balloon->balloonCollider->enabled());
    EXPECT_EQ(p.fly->fallingReason(), UnitFallingReason::BalloonPop);
    EXPECT_EQ(p.unit->CurrentHp(), 26); // the balloon's hits never reach the flyer
    Ref<GameObject> balloon = p.balloon->gameObject();
    const float balloonY = balloon->transform()->position().y;

    ASSERT_GE(RunUntil([&] { return p.unit->CurrentStateId() == "Stun"; }, 5.0f), 0.0f);
    EXPECT_GT(balloon->transform()->position().y, balloonY + 1.0f); // floating away
    EXPECT_EQ(Played(SfxType::EnemyHardLanding), 1);
    // Armour adds to the starting total, 20 + 6 = 26, but the fall takes half of the base 20,
    // which leaves 26 - 10 = 16.
    EXPECT_EQ(p.unit->CurrentHp(), 16); // half of the 20 base hit points, armour not counted
    // The stun of a hard landing lasts 3 seconds: still on after 2.9, over by 3.1.
    Seconds(2.9f);
    EXPECT_EQ(p.unit->CurrentStateId(), "Stun");
    Seconds(0.2f);
    EXPECT_EQ(p.unit->CurrentStateId(), "Walk");
    EXPECT_FALSE(balloon); // gone 3 seconds after the pop
    // The balloon was already released by the pop, so landing must not release it a second time.
    EXPECT_EQ(Played(SfxType::RelaeaseBaloon), 1);
}

// Freezing holds a flyer where it is, whatever happens to its balloon meanwhile; once the frost
// wears off it must come down and walk, or the battle can never be won.
TEST_F(KindsTest, FrozenFlyerComesDownWhateverTheOrderOfFreezeAndPop) {
    enum class Order {
        PopWhileFrozen,
        PopThenFreeze,
        FreezeEndsMidFall,
        FreezeWhileLanding,
        TouchdownWhileFrozen
    };
    const struct {
        Order order;
        const char* name;
    } cases[] = {
        {Order::PopWhileFrozen, "balloon shot during the freeze"},
        {Order::PopThenFreeze, "frozen while falling"},
        {Order::FreezeEndsMidFall, "a short freeze that ends in mid-air"},
        {Order::FreezeWhileLanding, "frozen while descending to land"},
        {Order::TouchdownWhileFrozen, "touchdown reported during the freeze"},
    };
    // Each case builds its own flyer and destroys it at the end, so no frost or falling state
    // carries over. The trace names the case in a failure message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UnitParts p = Make<UnitGoblinFly>(Kind::Flyer, Vector3(25, 0, 0), {.hp = 40});
        p.fly->flyingSpeed = 0.0f; // stays over the field while the orders play out
        Frames(1);
        Rigidbody* rb = p.unit->Rigidbody();
        switch (c.order) {
        case Order::PopWhileFrozen: {
            p.unit->Freeze(2.0f);
            p.balloon->PerformDamage(1, 0, Vector3(0), false, 0);
            const float y = p.root->transform()->position().y;
            Seconds(1.0f);
            EXPECT_TRUE(rb->isKinematic()); // held in the ice
            EXPECT_NEAR(p.root->transform()->position().y, y, 0.01f);
            break;
        }
        // The body has already been falling for 0.3 s when the frost holds it. If the second
        // Freeze took the held body for its normal state, the thaw would leave it hanging in the
        // air.
        case Order::PopThenFreeze:
            p.balloon->PerformDamage(1, 0, Vector3(0), false, 0);
            Seconds(0.3f);
            p.unit->Freeze(2.0f);
            p.unit->Freeze(1.0f); // a second frost restarts the timer, the body's state stays known
            break;
        case Order::FreezeEndsMidFall:
            p.balloon->PerformDamage(1, 0, Vector3(0), false, 0);
            p.unit->Freeze(0.1f);
            // The 0.1 s frost is over after 0.15 s, so the body must be dynamic again while the
            // flyer is still in its Fly state.
            Seconds(0.15f);
            EXPECT_FALSE(rb->isKinematic());
            EXPECT_EQ(p.unit->CurrentStateId(), "Fly");
            p.unit->Freeze(0.5f); // frozen again on the way down
            break;
        case Order::FreezeWhileLanding:
            // The landing point lies 11 to 15.5 units away, which takes about 3.7 to 5.2 s at this
            // speed, so the 10 s limit is ample.
            p.fly->flyingSpeed = 3.0f;
            ASSERT_GE(RunUntil([&] { return p.fly->fallingReason() == UnitFallingReason::Landing; }, 10.0f),
                      0.0f);
            Seconds(0.2f);
            p.unit->Freeze(2.0f);
            break;
        case Order::TouchdownWhileFrozen:
            p.unit->Freeze(2.0f);
            p.balloon->PerformDamage(1, 0, Vector3(0), false, 0);
            // The event is raised by hand to get a touchdown at the exact moment of the frost; the
            // body must stay held in spite of it.
            p.sensor->onGrounded.Invoke(); // as if the sensor met the ground as the frost struck
            EXPECT_TRUE(rb->isKinematic());
            break;
        }
        auto* family = static_cast<UnitFamily*>(p.unit);
        // Both conditions are needed, since a touchdown during the freeze could bring the Walk
        // state before the frost is gone.
        ASSERT_GE(RunUntil([&] { return p.unit->CurrentStateId() == "Walk" && !family->frozen(); }, 15.0f),
                  0.0f);
        EXPECT_FALSE(rb->isKinematic());
        ASSERT_GE(RunUntil([&] { return p.root->transform()->position().y < 0.5f; }, 5.0f), 0.0f)
            << "on the ground, not hovering";
        const float x = p.root->transform()->position().x;
        Seconds(1.0f);
        EXPECT_LT(p.root->transform()->position().x, x - 0.5f); // and walking on
        // The extra frame lets the removal finish before the next case builds its unit.
        Destroy(p.root);
        Frames(1);
    }
}

TEST_F(KindsTest, FallingFlyerHurtsTheWalkerBelowOnce) {
    UnitParts walker = Make<UnitGoblinWalk>(Kind::Walker, Vector3(20, 0, 0), {.hp = 40, .walkSpeed = 0});
    UnitParts flyer = Make<UnitGoblinFly>(Kind::Flyer, Vector3(20, 0, 0), {.hp = 20});
    flyer.fly->flyingSpeed = 0.0f;
    Frames(1);
    flyer.balloon->PerformDamage(1, 0, Vector3(0), false, 0);
    // The flyer still has to come down with fallingSpeed at 0, straight onto the walker standing
    // at the same x.
    flyer.fly->fallingSpeed = 0.0f;
    ASSERT_GE(RunUntil([&] { return flyer.unit->CurrentStateId() != "Fly"; }, 5.0f), 0.0f);
    // The sensor can meet both the head and the body of the walker, yet the quarter is taken once:
    // 40 - 10 = 30.
    EXPECT_EQ(walker.unit->CurrentHp(), 30); // a quarter of its 40
    EXPECT_EQ(walker.unit->CurrentStateId(), "Stun");
    EXPECT_TRUE(flyer.sensor->HasLandedOn(walker.unit));
    EXPECT_FALSE(flyer.sensor->HasLandedOn(flyer.unit));
    Seconds(3.1f);
    EXPECT_EQ(walker.unit->CurrentStateId(), "Walk");
}

TEST_F(KindsTest, FlyerKilledInTheAirLetsItsBalloonGo) {
    UnitParts p = Make<UnitGoblinFly>(Kind::Flyer, Vector3(25, 0, 0), {.hp = 5});
    Frames(1);
    Ref<GameObject> balloon = p.balloon->gameObject();
    p.body->PerformDamage(10, 0, Vector3(0), false, false);
    EXPECT_TRUE(p.unit->isDestroyed());
    EXPECT_TRUE(p.balloon->flyingUp());
    EXPECT_EQ(Played(SfxType::BaloonPop), 0);
    Frames(2);
    // Two frames later the flyer's own object is gone, and the balloon survives because it was
    // detached first.
    EXPECT_TRUE(balloon);
    EXPECT_EQ(balloon->transform()->parent(), nullptr);
}

TEST_F(KindsTest, ArcherStopsWithinItsBandAndShootsOnSchedule) {
    LevelController* lc = StartBattle(1000.0f);
    UnitParts p = Make<UnitGoblinArcher>(Kind::Archer, Vector3(25, 0, 0), {.walkSpeed = 6});
    auto* archer = static_cast<UnitGoblinArcher*>(p.unit);
    Frames(1);
    EXPECT_GE(archer->shootPositionX(), 11.2f);
    EXPECT_LE(archer->shootPositionX(), 21.2f);
    // The archer has between 3.8 and 13.8 units to walk, at most about 2.3 s at speed 6.
    ASSERT_GE(RunUntil([&] { return p.unit->CurrentStateId() == "Attack"; }, 5.0f), 0.0f);
    const float stopX = p.root->transform()->position().x;
    EXPECT_LE(stopX, archer->shootPositionX());
    // One frame at speed 6 covers 0.12 units, so the archer may overshoot its stopping point by
    // that much but not by 0.2.
    EXPECT_GT(stopX, archer->shootPositionX() - 0.2f);
    EXPECT_TRUE(p.shoot->loopShooting);

    const float first = RunUntil([&] { return p.shoot->arrowsShot() == 1; }, 2.0f);
    EXPECT_NEAR(first, 0.45f, 0.08f);
    const float second = RunUntil([&] { return p.shoot->arrowsShot() == 2; }, 4.0f);
    EXPECT_NEAR(second, 2.55f, 0.15f); // every wait ends on a frame
    Seconds(1.0f);
    EXPECT_NEAR(p.root->transform()->position().x, stopX, 0.01f); // never walks again
    EXPECT_FLOAT_EQ(lc->CurrentCastleHp, 1000.0f - 2 * 3.0f);     // both arrows arrived

    // Stunned mid-loop it keeps shooting on the routine's schedule, then goes back to shooting.
    p.unit->PerformDamage(1, 0, Vector3(0), false, 4);
    EXPECT_EQ(p.unit->CurrentStateId(), "Stun");
    const float third = RunUntil([&] { return p.shoot->arrowsShot() == 3; }, 4.0f);
    // One second of the 2.55 s between arrows had passed when the stun struck, so about 1.55 s
    // remain if the routine keeps running.
    EXPECT_NEAR(third, 2.55f - 1.0f, 0.15f);
    EXPECT_EQ(p.unit->CurrentStateId(), "Stun");
    ASSERT_GE(RunUntil([&] { return p.unit->CurrentStateId() == "Attack"; }, 4.0f), 0.0f);
    const float fourth = RunUntil([&] { return p.shoot->arrowsShot() == 4; }, 2.0f);
    EXPECT_NEAR(fourth, 0.45f, 0.08f); // the routine restarted on re-entering
    EXPECT_EQ(Played(SfxType::BowShoot), 4);
}

TEST_F(KindsTest, FrozenArcherHoldsItsDrawButStillReleases) {
    StartBattle();
    UnitParts p = Make<UnitSkeletonArcher>(Kind::Archer, Vector3(12.0f, 0, 0), {.walkSpeed = 6});
    ASSERT_GE(RunUntil([&] { return p.unit->CurrentStateId() == "Attack"; }, 3.0f), 0.0f);
    // The first arrow leaves about 0.45 s after entering Attack, so at 0.2 s the bow is still
    // being drawn.
    Seconds(0.2f); // drawing
    p.unit->Freeze(5.0f);
    EXPECT_TRUE(p.shoot->frozen);
    Frames(1);
    const float w = p.shoot->ik->rightHand.positionWeight;
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(p.shoot->ik->rightHand.positionWeight, w);
    EXPECT_EQ(p.shoot->arrowsShot(), 0);
    // Together with the second above this passes the 5 s of the freeze.
    Seconds(4.1f);
    EXPECT_FALSE(p.shoot->frozen);
    // RunUntil gives 0 if the arrow has already left and -1 if it doesn't leave within a second.
    EXPECT_GE(RunUntil([&] { return p.shoot->arrowsShot() == 1; }, 1.0f), 0.0f);
}

TEST_F(KindsTest, EnemyArrowFliesTheArcAndHurtsTheCastleOnArrival) {
    LevelController* lc = StartBattle(50.0f);
    GameObject* go = Instantiate(*Prefabs::Find("TestEnemyArrow"), Vector3(16.6f, 3.5f, 0));
    auto* arrow = go->GetComponent<EnemyArrow>();
    arrow->Shoot(Vector3(2.6f, 3.5f, 0), 7.5f);
    // The target is 14 units to the left, so at a speed of 20 the flight takes 0.7 s. Start and
    // target are equally high, which is why the arrow has to leave upwards.
    EXPECT_NEAR(arrow->rb->velocity().x, -20.0f, 1e-3f);
    EXPECT_GT(arrow->rb->velocity().y, 3.0f);
    Ref<GameObject> ref = go;
    const float t = RunUntil([&] { return !ref; }, 2.0f);
    EXPECT_NEAR(t, 0.7f, 0.06f);
    EXPECT_FLOAT_EQ(lc->CurrentCastleHp, 42.5f);
}

TEST_F(KindsTest, ArrowThatNeverArrivesIsRemovedAnyway) {
    LevelController* lc = StartBattle(50.0f);
    GameObject* go = Instantiate(*Prefabs::Find("TestEnemyArrow"), Vector3(16.6f, 3.5f, 0));
    auto* arrow = go->GetComponent<EnemyArrow>();
    arrow->Shoot(Vector3(2.6f, 3.5f, 0), 7.5f);
    arrow->rb->SetIsKinematic(true); // caught in the air: it will never come near its point
    Ref<GameObject> ref = go;
    // An arrow that hasn't arrived is removed after about 4 s: present at 3.9, gone by 4.1, with
    // no damage done.
    Seconds(3.9f);
    EXPECT_TRUE(ref);
    Seconds(0.2f);
    EXPECT_FALSE(ref);
    EXPECT_FLOAT_EQ(lc->CurrentCastleHp, 50.0f);
}

TEST_F(KindsTest, GoblinDiesIntoARagdollThatTakesNoArrows) {
    LevelController* lc = StartBattle();
    UnitParts p = Make<UnitGoblinWalk>(Kind::Walker, Vector3(20, 0, 0), {.hp = 5, .walkSpeed = 0});
    Frames(1);
    Ref<GameObject> root = p.root;
    Ref<GameObject> ragdoll = p.ragdoll->gameObject();
    Ref<GameObject> weapon = p.weapon;
    p.body->PerformDamage(10, 0, Vector3(0), false, false);
    // With both damage points switched off, nothing on the dying goblin can take another hit.
    EXPECT_FALSE(p.body->gameObject()->activeSelf());
    EXPECT_FALSE(p.head->gameObject()->activeSelf());
    EXPECT_TRUE(p.ragdoll->activated());
    // The ragdoll and the weapon are detached because the root is destroyed a frame later and
    // would take its children along.
    EXPECT_EQ(ragdoll->transform()->parent(), nullptr);
    EXPECT_EQ(weapon->transform()->parent(), nullptr);
    EXPECT_FALSE(weapon->GetComponent<Rigidbody>()->isKinematic());
    // The fixture gives the weapon no such component, so it must have been added at death.
    EXPECT_NE(weapon->GetComponent<DestroyDelayed>(), nullptr);
    Frames(1);
    EXPECT_FALSE(root);
    EXPECT_GT(ragdoll->GetComponent<Rigidbody>()->velocity().x, 1.0f);
    Seconds(7.1f);
    EXPECT_FALSE(ragdoll);
    EXPECT_EQ(lc->killedUnits(), 1);
}

TEST_F(KindsTest, SkeletonBurstsIntoBones) {
    UnitParts p = Make<UnitSkeletonWalk>(Kind::Walker, Vector3(20, 0, 0), {.hp = 5, .walkSpeed = 0});
    Frames(1);
    // The bones are kept as Refs so that the checks below notice if one was destroyed together
    // with the skeleton.
    std::vector<Ref<GameObject>> bones(p.bones.begin(), p.bones.end());
    p.unit->PerformDamage(10, 0, Vector3(0), false, 0);
    Frames(1);
    for (const auto& bone : bones) {
        ASSERT_TRUE(bone);
        EXPECT_TRUE(bone->activeSelf());
        EXPECT_EQ(bone->transform()->parent(), nullptr);
        // Make creates the bones inactive; death has to switch them on, detach them and throw them
        // upwards.
        EXPECT_GE(bone->GetComponent<Rigidbody>()->velocity().y, 0.5f);
    }
    EXPECT_EQ(KillCount(), 1);
}

} // namespace enemies_test
