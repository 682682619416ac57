// The incremental trigger pass against a brute-force check over a shuffled, moving, switching scene.
#include "PhysicsFixture.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/util/Random.h"

#include <map>
#include <set>
#include <stdexcept>

using namespace physics_test;
using namespace engine::physics_detail;

namespace {

// Where the collider's shapes are: on its Rigidbody's body, wherever the world keeps them.
const b2Transform& Where(const ColliderState& c) { return (c.rb ? c.rb->body : c.host)->GetTransform(); }

// Every pair that should be in contact right now, found the slow way: tight boxes that touch, then
// the shapes themselves.
std::set<std::uint64_t> BruteForcePairs(World& w) {
    std::set<std::uint64_t> out;
    std::vector<std::vector<b2AABB>> boxes(w.colliders.size());
    for (std::size_t i = 0; i < w.colliders.size(); ++i)
        for (b2Fixture* f : w.colliders[i]->fixtures) {
            boxes[i].emplace_back();
            f->GetShape()->ComputeAABB(&boxes[i].back(), Where(*w.colliders[i]), 0);
        }
    for (std::size_t i = 0; i < w.colliders.size(); ++i)
        for (std::size_t j = i + 1; j < w.colliders.size(); ++j) {
            ColliderState& a = *w.colliders[i];
            ColliderState& b = *w.colliders[j];
            if (!a.rb && !b.rb) continue;
            if (a.rb && a.rb == b.rb) continue;
            if (!LayersCollide(a.layer, b.layer)) continue;
            bool hit = false;
            for (std::size_t fi = 0; fi < a.fixtures.size(); ++fi)
                for (std::size_t gi = 0; gi < b.fixtures.size(); ++gi) {
                    b2Fixture* f = a.fixtures[fi];
                    b2Fixture* g = b.fixtures[gi];
                    if ((f->IsSensor() || g->IsSensor()) && b2TestOverlap(boxes[i][fi], boxes[j][gi]) &&
                        b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, Where(a), Where(b)))
                        hit = true;
                }
            if (hit) out.insert(World::PairKey(a, b));
        }
    return out;
}

ColliderState& StateOf(World& w, GameObject* go) {
    for (auto& c : w.colliders)
        if (c->owner->gameObject() == go) return *c;
    throw std::runtime_error("no collider on " + go->name());
}

// A shuffled scene: how many objects, how far apart, and whether some are long and some change
// layer and size as they go (a crowd large enough that the index sweeps its buckets).
struct Scene {
    int objects;
    float spread;
    int steps;
    bool crowd;
};

class IncrementalTriggers : public PhysicsTest, public ::testing::WithParamInterface<Scene> {};

} // namespace

// The pair table against a std::map through growth, erasing in any order and keys that collide.
TEST(PairTable, KeepsWhatAMapKeeps) {
    Random rng(99);
    PairTable table;
    std::map<std::uint64_t, std::uint64_t> expect;
    for (int round = 0; round < 20000; ++round) {
        // Few distinct serials, so keys repeat and probe runs grow long and wrap.
        const std::uint64_t lo = static_cast<std::uint64_t>(rng.NextRange(1, 40));
        const std::uint64_t key = (lo << 32) | static_cast<std::uint64_t>(rng.NextRange(40, 80));
        if (rng.NextRange(0, 3) == 0 || !expect.count(key)) {
            if (expect.count(key)) continue;
            TriggerPair p;
            p.key = key;
            p.stamp = static_cast<std::uint64_t>(round);
            table.Insert(p);
            expect[key] = p.stamp;
        } else {
            table.Erase(key);
            expect.erase(key);
        }
        ASSERT_EQ(table.size(), expect.size());
        if (round % 97 == 0)
            for (const auto& [k, stamp] : expect) {
                const TriggerPair* found = table.Find(k);
                ASSERT_NE(found, nullptr) << k;
                ASSERT_EQ(found->stamp, stamp) << k;
            }
        ASSERT_EQ(table.Find(key) != nullptr, expect.count(key) == 1);
    }
    for (const TriggerPair& p : table)
        EXPECT_EQ(expect.at(p.key), p.stamp);
    table.Erase(12345); // absent: nothing happens
    EXPECT_EQ(table.size(), expect.size());
}

TEST_P(IncrementalTriggers, MatchBruteForceAndStayBalanced) {
    const Scene scene = GetParam();
    Random rng(1234);
    LayerMask::SetLayerName(3, "A");
    LayerMask::SetLayerName(4, "B");
    Physics::IgnoreLayerCollision(3, 4);
    std::vector<GameObject*> objects;
    for (int i = 0; i < scene.objects; ++i) {
        const Kind kind = static_cast<Kind>(rng.NextRange(0, 3));
        const Vector3 pos(rng.NextRange(-scene.spread, scene.spread), rng.NextRange(-3.0f, 3.0f), 0.0f);
        Vector2 size(rng.NextRange(0.3f, 2.0f), 0.6f);
        if (scene.crowd && i % 9 == 0) size.x = 9.0f;
        GameObject* go = MakeBox("o" + std::to_string(i), pos, size, kind, rng.NextRange(0, 2) == 0);
        go->SetLayer(rng.NextRange(0, 4) == 0 ? 3 + rng.NextRange(0, 2) : 0);
        // Half the bodies cannot turn, as the game's units: their triggers are kept apart.
        if (auto* rb = go->GetComponent<Rigidbody>(); rb && i % 2 == 0)
            rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
        if (rng.NextRange(0, 3) == 0) {
            // A circular part on a child, carried by the same body.
            GameObject* part = GameObject::Create(go->name() + "p", go->transform());
            part->transform()->SetLocalPosition(Vector3(0.5f, 0.5f, 0));
            auto* c = part->AddComponent<CircleCollider>();
            c->SetRadius(0.4f);
            c->SetIsTrigger(true);
            Record(part);
        }
        Record(go);
        objects.push_back(go);
    }
    World& w = physics.world();
    for (int step = 0; step < scene.steps; ++step) {
        for (GameObject* go : objects) {
            const int roll = rng.NextRange(0, 100);
            auto* rb = go->GetComponent<Rigidbody>();
            if (roll < 30) {
                const Vector3 d(rng.NextRange(-0.3f, 0.3f), rng.NextRange(-0.3f, 0.3f), 0.0f);
                if (rb && roll < 15)
                    rb->MovePosition(rb->position() + d);
                else
                    go->transform()->Translate(d);
            } else if (roll < 32) {
                go->transform()->Rotate(Vector3(0, 0, rng.NextRange(-40.0f, 40.0f)));
            } else if (roll < 34) {
                auto* box = go->GetComponent<BoxCollider>();
                box->SetEnabled(!box->enabled());
            } else if (roll < 35) {
                // An object switched off hears no exits of its own; mark where its count restarts.
                if (go->activeSelf()) log.push_back("# " + go->name());
                go->SetActive(!go->activeSelf());
            } else if (roll < 36 && rb) {
                rb->SetIsKinematic(!rb->isKinematic());
            } else if (scene.crowd && roll < 38) {
                go->SetLayer(go->layer() == 0 ? 3 : 0);
            } else if (scene.crowd && roll < 39) {
                go->GetComponent<BoxCollider>()->SetSize(Vector2(rng.NextRange(0.2f, 9.0f), 0.6f));
            }
        }
        Steps(1);
        std::set<std::uint64_t> have;
        for (const TriggerPair& p : w.pairs)
            have.insert(p.key);
        ASSERT_EQ(have, BruteForcePairs(w)) << "step " << step;
    }

    // Per receiver and other collider, exits never outrun enters. A body's object hears for each of
    // its colliders, so with one child part it may be in up to two contacts with the same collider.
    std::map<std::string, int> depth;
    for (const std::string& line : log) {
        if (line[0] == '#') {
            const std::string name = line.substr(2);
            std::erase_if(depth, [&](const auto& e) {
                return e.first.rfind(name + "|", 0) == 0 || e.first.rfind(name + "p|", 0) == 0;
            });
            continue;
        }
        const auto first = line.find(' ');
        const auto second = line.find(' ', first + 1);
        int& d = depth[line.substr(0, first) + "|" + line.substr(second + 1)];
        d += line.compare(first + 1, second - first - 1, "enter") == 0 ? 1 : -1;
        ASSERT_GE(d, 0) << line;
        ASSERT_LE(d, 2) << line;
    }
    EXPECT_GT(log.size(), 100u);
}

INSTANTIATE_TEST_SUITE_P(Scenes, IncrementalTriggers,
                         ::testing::Values(Scene{60, 6.0f, 300, false}, Scene{240, 24.0f, 200, true}),
                         [](const auto& info) { return info.param.crowd ? "Crowd" : "Few"; });

// Upright rectangles whose skins just meet, part or overlap (a walker's feet on the ground), side by
// side and corner to corner: the pass agrees with Box2D's own overlap test at every gap, turned too.
TEST_F(PhysicsTest, TouchingRectanglesAgreeWithBox2D) {
    World& w = physics.world();
    // The ground's top right corner is at (70, 0); the feet's bottom left corner goes to (70 + dx, dy).
    GameObject* ground = MakeBox("ground", Vector3(0, -0.5f, 0), Vector2(140.0f, 1.0f), Kind::Static, false);
    GameObject* feet = MakeBox("feet", Vector3(0, 0, 0), Vector2(0.3f, 0.7f), Kind::Kinematic, true);
    const float gaps[] = {-0.3f,   -1e-4f,   0.0f,  0.005f,   0.0099f, 0.0141f, 0.0142f,
                          0.0199f, 0.01999f, 0.02f, 0.02001f, 0.0201f, 0.021f,  0.03f};
    int met = 0, tests = 0;
    for (const float angle : {0.0f, 30.0f})
        for (const float dx : {-1.0f, 0.0f, 0.0141f, 0.0142f, 0.019f})
            for (const float dy : gaps) {
                feet->transform()->SetPosition(Vector3(70.0f + dx + 0.15f, dy + 0.35f, 0));
                feet->transform()->SetRotation(math::Euler(Vector3(0, 0, angle)));
                Steps(1);
                ColliderState& a = StateOf(w, ground);
                ColliderState& b = StateOf(w, feet);
                b2AABB boxA, boxB;
                a.fixtures[0]->GetShape()->ComputeAABB(&boxA, World::FrameOf(a), 0);
                b.fixtures[0]->GetShape()->ComputeAABB(&boxB, World::FrameOf(b), 0);
                const bool boxes = b2TestOverlap(boxA, boxB);
                const bool expect =
                    boxes && b2TestOverlap(a.fixtures[0]->GetShape(), 0, b.fixtures[0]->GetShape(), 0,
                                           World::FrameOf(a), World::FrameOf(b));
                EXPECT_EQ(w.pairs.size(), expect ? 1u : 0u)
                    << "dx " << dx << " dy " << dy << " angle " << angle;
                met += expect;
                tests += boxes;
            }
    // Both answers came up, and boxes that touch around shapes that do not.
    EXPECT_GT(met, 0);
    EXPECT_GT(tests, met);
}
