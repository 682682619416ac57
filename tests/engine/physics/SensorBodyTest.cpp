// Triggers on a dynamic body that cannot turn sit on a body of their own, outside Box2D's broad
// phase: the body must weigh and move exactly as with them on it, and every query and trigger pass
// must still find them where the body is.
#include "PhysicsFixture.h"

#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

using namespace physics_test;
using namespace engine::physics_detail;

namespace {

// A walker as the game builds one: a solid box off its centre and damage points on children, the
// head clear of the box.
GameObject* MakeWalker(Vector3 at, RigidbodyConstraints constraints) {
    GameObject* root = GameObject::Create("walker");
    root->transform()->SetPosition(at);
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetConstraints(constraints);
    rb->SetMass(3.0f);
    auto* solid = root->AddComponent<BoxCollider>();
    solid->SetSize(Vector2(0.6f, 1.7f));
    solid->SetOffset(Vector2(0.0f, 0.85f));
    const Vector3 points[] = {{0.05f, 2.0f, 0}, {-0.1f, 0.9f, 0}, {0.2f, 0.3f, 0}};
    for (int i = 0; i < 3; ++i) {
        GameObject* p = GameObject::Create("point" + std::to_string(i), root->transform());
        p->transform()->SetLocalPosition(points[i]);
        if (i == 0) {
            auto* c = p->AddComponent<CircleCollider>();
            c->SetRadius(0.23f);
            c->SetIsTrigger(true);
        } else {
            auto* b = p->AddComponent<BoxCollider>();
            b->SetSize(Vector2(0.5f, 0.4f + 0.1f * static_cast<float>(i)));
            b->SetIsTrigger(true);
        }
    }
    return root;
}

// What Box2D itself makes of the body with every shape on it, scaled to the mass as the world does.
b2MassData MassWithAllShapesOn(const BodyState& b) {
    b2World plain(b2Vec2(0.0f, 0.0f));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.fixedRotation = b.body->IsFixedRotation();
    def.position = b.body->GetPosition();
    def.angle = b.body->GetAngle();
    b2Body* body = plain.CreateBody(&def);
    std::vector<std::pair<std::uint64_t, b2Fixture*>> made;
    for (const ColliderState* c : b.colliders)
        for (std::size_t i = 0; i < c->fixtures.size(); ++i)
            made.emplace_back(c->fixtureSerials[i], c->fixtures[i]);
    std::sort(made.begin(), made.end()); // in the order they were made
    for (const auto& [serial, f] : made) {
        b2FixtureDef fd;
        fd.shape = f->GetShape();
        fd.density = f->GetDensity();
        fd.isSensor = f->IsSensor();
        body->CreateFixture(&fd);
    }
    b2MassData md;
    body->GetMassData(&md);
    md.I *= b.owner->mass() / md.mass;
    md.mass = b.owner->mass();
    body->SetMassData(&md);
    body->GetMassData(&md);
    return md;
}

} // namespace

TEST_F(PhysicsTest, TriggersOfABodyThatCannotTurnWeighAsOnItAndStayOutOfTheBroadPhase) {
    struct Case {
        RigidbodyConstraints constraints;
        bool apart; // its triggers sit on a body of their own
    };
    const Case cases[] = {{RigidbodyConstraints::FreezeRotation, true},
                          {RigidbodyConstraints::None, false}};
    for (const Case& k : cases) {
        GameObject* w = MakeWalker(Vector3(1.0f, 2.0f, 0.0f), k.constraints);
        w->GetComponent<Rigidbody>()->SetUseGravity(false);
        Steps(1);
        const BodyState* found = nullptr;
        for (const auto& bp : physics.world().bodies)
            if (bp->owner == w->GetComponent<Rigidbody>()) found = bp.get();
        ASSERT_NE(found, nullptr);
        const BodyState& b = *found;
        int onBody = 0;
        for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext())
            ++onBody;
        EXPECT_EQ(onBody, k.apart ? 1 : 4);
        for (const ColliderState* c : b.colliders)
            for (b2Fixture* f : c->fixtures)
                if (f->IsSensor()) {
                    EXPECT_EQ(f->GetBody()->IsEnabled(), !k.apart);
                }
        b2MassData have;
        b.body->GetMassData(&have);
        const b2MassData want = MassWithAllShapesOn(b);
        // Bit for bit: the same sums in the same order.
        EXPECT_EQ(have.mass, want.mass);
        EXPECT_EQ(have.I, want.I);
        EXPECT_EQ(have.center.x, want.center.x);
        EXPECT_EQ(have.center.y, want.center.y);
        GameObject::Destroy(w);
        Steps(1);
    }
}

TEST_F(PhysicsTest, TriggersKeptApartAreFoundWhereTheBodyIs) {
    GameObject* zone = MakeBox("zone", Vector3(6.0f, 1.0f, 0.0f), Vector2(1.0f, 4.0f), Kind::Static, true);
    Record(zone);
    GameObject* w = MakeWalker(Vector3(0.0f, 0.0f, 0.0f), RigidbodyConstraints::FreezeRotation);
    auto* rb = w->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    Steps(1);
    const auto head = [&] { return w->transform()->Find("point0")->gameObject()->GetComponent<Collider>(); };
    // Walk into the zone, a step at a time, as the game moves its units.
    for (int i = 0; i < 60 && LinesOf("zone").size() < 4; ++i) {
        rb->MovePosition(rb->position() + Vector3(0.1f, 0.0f, 0.0f));
        Steps(1);
    }
    // The solid box and the three points each entered once (the box meets the trigger too).
    EXPECT_EQ(LinesOf("zone").size(), 4u);
    const Vector3 at = w->transform()->Find("point0")->position();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray(Vector3(at.x - 3.0f, at.y, 0.0f), Vector3(1, 0, 0)), hit, 10.0f,
                                 Physics::AllLayers, true));
    EXPECT_LT(std::fabs(hit.point.x - (at.x - 0.23f)), 1e-3f);
    EXPECT_EQ(hit.collider, head());
    EXPECT_EQ(Physics::OverlapPoint(Vector2(at.x, at.y), Physics::AllLayers, true), head());
    const auto around = Physics::OverlapSphere(at, 0.05f, Physics::AllLayers, true);
    EXPECT_NE(std::find(around.begin(), around.end(), head()), around.end());
    EXPECT_EQ(Physics::OverlapPoint(Vector2(at.x, at.y), Physics::AllLayers, false), nullptr);

    // Switching what the body is moves its triggers onto it and back, and nothing is heard twice.
    const std::size_t heard = log.size();
    rb->SetIsKinematic(true);
    Steps(2);
    EXPECT_EQ(Physics::OverlapPoint(Vector2(at.x, at.y), Physics::AllLayers, true), head());
    rb->SetIsKinematic(false);
    rb->SetConstraints(RigidbodyConstraints::None);
    Steps(2);
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Steps(2);
    EXPECT_EQ(Physics::OverlapPoint(Vector2(at.x, at.y), Physics::AllLayers, true), head());
    EXPECT_EQ(log.size(), heard);

    // A teleport carries them along: all four leave the zone.
    w->transform()->SetPosition(Vector3(-5.0f, 0.0f, 0.0f));
    Steps(1);
    EXPECT_EQ(LinesOf("zone").size(), 8u);
    EXPECT_EQ(Physics::OverlapPoint(Vector2(at.x, at.y), Physics::AllLayers, true), nullptr);
    // Destroyed with its triggers inside the zone again: one exit each, nothing left behind.
    w->transform()->SetPosition(Vector3(5.9f, 0.0f, 0.0f));
    Steps(1);
    GameObject::Destroy(w);
    Steps(1);
    EXPECT_EQ(LinesOf("zone").size(), 16u);
    EXPECT_EQ(physics.triggerPairCount(), 0);
    EXPECT_EQ(physics.colliderCount(), 1);
}
