// Damage points, the flyer's ground sensor and the hit-point bar.
#include "EnemyFixture.h"

#include "game/enemies/GroundTrigger.h"
#include "game/enemies/HpBar.h"

namespace enemies_test {

// Checks three small parts of an enemy in isolation: the damage point that scales and forwards
// hits, the sensor that notices what a flyer lands on, and the hit-point bar. In place of real
// units, the damage point and sensor tests use a RecordingTarget that notes the hits and falls it
// receives, so what was passed on can be read back. The sensor and bar tests each add a SetUp that
// builds a small scene, then let frames run and look at the result.
class TargetsTest : public EnemyTest {};

TEST_F(TargetsTest, DamagePointScalesTruncatesAndNeverStuns) {
    struct Case {
        float multiplier, damage;
        int passed;
    };
    // The product loses its fraction instead of being rounded: 2.5 becomes 2, 4.5 becomes 4, and
    // 2.9 becomes 2 where rounding would give 3. A multiplier of 0 still passes on a hit, with 0
    // damage.
    for (const Case c : {Case{0.5f, 5.0f, 2}, Case{1.5f, 3.0f, 4}, Case{1.0f, 2.9f, 2}, Case{0.0f, 10.0f, 0},
                         Case{2.0f, 7.0f, 14}}) {
        // A new owner for each case keeps the hit list at one entry, so hits[0] belongs to this
        // case.
        auto* owner = GameObject::Create("Owner")->AddComponent<RecordingTarget>();
        TargetPoint* point = MakePoint("Head", owner, Vector3(0), Vector2(1, 1));
        point->damageMultiplier = c.multiplier;
        point->PerformDamage(c.damage, 3.5f, Vector3(1, 2, 0), true, false);
        ASSERT_EQ(owner->hits.size(), 1u);
        EXPECT_EQ(owner->hits[0].damage, c.passed) << c.multiplier << " x " << c.damage;
        // Push, point and the critical flag go through unchanged; only the damage is scaled, and
        // the stun is set to 0.
        EXPECT_FLOAT_EQ(owner->hits[0].push, 3.5f);
        EXPECT_EQ(owner->hits[0].point, Vector3(1, 2, 0));
        EXPECT_TRUE(owner->hits[0].critical);
        EXPECT_EQ(owner->hits[0].stun, 0);
    }
}

TEST_F(TargetsTest, DamagePointPunchSoundFollowsFireAndDirectHit) {
    auto* owner = GameObject::Create("Owner")->AddComponent<RecordingTarget>();
    TargetPoint* point = MakePoint("Body", owner, Vector3(0), Vector2(1, 1));
    point->PerformDamage(4, 0, Vector3(0), false, false);
    // The last argument picks the sound: false plays Punch, true plays PunchFire.
    point->PerformDamage(4, 0, Vector3(0), false, true);
    EXPECT_EQ(Played(SfxType::Punch), 1);
    EXPECT_EQ(Played(SfxType::PunchFire), 1);

    // Turning directEnemyHit off silences both sounds, but the hits still reach the owner, four in
    // all.
    point->directEnemyHit = false;
    point->PerformDamage(4, 0, Vector3(0), false, true);
    point->PerformDamage(4, 0, Vector3(0), false, false);
    EXPECT_EQ(Played(SfxType::Punch), 1);
    EXPECT_EQ(Played(SfxType::PunchFire), 1);
    EXPECT_EQ(owner->hits.size(), 4u);
}

// With no owner the hit goes nowhere, yet the sound still plays.
TEST_F(TargetsTest, DamagePointWithoutOwnerIsHarmless) {
    TargetPoint* point = MakePoint("Orphan", nullptr, Vector3(0), Vector2(1, 1));
    point->PerformDamage(10, 1, Vector3(0), false, false);
    EXPECT_EQ(Played(SfxType::Punch), 1);
}

// A flyer falls with its sensor across two damage points of one walker, onto the ground.
class GroundSensorTest : public TargetsTest {
  protected:
    void SetUp() override {
        GameObject* ground = GameObject::Create("Ground");
        ground->SetTag("Ground");
        ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
        ground->AddComponent<BoxCollider>()->SetSize(Vector2(20, 1));

        walker = GameObject::Create("Walker")->AddComponent<RecordingTarget>();
        // The head covers y 1.0 to 1.4 and the body 0 to 1.0, so the falling sensor meets two
        // points that share one owner.
        MakePoint("WalkerHead", walker, Vector3(0, 1.2f, 0), Vector2(0.6f, 0.4f));
        MakePoint("WalkerBody", walker, Vector3(0, 0.5f, 0), Vector2(0.8f, 1.0f));

        GameObject* flyerGo = GameObject::Create("Flyer");
        flyerGo->transform()->SetPosition(Vector3(0, 4, 0));
        flyer = flyerGo->AddComponent<RecordingTarget>();
        auto* rb = flyerGo->AddComponent<Rigidbody>();
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
        auto* body = flyerGo->AddComponent<BoxCollider>();
        // This small box hangs 0.4 above the root while the sensor reaches 0.15 below it, so the
        // sensor meets the ground before the flyer's own body does.
        body->SetSize(Vector2(0.2f, 0.2f));
        body->SetOffset(Vector2(0, 0.5f));
        MakePoint("FlyerBody", flyer, Vector3(0, 4.5f, 0), Vector2(0.8f, 1.0f), flyerGo->transform());

        GameObject* sensorGo = GameObject::Create("Sensor", flyerGo->transform());
        sensorGo->transform()->SetLocalPosition(Vector3(0, 0, 0));
        auto* sensorBox = sensorGo->AddComponent<BoxCollider>();
        sensorBox->SetSize(Vector2(0.6f, 0.3f));
        sensorBox->SetIsTrigger(true);
        sensor = sensorGo->AddComponent<GroundTrigger>();
        sensor->owner = flyer;
        grounded = sensor->onGrounded.Subscribe([this] { ++groundedCount; });

        // A stray damage point of the flyer itself, lying in the sensor's path.
        MakePoint("FlyerStray", flyer, Vector3(0, 2.5f, 0), Vector2(1, 0.2f));
    }

    RecordingTarget* walker = nullptr;
    RecordingTarget* flyer = nullptr;
    GroundTrigger* sensor = nullptr;
    Subscription grounded;
    int groundedCount = 0;
};

// The stray point has no parent, so it stays at y = 2.5 while the flyer drops past it from 4. It
// belongs to the sensor's owner and must not count as a landing.
TEST_F(GroundSensorTest, HurtsEachOtherTargetOnceAndNeverItsOwner) {
    Seconds(2.0f);
    EXPECT_EQ(walker->fallsOnMe, 1);
    EXPECT_EQ(flyer->fallsOnMe, 0);
    EXPECT_TRUE(sensor->HasLandedOn(walker));
    // Only the walker's count has to be exactly one; the ground may be reported more than once.
    EXPECT_GE(groundedCount, 1);
}

TEST_F(GroundSensorTest, GroundWithNobodyListeningIsQuiet) {
    // Dropping the subscription leaves onGrounded without listeners, and the walker must still be
    // hurt as before.
    grounded.Reset();
    Seconds(2.0f);
    EXPECT_EQ(groundedCount, 0);
    EXPECT_EQ(walker->fallsOnMe, 1);
}

class HpBarTest : public TargetsTest {
  protected:
    // The bar hangs under a unit so that a test can tilt the parent, and the stun icon starts
    // hidden.
    void SetUp() override {
        unit = GameObject::Create("Unit");
        GameObject* barObject = GameObject::Create("HpBar", unit->transform());
        barObject->transform()->SetLocalPosition(Vector3(0, 1.7f, 0));
        GameObject* fill = GameObject::Create("Fill", barObject->transform());
        GameObject* stun = GameObject::Create("Stun", barObject->transform());
        stun->SetActive(false);
        hpBar = barObject->AddComponent<HpBar>();
        hpBar->bar = fill->transform();
        hpBar->barSprite = fill->AddComponent<ShapeRenderer>();
        hpBar->colorOn = Color(1, 0, 0, 1);
        hpBar->colorOff = Color(0.5f, 0, 0, 0.5f);
        hpBar->stunFx = stun;
    }
    Color Tint() const { return hpBar->barSprite->color; }

    GameObject* unit = nullptr;
    HpBar* hpBar = nullptr;
};

TEST_F(HpBarTest, StaysBrightUntilFiveSecondsAfterTheLastHit) {
    Frames(1);
    EXPECT_EQ(Tint(), hpBar->colorOff);
    hpBar->UpdateHpBar(0.75f);
    EXPECT_EQ(Tint(), hpBar->colorOn);
    // Only the width follows the hit points; the height stays at 1.
    EXPECT_FLOAT_EQ(hpBar->bar->localScale().x, 0.75f);
    EXPECT_FLOAT_EQ(hpBar->bar->localScale().y, 1.0f);
    Seconds(3.0f);
    // A later hit restarts the five seconds. At 7.5 s the first hit has long expired but the
    // second is only 4.5 s old; 0.6 s later it is 5.1 s old and the bar dims.
    hpBar->UpdateHpBar(0.5f);
    Seconds(4.5f); // 7.5 s after the first hit
    EXPECT_EQ(Tint(), hpBar->colorOn);
    Seconds(0.6f);
    EXPECT_EQ(Tint(), hpBar->colorOff);
}

TEST_F(HpBarTest, EmptyBarIsRemovedAtOnce) {
    Frames(1);
    Ref<GameObject> barObject = hpBar->gameObject();
    hpBar->UpdateHpBar(0.0f);
    // An empty bar is switched off at once but destroyed only with the next frame, so the late
    // update in between still reaches an existing object.
    EXPECT_FALSE(barObject->activeInHierarchy());
    hpBar->UpdateHpBar(0.5f); // too late: ignored
    Frames(1);
    EXPECT_FALSE(barObject);
}

TEST_F(HpBarTest, StaysLevelAndShowsTheStunIcon) {
    Frames(1);
    unit->transform()->SetEulerAngles(Vector3(0, 0, 70));
    Frames(1);
    // The unit is tilted by 70 degrees, and a frame later the bar must have turned itself back to
    // level.
    EXPECT_NEAR(hpBar->transform()->eulerAngles().z, 0.0f, 1e-3f);
    hpBar->UpdateStunFx(true);
    EXPECT_TRUE(hpBar->stunFx->activeSelf());
    hpBar->UpdateStunFx(false);
    EXPECT_FALSE(hpBar->stunFx->activeSelf());
    hpBar->stunFx.Reset();
    hpBar->UpdateStunFx(true); // no icon: nothing to do
}

} // namespace enemies_test
