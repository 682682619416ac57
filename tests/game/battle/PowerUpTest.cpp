// Dynamite and freeze: values by level, the 0.6-second arc from the throw point, and one effect per
// target in range however many of its damage points are inside.
#include "HeroFixture.h"

#include "engine/time/Time.h"
#include "game/battle/PowerUpDynamite.h"
#include "game/battle/PowerUpFreeze.h"

using namespace hero_test;

namespace {
// One item serves both power-ups. Four prices make four levels, so each level adds a quarter of
// the span: Range at level 1 is 2 + 2 × 1/4 = 2.5.
UpgradableItem PowerUpItem(InventoryItemType type) {
    UpgradableItem item;
    item.type = type;
    item.properties = {{"Range", Vector2(2, 4)},
                       {"Damage", Vector2(10.9f, 10.9f)},
                       {"Time", Vector2(3, 5)},
                       {"FxScale", Vector2(1, 2)}};
    item.upgradePrices = {10, 20, 30, 40};
    return item;
}
} // namespace

class PowerUpTest : public HeroTest {
  protected:
    template <typename P> P* Make(Vector3 at) {
        GameObject* go = GameObject::Create("PowerUp");
        go->transform()->SetPosition(at);
        auto* rb = go->AddComponent<Rigidbody>();
        // Kinematic until thrown, so gravity doesn't move it; Throw switches this off.
        rb->SetIsKinematic(true);
        auto* p = go->AddComponent<P>();
        p->rb = rb;
        return p;
    }
};

TEST_F(PowerUpTest, ValuesAtALevel) {
    auto* dynamite = Make<PowerUpDynamite>({6, 11, -8});
    dynamite->Initialize(PowerUpItem(InventoryItemType::PowerUpDynamite), 1);
    EXPECT_FLOAT_EQ(dynamite->range, 2.5f);
    // The fraction is cut off: 10.9 becomes 10, where rounding would give 11.
    EXPECT_EQ(dynamite->damage, 10);
    EXPECT_FLOAT_EQ(dynamite->fxScale, 1.25f);
    auto* freeze = Make<PowerUpFreeze>({6, 11, -8});
    // Level 4 equals the number of prices, so the upper end of each span applies.
    freeze->Initialize(PowerUpItem(InventoryItemType::PowerUpFreeze), 4);
    EXPECT_FLOAT_EQ(freeze->range, 4.0f);
    EXPECT_FLOAT_EQ(freeze->time, 5.0f);
}

TEST_F(PowerUpTest, DynamiteArrivesAfterTheArcAndHitsEachTargetOnce) {
    // Range is 2.5 around (20, 0). Both points of the first target lie inside, the second target
    // is about 1.58 away and the third more than 6.
    RecordingTarget* twoPoints = MakeTarget(100, {{20, 0.5f, 0}, {20, 1.3f, 0}});
    RecordingTarget* near = MakeTarget(100, {{21.5f, 0.5f, 0}});
    RecordingTarget* far = MakeTarget(100, {{26, 0.5f, 0}});
    auto* dynamite = Make<PowerUpDynamite>({6, 11, -8});
    Ref<GameObject> object = dynamite->gameObject();
    const double t0 = Time::timeAsDouble();
    dynamite->Throw(Vector3(20, 0, 0), PowerUpItem(InventoryItemType::PowerUpDynamite), 1);
    EXPECT_EQ(Played(SfxType::Throw), 1);
    EXPECT_FALSE(dynamite->rb->isKinematic());
    double arrived = -1;
    Vector3 last(0.0f);
    for (int i = 0; i < 120 && arrived < 0; ++i) {
        // Read before each tick, since the object may be gone after the tick in which it goes off.
        // This is therefore the position one step before the blast, hence the wide tolerance
        // below.
        if (object) last = object->transform()->position();
        engine.Tick(1.0f / 60.0f);
        if (!twoPoints->hits.empty()) arrived = Time::timeAsDouble() - t0;
    }
    EXPECT_NEAR(arrived, 0.6, 0.05);
    EXPECT_NEAR(last.x, 20.0f, 0.8f) << "the arc ends at the drop point";
    EXPECT_NEAR(last.y, 0.0f, 0.8f);
    ASSERT_EQ(twoPoints->hits.size(), 1u);
    EXPECT_EQ(twoPoints->hits[0].damage, 10);
    // The target is told the drop point, not the position of its own damage point.
    EXPECT_EQ(twoPoints->hits[0].point, Vector3(20, 0, 0));
    EXPECT_EQ(near->hits.size(), 1u);
    EXPECT_TRUE(far->hits.empty());
    EXPECT_EQ(Played(SfxType::ExplosionDynamite), 1);
    // Further frames show that the object is removed and doesn't strike again.
    Frames(5);
    EXPECT_FALSE(object);
    EXPECT_EQ(twoPoints->hits.size(), 1u);
}

TEST_F(PowerUpTest, FreezeFreezesATwoPointTargetOnce) {
    // Both points are about half a unit from the drop point, inside the level 0 range of 2.
    RecordingTarget* twoPoints = MakeTarget(100, {{12, 0.5f, 0}, {12.3f, 1.3f, 0}});
    auto* freeze = Make<PowerUpFreeze>({6, 11, -8});
    freeze->Throw(Vector3(12, 1, 0), PowerUpItem(InventoryItemType::PowerUpFreeze), 0);
    engine.RunSeconds(1.0f);
    ASSERT_EQ(twoPoints->freezes.size(), 1u);
    EXPECT_FLOAT_EQ(twoPoints->freezes[0], 3.0f);
    // The item carries a Damage property, but freezing ignores it.
    EXPECT_TRUE(twoPoints->hits.empty());
    EXPECT_EQ(Played(SfxType::ExplosionIce), 1);
}

TEST_F(PowerUpTest, ThrowPointAtOrBeyondZeroExplodesOnTheFirstFrameAtTheDropPoint) {
    RecordingTarget* atDrop = MakeTarget(100, {{25, 0.5f, 0}});
    RecordingTarget* atSpawn = MakeTarget(100, {{6, 11, 0}});
    // With z already at 0 there is no arc left to fly. The target at the throw point shows that
    // the blast happens at the drop point and not where the object stands.
    auto* dynamite = Make<PowerUpDynamite>({6, 11, 0});
    Ref<GameObject> object = dynamite->gameObject();
    dynamite->Throw(Vector3(25, 0, 0), PowerUpItem(InventoryItemType::PowerUpDynamite), 0);
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(atDrop->hits.size(), 1u);
    EXPECT_TRUE(atSpawn->hits.empty());
    EXPECT_FALSE(object) << "removed in the frame it went off";
}

TEST_F(PowerUpTest, EmptyDropPointStillPlaysTheBlast) {
    // A throw point past zero, at z = 2, goes off at once as well.
    auto* dynamite = Make<PowerUpDynamite>({6, 11, 2});
    dynamite->Throw(Vector3(30, 0, 0), PowerUpItem(InventoryItemType::PowerUpDynamite), 0);
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(Played(SfxType::ExplosionDynamite), 1);
}
