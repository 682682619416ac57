// World queries: ray casts (along z as a point query, otherwise in x-y), circle overlaps, points.
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

namespace {

// Ray, circle and point queries against the World that the simulation also uses. Each public query
// turns down non-finite input, calls Sync and then gathers fixtures from two places: Box2D's broad
// phase, and a walk by hand over disabled bodies and shadow bodies. Passes filters fixtures by
// trigger and layer, an exact shape test follows, and the fixture's ColliderState leads back to
// the Collider that is returned. A collider may own several fixtures, so the list-building queries
// mark it with a fresh queryStamp to report it once.
constexpr float kLongestRay = 1e5f;

// Returning true keeps the query going, so found ends up with every fixture whose broad-phase box
// meets the query box. Those boxes are fattened, so callers still need an exact test.
struct Collect : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        return true;
    }
};

// Box2D's broad phase and, by hand, the fixtures of the bodies kept out of it.
void QueryAll(World& w, Collect& q, const b2AABB& box) {
    w.world.QueryAABB(&q, box);
    for (const auto& b : w.bodies) {
        // Enabled bodies have already been answered by the broad phase; walking them too would
        // list their fixtures twice.
        if (b->body->IsEnabled()) continue;
        for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext()) {
            b2AABB tight;
            f->GetShape()->ComputeAABB(&tight, b->body->GetTransform(), 0);
            if (b2TestOverlap(tight, box)) q.found.push_back(f);
        }
    }
    // Shadow bodies are created disabled and are not the main body of a BodyState, so neither step
    // above reaches their fixtures. Their place comes from FrameOf, not from the body they hang
    // on.
    for (const auto& c : w.colliders) {
        if (!c->shadowBody) continue;
        for (b2Fixture* f : c->fixtures) {
            b2AABB tight;
            f->GetShape()->ComputeAABB(&tight, World::FrameOf(*c), 0);
            if (b2TestOverlap(tight, box)) q.found.push_back(f);
        }
    }
}

bool Passes(const b2Fixture* f, int layerMask, bool triggers) {
    if (f->IsSensor() && !triggers) return false;
    const int layer = World::StateOf(f)->layer;
    // A mask of 5 (binary 101) accepts layers 0 and 2: for layer 2, 1 << 2 is 4 and 5 & 4 is
    // non-zero, while layer 1 gives 5 & 2 = 0.
    return (layerMask & (1 << layer)) != 0;
}

// Area of the bounding box, not of the shape, which is enough to break ties. GetAABB reads a
// broad-phase proxy, and fixtures of a disabled body have none.
float AreaOf(const b2Fixture* f) {
    b2AABB box;
    if (f->GetBody()->IsEnabled()) {
        box = f->GetAABB(0);
    } else { // kept out of the broad phase: no box of Box2D's
        f->GetShape()->ComputeAABB(&box, World::FrameOf(f), 0);
    }
    const b2Vec2 e = box.upperBound - box.lowerBound;
    return e.x * e.y;
}

} // namespace

// Colliders containing the point, ordered by depth along the view (z as seen from viewZ going
// toward +z by default), smaller shapes first when level.
std::vector<Collider*> PointCandidates(World& w, b2Vec2 p, int layerMask, bool triggers, float viewZ,
                                       float zSign) {
    Collect q;
    b2AABB box;
    // The margin of 1e-4 only lets in more candidates; TestPoint below decides.
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    QueryAll(w, q, box);
    struct Entry {
        Collider* c;
        float depth;
        float area;
        std::uint32_t serial;
    };
    std::vector<Entry> hits;
    const std::uint64_t stamp = ++w.queryStamp;
    for (b2Fixture* f : q.found) {
        ColliderState* s = World::StateOf(f);
        if (s->queryStamp == stamp || !Passes(f, layerMask, triggers) || !f->GetShape()->TestPoint(World::FrameOf(f), p)) continue;
        // Stamped only after the point test succeeds, so a collider whose first piece misses can
        // still be hit through another piece.
        s->queryStamp = stamp;
        const float z = s->owner->transform()->position().z;
        // With viewZ -10 and zSign 1, a collider at z -2 gets depth 8 and one at z 3 gets 13.
        // Looking the other way from viewZ 10, the same two get 12 and 7.
        hits.push_back({s->owner, (z - viewZ) * zSign, AreaOf(f), s->serial});
    }
    // Exact comparisons keep this a strict ordering, and the serial settles full ties so the
    // result does not depend on the order in which fixtures were found.
    std::sort(hits.begin(), hits.end(), [](const Entry& a, const Entry& b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        if (a.area != b.area) return a.area < b.area;
        return a.serial < b.serial;
    });
    std::vector<Collider*> out;
    for (const Entry& e : hits)
        out.push_back(e.c);
    return out;
}

} // namespace engine::physics_detail

namespace engine {

using namespace physics_detail;

bool PhysicsSystem::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                            bool hitTriggers) {
    // Cleared first, so a miss never leaves an earlier hit in the caller's struct.
    hit = RaycastHit{};
    const float len = glm::length(ray.direction);
    // The negated comparisons also catch NaN, which fails every ordering test. An infinite
    // maxDistance is accepted.
    if (!(len > 0.0f) || !std::isfinite(len) || !(maxDistance >= 0.0f)) return false;
    const Vector3 d = ray.direction / len;
    const Vector3 o = ray.origin;
    if (!std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(o.z)) return false;
    World& w = *_world;
    w.Sync();

    // d has unit length, so here d.z is close to 1 or -1 and the division by it below is well
    // behaved.
    if (d.x * d.x + d.y * d.y <= 1e-10f) {
        // Along z: the point where it crosses the battlefield plane.
        const float t = -o.z / d.z;
        // From z -10 with d.z 1, t is 10. A ray that starts past the plane and heads away gets a
        // negative t and misses.
        if (!(t >= 0.0f) || t > maxDistance) return false;
        const Vector3 at = o + d * t;
        const auto found =
            PointCandidates(w, b2Vec2(at.x, at.y), layerMask, hitTriggers, o.z, d.z > 0 ? 1.0f : -1.0f);
        if (found.empty()) return false;
        hit.collider = found.front();
        hit.point = Vector3(at.x, at.y, 0.0f);
        hit.normal = -d;
        // Measured to the plane z = 0, although the candidates were ordered by their own z.
        hit.distance = t;
        return true;
    }

    // Keeps the end point finite when maxDistance is infinite.
    const float reach = std::min(maxDistance, kLongestRay);
    const b2Vec2 p1(o.x, o.y);
    const b2Vec2 p2(o.x + d.x * reach, o.y + d.y * reach);
    struct Closest : b2RayCastCallback {
        int mask;
        bool triggers;
        b2Fixture* best = nullptr;
        b2Vec2 normal{0.0f, 0.0f};
        float fraction = 1.0f;
        // Returning -1 skips a fixture and goes on; returning frac shortens the ray to this hit,
        // so later reports can only be as near or nearer and the last one kept is the closest.
        float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2& n, float frac) override {
            if (!Passes(f, mask, triggers)) return -1.0f;
            best = f;
            normal = n;
            fraction = frac;
            return frac;
        }
    } cb;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    // Box2D asserts that a ray has length, which a maxDistance of 0 would break.
    if (b2DistanceSquared(p1, p2) <= 0.0f) return false;
    w.world.RayCast(&cb, p1, p2);
    // The shapes kept out of the broad phase, by hand: those of the bodies left out, then each
    // collider's shapes kept apart, newest first (as a body lists its own).
    auto consider = [&](b2Fixture* f) {
        if (!Passes(f, layerMask, hitTriggers)) return;
        b2RayCastInput in;
        in.p1 = p1;
        in.p2 = p2;
        // Starts from the broad phase's best hit, so a shape beyond it is not reported.
        in.maxFraction = cb.fraction;
        b2RayCastOutput out;
        // On equal fractions the earlier hit stays; without any hit yet, one at the very end of
        // the ray still counts.
        if (!f->GetShape()->RayCast(&out, in, World::FrameOf(f), 0) || (cb.best && !(out.fraction < cb.fraction)))
            return;
        cb.best = f;
        cb.normal = out.normal;
        cb.fraction = out.fraction;
    };
    for (const auto& b : w.bodies)
        if (!b->body->IsEnabled())
            for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext())
                consider(f);
    for (const auto& c : w.colliders)
        if (c->shadowBody)
            for (std::size_t i = c->fixtures.size(); i-- > 0;)
                consider(c->fixtures[i]);
    if (!cb.best) return false;
    hit.collider = World::StateOf(cb.best)->owner;
    // The fraction is the same in x-y and in 3D. With d (0.6, 0, 0.8) and reach 10 the flat ray is
    // 6 long; a fraction of 0.5 gives distance 5 and a point 3 along x and 4 along z.
    hit.distance = cb.fraction * reach;
    hit.point = o + d * hit.distance;
    hit.normal = Vector3(cb.normal.x, cb.normal.y, 0.0f);
    return true;
}

// The sphere is flattened to a circle at center.x, center.y; center.z plays no part. Bad input
// gives an empty list.
std::vector<Collider*> PhysicsSystem::OverlapSphere(Vector3 center, float radius, int layerMask,
                                                    bool includeTriggers) {
    std::vector<Collider*> out;
    if (!(radius >= 0.0f) || !std::isfinite(radius) || !std::isfinite(center.x) || !std::isfinite(center.y))
        return out;
    World& w = *_world;
    w.Sync();
    b2CircleShape circle;
    circle.m_p.Set(center.x, center.y);
    circle.m_radius = std::max(radius, 1e-6f);
    b2AABB box;
    circle.ComputeAABB(&box, b2Transform(b2Vec2_zero, b2Rot(0.0f)), 0);
    Collect q;
    QueryAll(w, q, box);
    // The circle's centre is already in world coordinates, so it needs no transform of its own.
    const b2Transform identity(b2Vec2_zero, b2Rot(0.0f));
    const std::uint64_t stamp = ++w.queryStamp;
    std::vector<ColliderState*> hits;
    for (b2Fixture* f : q.found) {
        ColliderState* s = World::StateOf(f);
        if (s->queryStamp == stamp || !Passes(f, layerMask, includeTriggers)) continue;
        if (!b2TestOverlap(&circle, 0, f->GetShape(), 0, identity, World::FrameOf(f))) continue;
        s->queryStamp = stamp;
        hits.push_back(s);
    }
    // Serial order makes the list independent of the broad phase's order.
    std::sort(hits.begin(), hits.end(),
              [](const ColliderState* a, const ColliderState* b) { return a->serial < b->serial; });
    for (ColliderState* s : hits)
        out.push_back(s->owner);
    return out;
}

Collider* PhysicsSystem::OverlapPoint(Vector2 point, int layerMask, bool includeTriggers) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
    // PointCandidates does not call Sync itself, so its callers must do so first.
    _world->Sync();
    // Seen from the usual camera: smaller z is nearer.
    const auto found =
        PointCandidates(*_world, b2Vec2(point.x, point.y), layerMask, includeTriggers, 0.0f, 1.0f);
    return found.empty() ? nullptr : found.front();
}

} // namespace engine
