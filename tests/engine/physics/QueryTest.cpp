// Ray casts, sphere and point overlaps: layer masks, triggers, depth order and shapes.
#include "PhysicsFixture.h"

using namespace physics_test;

namespace {
// Both boxes are one unit square and sit on the x axis: the solid shield covers x 1.5 to 2.5 and
// the trigger enemy 4.5 to 5.5. The distances expected in the tests follow from these faces, so
// moving or resizing a box changes many numbers below.
class QueryTest : public PhysicsTest {
  protected:
    // The names are registered first because the tests build their masks from them with GetMask.
    // The base fixture's destructor resets them, so they do not leak into the next test.
    void SetUp() override {
        LayerMask::SetLayerName(8, "Enemy");
        LayerMask::SetLayerName(9, "Shield");
        shield = MakeBox("shield", Vector3(2, 0, 0), Vector2(1, 1), Kind::Kinematic, false);
        enemy = MakeBox("enemy", Vector3(5, 0, 0), Vector2(1, 1), Kind::Kinematic, true);
        // Layers are set by number here and must match the numbers named above, or the masks would
        // select the wrong box.
        shield->SetLayer(9);
        enemy->SetLayer(8);
    }
    GameObject* shield = nullptr;
    GameObject* enemy = nullptr;
};
} // namespace

TEST_F(QueryTest, RayInThePlaneMissesCollidersOutsideItsMask) {
    const Ray ray(Vector3(0, 0, 0), Vector3(1, 0, 0));
    struct Case {
        int mask;
        const char* expected; // nullptr: no hit
        float distance;
    };
    // The expected distance runs from the origin to the near face: 5 - 0.5 = 4.5 for the enemy, 2
    // - 0.5 = 1.5 for the shield. With both layers in the mask the closer shield wins; without its
    // layer the ray passes through it.
    const Case cases[] = {{LayerMask::GetMask("Enemy"), "enemy", 4.5f},
                          {LayerMask::GetMask("Enemy", "Shield"), "shield", 1.5f},
                          {Physics::AllLayers, "shield", 1.5f},
                          {LayerMask::GetMask("Default"), nullptr, 0.0f}};
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = Physics::Raycast(ray, hit, 100.0f, c.mask);
        ASSERT_EQ(found, c.expected != nullptr) << c.mask;
        // A miss has nothing to compare, so the checks on the hit stop here.
        if (!found) continue;
        EXPECT_EQ(hit.collider->gameObject()->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 0.02f);
        // The ray starts at x = 0 and runs along +x, so the hit's x equals its distance.
        EXPECT_NEAR(hit.point.x, c.distance, 0.02f);
        // The normal points back at the ray's origin, out of the box's left face.
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
        EXPECT_EQ(hit.rigidbody(), hit.collider->GetComponent<Rigidbody>());
    }
    RaycastHit hit;
    // A length of 1 ends before the shield's near face at 1.5.
    EXPECT_FALSE(Physics::Raycast(ray, hit, 1.0f, Physics::AllLayers)) << "too short";
    // The same ray and mask are cast twice; the last argument alone decides whether the trigger
    // counts.
    EXPECT_TRUE(Physics::Raycast(ray, hit, 100.0f, LayerMask::GetMask("Enemy"), true));
    EXPECT_FALSE(Physics::Raycast(ray, hit, 100.0f, LayerMask::GetMask("Enemy"), false))
        << "the enemy is a trigger";
}

TEST_F(QueryTest, RayAlongDepthIsAPointOnThePlane) {
    // The camera's ray through a screen point.
    const Ray ray(Vector3(5, 0.2f, -10), Vector3(0, 0, 1));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit, 100.0f, LayerMask::GetMask("Enemy")));
    EXPECT_EQ(hit.collider->gameObject(), enemy);
    // The hit takes x and y from the ray and z from the plane at 0, which is 10 units from the
    // start at z = -10.
    EXPECT_EQ(hit.point, Vector3(5, 0.2f, 0));
    EXPECT_FLOAT_EQ(hit.distance, 10.0f);
    // The point (5, 0.2) lies outside the shield, which ends at x = 2.5, so its mask finds
    // nothing.
    EXPECT_FALSE(Physics::Raycast(ray, hit, 100.0f, LayerMask::GetMask("Shield")));
    EXPECT_FALSE(Physics::Raycast(ray, hit, 5.0f, Physics::AllLayers)) << "the plane is 10 away";
    EXPECT_FALSE(Physics::Raycast(Ray(Vector3(5, 0, -10), Vector3(0, 0, -1)), hit)) << "looking away";

    // Two colliders under the point: the one nearer the camera wins, then the smaller one.
    GameObject* back = MakeBox("backdrop", Vector3(5, 0, 5), Vector2(30, 30), Kind::Static, false);
    // Half a unit wide, it reaches y = 0.25 and so still covers the ray's y of 0.2. Its z of -1
    // puts it ahead of the enemy at 0 and the backdrop at 5.
    GameObject* pickup = MakeBox("pickup", Vector3(5, 0, -1), Vector2(0.5f, 0.5f), Kind::Static, true);
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider->gameObject(), pickup);
    // Switching the object off takes effect in the very next query, with no step between; the
    // enemy is then the nearest left.
    pickup->SetActive(false);
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider->gameObject(), enemy);
    // The backdrop spans x -10 to 20, so this point lies exactly on its right edge, which counts
    // as inside.
    EXPECT_EQ(Physics::OverlapPoint(Vector2(20, 10)), back->GetComponent<Collider>());
}

TEST_F(QueryTest, SphereOverlapFindsTriggersOnlyWhenAsked) {
    // Its left face is at 5.7, beyond the first sphere used below but within reach of the one
    // around 5.5.
    GameObject* other = MakeBox("otherEnemy", Vector3(6.2f, 0, 0), Vector2(1, 1), Kind::Static, true);
    other->SetLayer(8);
    // The names keep the order of the query's result, so the comparisons below check order as well
    // as content.
    const auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs)
            out.push_back(c->gameObject()->name());
        return out;
    };
    using V = std::vector<std::string>;
    // The sphere spans x 2.3 to 4.7: it overlaps the shield up to 2.5 and the enemy from 4.5, and
    // the enemy drops out because triggers are not asked for.
    EXPECT_EQ(names(Physics::OverlapSphere(Vector3(3.5f, 0, 0), 1.2f, Physics::AllLayers, false)),
              V{"shield"});
    EXPECT_EQ(names(Physics::OverlapSphere(Vector3(3.5f, 0, 0), 1.2f, Physics::AllLayers, true)),
              (V{"shield", "enemy"}));
    EXPECT_EQ(names(Physics::OverlapSphere(Vector3(3.5f, 0, 0), 1.2f, LayerMask::GetMask("Enemy"), true)),
              V{"enemy"});
    // Spanning 5.1 to 5.9, this sphere touches both enemies and is far from the shield.
    EXPECT_EQ(names(Physics::OverlapSphere(Vector3(5.5f, 0, 0), 0.4f, Physics::AllLayers, true)),
              (V{"enemy", "otherEnemy"}));
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(-5, 0, 0), 1.0f).empty());
    // It sees where things are now, not where the last step left them.
    shield->transform()->SetPosition(Vector3(-5, 0, 0));
    EXPECT_EQ(names(Physics::OverlapSphere(Vector3(-5, 0, 0), 1.0f)), V{"shield"});
}

// This uses the plain fixture: the shield of QueryTest has a corner at (1.5, 0.5), which would
// answer for the L there.
TEST_F(PhysicsTest, PolygonCollidersOfAnyShape) {
    // An L: the notch at the top right is outside.
    GameObject* l = GameObject::Create("L");
    l->AddComponent<PolygonCollider>()->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    EXPECT_NE(Physics::OverlapPoint(Vector2(0.5f, 1.5f)), nullptr);
    EXPECT_NE(Physics::OverlapPoint(Vector2(1.5f, 0.5f)), nullptr);
    EXPECT_EQ(Physics::OverlapPoint(Vector2(1.5f, 1.5f)), nullptr);

    // Twelve-sided, clockwise: more vertices than one Box2D polygon holds.
    GameObject* round = GameObject::Create("round");
    round->transform()->SetPosition(Vector3(10, 0, 0));
    std::vector<Vector2> ring;
    // The negative angle makes the ring run clockwise, one corner every 30 degrees at radius 1.
    for (int i = 0; i < 12; ++i) {
        const float a = -static_cast<float>(i) * 2.0f * math::Pi / 12.0f;
        ring.emplace_back(std::cos(a), std::sin(a));
    }
    round->AddComponent<PolygonCollider>()->SetPoints(ring);
    for (float x : {9.1f, 10.0f, 10.9f})
        EXPECT_NE(Physics::OverlapPoint(Vector2(x, 0)), nullptr) << x;
    EXPECT_NE(Physics::OverlapPoint(Vector2(10, 0.9f)), nullptr);
    // The offset (0.8, 0.8) is about 1.13 from the centre, outside the ring but inside its
    // bounding box, so a box test alone would wrongly report a hit.
    EXPECT_EQ(Physics::OverlapPoint(Vector2(10.8f, 0.8f)), nullptr);

    // Degenerate outlines make no shape and no crash.
    GameObject* line = GameObject::Create("line");
    // Three points on one line enclose no area; the object is named in the warning checked below.
    line->AddComponent<PolygonCollider>()->SetPoints({{0, 5}, {1, 5}, {2, 5}});
    EXPECT_EQ(Physics::OverlapPoint(Vector2(1, 5)), nullptr);
    EXPECT_TRUE(LogHas("'line' has no area", LogLevel::Warning));
}

TEST_F(PhysicsTest, NamedLayers) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_TRUE(LayerMask::SetLayerName(12, "Touch"));
    EXPECT_FALSE(LayerMask::SetLayerName(13, "Touch")) << "one name, one layer";
    // Layers run from 0 to 15, in step with the 16-bit mask checked at the end.
    EXPECT_FALSE(LayerMask::SetLayerName(16, "Sixteen"));
    // An unknown name adds no bit and leaves a warning, so the result is 4096 + 1.
    EXPECT_EQ(LayerMask::GetMask("Touch", "Default", "Nope"), (1 << 12) | 1);
    EXPECT_TRUE(LogHas("no layer named 'Nope'", LogLevel::Warning));
    EXPECT_EQ(LayerMask::LayerToName(12), "Touch");
    LayerMask mask = LayerMask::GetMask("Touch");
    EXPECT_TRUE(mask.Contains(12));
    EXPECT_FALSE(mask.Contains(0));
    Physics::IgnoreLayerCollision(12, 3);
    // Set as (12, 3) and read as (3, 12): the ignored pair has no direction.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 12));
    EXPECT_EQ(Physics::GetLayerCollisionMask(12), 0xFFFF & ~(1 << 3));
}

// Without a distance a ray reaches as far as the world goes, in the plane and along depth, and says
// how far it went.
TEST_F(QueryTest, RayWithoutADistanceReachesFarColliders) {
    // At y = 40 it is well clear of the shield and the enemy, and its left face is at 900 - 1 =
    // 899.
    GameObject* far = MakeBox("far", Vector3(900, 40, 0), Vector2(2, 2), Kind::Static, false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray(Vector3(0, 40, 0), Vector3(1, 0, 0)), hit));
    EXPECT_EQ(hit.collider->gameObject(), far);
    EXPECT_NEAR(hit.distance, 899.0f, 0.1f);
    EXPECT_TRUE(Physics::Raycast(Ray(Vector3(0, 40, 0), Vector3(1, 0, 0))));
    ASSERT_TRUE(Physics::Raycast(Ray(Vector3(900, 40, -5000), Vector3(0, 0, 1)), hit));
    EXPECT_EQ(hit.collider->gameObject(), far);
    EXPECT_FLOAT_EQ(hit.distance, 5000.0f);
}

TEST_F(QueryTest, ABodyOfSensorsOnlyIsFoundAfterSteps) {
    // After a step the kinematic trigger leaves Box2D's broad phase; every query still finds it.
    Steps(2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray(Vector3(0, 0, 0), Vector3(1, 0, 0)), hit, 100.0f,
                                 LayerMask::GetMask("Enemy"), true));
    EXPECT_EQ(hit.collider->gameObject(), enemy);
    EXPECT_NEAR(hit.distance, 4.5f, 0.02f);
    ASSERT_TRUE(Physics::Raycast(Ray(Vector3(5, 0.2f, -10), Vector3(0, 0, 1)), hit, 100.0f,
                                 LayerMask::GetMask("Enemy"), true));
    EXPECT_EQ(hit.collider->gameObject(), enemy);
    const auto near = Physics::OverlapSphere(Vector3(3.5f, 0, 0), 1.2f, Physics::AllLayers, true);
    // Checked as an assertion because the next line indexes the second element.
    ASSERT_EQ(near.size(), 2u);
    EXPECT_EQ(near[1]->gameObject(), enemy);
    enemy->transform()->SetPosition(Vector3(9, 3, 0));
    Steps(1);
    EXPECT_EQ(Physics::OverlapPoint(Vector2(9, 3), Physics::AllLayers, true),
              enemy->GetComponent<Collider>());
    // The old place must be empty: a leftover shape there would mean the queries still see the
    // body where it was.
    EXPECT_EQ(Physics::OverlapPoint(Vector2(5, 0), Physics::AllLayers, true), nullptr);
}
