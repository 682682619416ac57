// Arrows in flight: straight at constant speed, one hit per target, sticking or flying on with the
// damage left over, the fire arrow's own rules, the ground, the kill zone and the 20-second removal.
#include "HeroFixture.h"

using namespace hero_test;

class ProjectileTest : public HeroTest {
  protected:
    // The template type must match the prefab name, because the component found is used without a
    // check.
    template <typename Arrow>
    Arrow* Fire(const char* name, Vector3 from, Vector3 to, int damage, bool critical) {
        GameObject* go = Instantiate(*Prefabs::Find(name), from);
        auto* arrow = go->GetComponent<Arrow>();
        arrow->Shoot(to, damage, 1.5f, critical);
        return arrow;
    }
    // Damage points are the target's children, in the order given to MakeTarget.
    Collider* PointCollider(RecordingTarget* target, int index = 0) const {
        return target->transform()->GetChild(index)->gameObject()->GetComponent<Collider>();
    }
};

TEST_F(ProjectileTest, PassThroughRulesOfBothArrows) {
    using TA = TargetArrowAttraction;
    // A plain arrow keeps what the target didn't absorb: 10 − 4 leaves 6, and a critical 20 − 15
    // leaves 5. It flies on only with damage left, unless ForceAttraction holds it;
    // PreventAttraction lets it fly on even with nothing left. If the target survives, the damage
    // stays as it was: 10 against 20 hit points remains 10.
    struct Case {
        bool fire;
        int damage;
        bool critical;
        int hp;
        TA attraction;
        bool fliesOn;
        int damageAfter;
    };
    // The fire arrow differs in two ways. Doubling doesn't count for its own remainder, so a
    // critical 10 against 15 sticks and keeps 10, where the plain arrow flies on with 5. And
    // ForceAttraction doesn't hold it while damage is left over.
    const Case cases[] = {
        {false, 10, false, 4, TA::Normal, true, 6},
        {false, 10, false, 4, TA::ForceAttraction, false, 6},
        {false, 10, true, 15, TA::Normal, true, 5},
        {false, 10, false, 10, TA::Normal, false, 0},
        {false, 10, false, 10, TA::PreventAttraction, true, 0},
        {false, 10, false, 20, TA::Normal, false, 10},
        {false, 10, false, 20, TA::PreventAttraction, true, 10},
        {false, 10, true, 20, TA::Normal, false, 0},
        {true, 10, true, 15, TA::Normal, false, 10},
        {true, 10, false, 4, TA::ForceAttraction, true, 6},
        {true, 10, false, 4, TA::Normal, true, 6},
        {true, 10, false, 10, TA::Normal, false, 0},
        {true, 10, false, 10, TA::PreventAttraction, true, 0},
        {true, 10, false, 20, TA::PreventAttraction, true, 10},
        {true, 10, true, 20, TA::ForceAttraction, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.fire ? "fire" : "plain") << " dmg " << c.damage << " crit " << c.critical << " hp "
                     << c.hp << " attraction " << static_cast<int>(c.attraction));
        // The target stands 30 units from the arrow, so the only contact is the direct call below.
        RecordingTarget* target = MakeTarget(c.hp, {{30, 30, 0}}, c.attraction);
        BaseProjectile* arrow =
            c.fire ? static_cast<BaseProjectile*>(Fire<ProjectileFireArrow>(
                         "T_FireArrow", {0, 30, 0}, {10, 30, 0}, c.damage, c.critical))
                   : Fire<ProjectileArrow>("T_Arrow", {0, 30, 0}, {10, 30, 0}, c.damage, c.critical);
        Collider* point = PointCollider(target);
        arrow->OnTriggerTargetPoint(*point);
        ASSERT_EQ(target->hits.size(), 1u);
        EXPECT_EQ(target->hits[0].damage, c.damage) << "the point passes the damage before doubling";
        EXPECT_EQ(target->hits[0].critical, c.critical);
        EXPECT_EQ(arrow->inGame(), c.fliesOn);
        EXPECT_EQ(arrow->arrowDamage(), c.damageAfter);
        // A stuck arrow hangs on the damage point itself, not on the target's root.
        EXPECT_EQ(arrow->transform()->parent() == point->transform(), !c.fliesOn);
        EXPECT_EQ(arrow->collider->enabled(), c.fliesOn);
        // Every row uses the same spot, so both objects must be gone, after one frame, before the
        // next row starts.
        Destroy(target->gameObject());
        Destroy(arrow->gameObject());
        Frames(1);
    }
}

TEST_F(ProjectileTest, StuckArrowMovesOnAndHandsItsTrailOver) {
    RecordingTarget* target = MakeTarget(50, {{30, 30, 0}});
    auto* arrow = Fire<ProjectileArrow>("T_Arrow", {28, 30, 0}, {40, 30, 0}, 10, false);
    // Kept separately because the trail leaves the arrow on impact.
    GameObject* trail = arrow->inAirObjects[0].get();
    EXPECT_TRUE(trail->activeSelf()) << "shown while flying";
    arrow->OnTriggerTargetPoint(*PointCollider(target));
    EXPECT_NEAR(arrow->transform()->position().x, 29.0f, 1e-4f) << "one unit deeper";
    // Without a parent, the trail can outlive the arrow.
    EXPECT_EQ(trail->transform()->parent(), nullptr);
    EXPECT_EQ(Played(SfxType::ArrowHitEnemy), 1);
    EXPECT_EQ(Played(SfxType::Punch), 1);
    // Moves with the body part.
    target->transform()->GetChild(0)->SetPosition(Vector3(31, 32, 0));
    // The point moved by (1, 2), and the arrow goes with it from (29, 30) to (30, 32).
    EXPECT_NEAR(arrow->transform()->position().x, 30.0f, 1e-4f);
    EXPECT_NEAR(arrow->transform()->position().y, 32.0f, 1e-4f);
}

TEST_F(ProjectileTest, FireArrowSticksWithShakeSoundAndPulse) {
    RecordingTarget* target = MakeTarget(50, {{30, 30, 0}});
    auto* arrow = Fire<ProjectileFireArrow>("T_FireArrow", {28, 30, 0}, {40, 30, 0}, 10, false);
    EXPECT_EQ(Played(SfxType::FireArrowShoot), 1);
    // Drops any pulse from the shot, so that only the impact is counted.
    vibration->pulses.clear();
    arrow->OnTriggerTargetPoint(*PointCollider(target));
    EXPECT_EQ(Played(SfxType::ArrowHitEnemy), 0);
    EXPECT_EQ(Played(SfxType::PunchFire), 1);
    // The ground sound is also played when the fire arrow sticks in a body.
    EXPECT_EQ(Played(SfxType::FireArrowGround), 1);
    EXPECT_EQ(vibration->pulses.size(), 1u);
}

TEST_F(ProjectileTest, FlightIsStraightAtMostOneUnitPerStep) {
    auto* arrow = Fire<ProjectileArrow>("T_Arrow", {0, 10, 0}, {10, 20, 0}, 10, false);
    engine.RunFrames(1, 0.02f);
    const Vector3 p1 = arrow->transform()->position();
    EXPECT_NEAR(glm::length(p1 - Vector3(0, 10, 0)), 1.0f, 1e-4f) << "55 x 0.02 is capped at one unit";
    // Equal progress in x and y, as the shot goes up at 45 degrees.
    EXPECT_NEAR(p1.x, p1.y - 10.0f, 1e-4f);
    arrow->movementSpeed = 20.0f;
    engine.RunFrames(1, 0.02f);
    // 20 × 0.02 = 0.4 lies below the cap, so the speed applies unchanged.
    EXPECT_NEAR(glm::length(arrow->transform()->position() - p1), 0.4f, 1e-4f);
}

TEST_F(ProjectileTest, ArrowThroughTwoPointsOfOneTargetHitsItOnce) {
    RecordingTarget* target = MakeTarget(100, {{20, 10, 0}, {20.5f, 10, 0}});
    auto* arrow = Fire<ProjectileArrow>("T_Arrow", {10, 10, 0}, {30, 10, 0}, 10, false);
    // Set before the first step: with Normal, 10 damage against 100 hit points would stop the
    // arrow at the first point.
    for (TargetPoint* tp : target->gameObject()->GetComponentsInChildren<TargetPoint>())
        tp->attractionType = TargetArrowAttraction::PreventAttraction;
    engine.RunSeconds(0.6f, 0.02f);
    EXPECT_EQ(target->hits.size(), 1u);
    EXPECT_GT(arrow->transform()->position().x, 25.0f) << "it flew on through both points";
}

TEST_F(ProjectileTest, LeftOverDamageKillsTheNextTargetInLine) {
    RecordingTarget* first = MakeTarget(4, {{15, 10, 0}});
    RecordingTarget* second = MakeTarget(3, {{20, 10, 0}});
    RecordingTarget* third = MakeTarget(50, {{25, 10, 0}});
    // The damage falls from 10 to 6 to 3 along the line, and the third target, with 50 hit points,
    // survives and holds the arrow.
    auto* arrow = Fire<ProjectileArrow>("T_Arrow", {10, 10, 0}, {30, 10, 0}, 10, false);
    // Thirty steps of at most one unit, enough to cover the 15 units to the third target.
    engine.RunSeconds(0.6f, 0.02f);
    ASSERT_EQ(first->hits.size(), 1u);
    ASSERT_EQ(second->hits.size(), 1u);
    ASSERT_EQ(third->hits.size(), 1u);
    EXPECT_EQ(second->hits[0].damage, 6);
    EXPECT_EQ(third->hits[0].damage, 3);
    EXPECT_FALSE(arrow->inGame());
    EXPECT_TRUE(arrow->transform()->IsChildOf(third->transform()));
}

TEST_F(ProjectileTest, GroundSinksTheArrowAndKillZoneRemovesIt) {
    GameObject* ground = GameObject::Create("Ground");
    ground->SetTag("Ground");
    // With a height of 1, the top of the ground lies exactly at y = 0, which the sinking check
    // below relies on.
    ground->transform()->SetPosition(Vector3(20, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vector2(60, 1));
    GameObject* kill = GameObject::Create("KillZone");
    kill->SetTag("KillZone");
    kill->transform()->SetPosition(Vector3(20, 30, 0));
    auto* box = kill->AddComponent<BoxCollider>();
    // Spans y from 28 to 32, right across the path of the arrow shot upward.
    box->SetSize(Vector2(60, 4));
    box->SetIsTrigger(true);

    auto* down = Fire<ProjectileArrow>("T_Arrow", {10, 5, 0}, {15, 0, 0}, 10, false);
    auto* up = Fire<ProjectileFireArrow>("T_FireArrow", {10, 5, 0}, {10, 30, 0}, 10, false);
    // Both references are taken before the run, since the arrow won't exist afterwards.
    Ref<GameObject> upObject = up->gameObject();
    Ref<GameObject> upTrail = up->inAirObjects[0];
    engine.RunSeconds(0.8f, 0.02f);
    EXPECT_FALSE(down->inGame());
    EXPECT_FALSE(down->collider->enabled());
    EXPECT_LT(down->transform()->position().y, 0.0f) << "sunk into the ground";
    EXPECT_EQ(Played(SfxType::ArrowHitGround), 1);
    EXPECT_FALSE(upObject) << "the kill zone removed the fire arrow";
    EXPECT_TRUE(upTrail) << "its trail was handed over first";
    // The only fire arrow flew upward, so this sound comes from the kill zone and not from the
    // ground.
    EXPECT_EQ(Played(SfxType::FireArrowGround), 1);
}

TEST_F(ProjectileTest, ArrowIsRemovedTwentySecondsAfterTheShot) {
    auto* flying = Fire<ProjectileArrow>("T_Arrow", {0, 10, 0}, {10, 10, 0}, 10, false);
    // Slow enough to cover only about 20 units, so it meets nothing and ends by age alone.
    flying->movementSpeed = 1.0f;
    RecordingTarget* target = MakeTarget(100, {{30, 30, 0}});
    auto* stuck = Fire<ProjectileArrow>("T_Arrow", {29, 30, 0}, {40, 30, 0}, 10, false);
    // The time runs from the shot, and sticking neither stops nor restarts it.
    stuck->OnTriggerTargetPoint(*PointCollider(target));
    Ref<GameObject> a = flying->gameObject(), b = stuck->gameObject();
    // The two runs check just before and just after the limit, at 19.9 and 20.1 seconds.
    engine.RunSeconds(19.9f, 0.05f);
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
    engine.RunSeconds(0.2f, 0.05f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    // The stuck arrow is a child of the target, and its removal must not take the target along.
    EXPECT_TRUE(target->gameObject()->IsAlive());
}

TEST_F(ProjectileTest, ContactsAfterTheFlightAreIgnoredAndMissingPointIsLogged) {
    RecordingTarget* target = MakeTarget(100, {{30, 30, 0}});
    auto* arrow = Fire<ProjectileArrow>("T_Arrow", {29, 30, 0}, {40, 30, 0}, 10, false);
    arrow->OnTriggerTargetPoint(*PointCollider(target));
    // A second contact after sticking goes through the general trigger handler and must do no
    // damage.
    arrow->OnTriggerEnter(*PointCollider(target));
    EXPECT_EQ(target->hits.size(), 1u);

    GameObject* bare = GameObject::Create("Bare");
    // The tag promises a target, but there is no TargetPoint to hit; the arrow logs this and flies
    // on.
    bare->SetTag("Target");
    auto* box = bare->AddComponent<BoxCollider>();
    auto* second = Fire<ProjectileArrow>("T_Arrow", {0, 30, 0}, {40, 30, 0}, 10, false);
    second->OnTriggerTargetPoint(*box);
    EXPECT_TRUE(second->inGame());
    EXPECT_TRUE(Log::Contains("Target collider without a TargetPoint: Bare"));
}
