// Turning collider shapes into Box2D fixtures: the local-to-body map, convex pieces and hulls.
#include "engine/io/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

namespace {

// Box2D welds vertices closer than this; we drop them first so it never sees a degenerate hull.
constexpr float kWeld = 0.5f * b2_linearSlop;
// Smallest area accepted for an outline or a hull; thinner slivers are dropped before Box2D sees
// them.
constexpr float kMinArea = b2_linearSlop * b2_linearSlop;
constexpr float kMinRadius = 1e-4f;

// Twice the signed area of the triangle o, a, b: positive for a left turn, zero when collinear.
// (0,0), (1,0), (0,1) gives 1.
float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
float Cross2(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull, counter-clockwise, without collinear or welded points; false when it has no area.
bool Hull(std::vector<b2Vec2> pts, std::vector<b2Vec2>& hull) {
    hull.clear();
    for (const b2Vec2& p : pts)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    // The two chain passes below only work on points ordered by x, then y.
    std::sort(pts.begin(), pts.end(),
              [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (pts.size() < 3) return false;
    std::vector<b2Vec2> h(2 * pts.size());
    std::size_t k = 0;
    for (const b2Vec2& p : pts) {
        // Pops the last point while it does not make a left turn towards p; the equality also
        // removes collinear points. This pass builds the lower chain from left to right.
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p) <= 0.0f)
            --k;
        h[k++] = p;
    }
    // The upper chain runs back from the last point but one. The limit t keeps it from popping
    // anything off the finished lower chain.
    for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(h[k - 2], h[k - 1], pts[i]) <= 0.0f)
            --k;
        h[k++] = pts[i];
    }
    // The upper chain ends on the starting point again, so the repeat is cut off.
    h.resize(k > 0 ? k - 1 : 0);
    for (const b2Vec2& p : h)
        if (hull.empty() || b2DistanceSquared(hull.back(), p) > kWeld * kWeld) hull.push_back(p);
    // The loop above compares neighbours only; this closes the gap between the last point and the
    // first.
    while (hull.size() > 1 && b2DistanceSquared(hull.front(), hull.back()) <= kWeld * kWeld)
        hull.pop_back();
    // A hull with too many vertices is refused, not simplified, so callers must split larger
    // outlines beforehand.
    if (hull.size() < 3 || hull.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) return false;
    float area = 0.0f;
    for (std::size_t i = 1; i + 1 < hull.size(); ++i)
        area += Cross(hull[0], hull[i], hull[i + 1]);
    return area * 0.5f > kMinArea;
}

// Shoelace sum, positive for counter-clockwise order: a unit square gives 1, and -1 when listed
// clockwise.
float SignedArea(const std::vector<Vector2>& p) {
    float a = 0.0f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector2& u = p[i];
        const Vector2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

// Expects a counter-clockwise triangle. Points on an edge count as inside, so a vertex touching a
// candidate ear blocks it.
bool PointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross2(a, b, p) >= 0.0f && Cross2(b, c, p) >= 0.0f && Cross2(c, a, p) >= 0.0f;
}

} // namespace

// Convex pieces of at most 8 vertices covering a simple polygon (ear clipping when concave).
std::vector<std::vector<Vector2>> ConvexPieces(std::vector<Vector2> pts) {
    std::vector<std::vector<Vector2>> out;
    std::vector<Vector2> clean;
    for (const Vector2& p : pts)
        if (clean.empty() || glm::distance(clean.back(), p) > kWeld) clean.push_back(p);
    while (clean.size() > 1 && glm::distance(clean.front(), clean.back()) <= kWeld)
        clean.pop_back();
    if (clean.size() < 3) return out;
    const float area = SignedArea(clean);
    // The sign only tells the winding at this point, hence the absolute value.
    if (std::fabs(area) <= kMinArea) return out;
    // The turn tests and PointInTriangle below take counter-clockwise order for granted.
    if (area < 0.0f) std::reverse(clean.begin(), clean.end());
    const std::size_t n = clean.size();

    bool convex = true;
    // The small negative tolerance keeps rounding on nearly straight corners from sending a convex
    // outline to ear clipping.
    for (std::size_t i = 0; i < n && convex; ++i)
        if (Cross2(clean[i], clean[(i + 1) % n], clean[(i + 2) % n]) < -1e-6f) convex = false;
    if (convex) {
        constexpr std::size_t kMax = b2_maxPolygonVertices;
        if (n <= kMax) {
            out.push_back(clean);
            return out;
        }
        // Fan from vertex 0: pieces share an edge and each stays convex.
        for (std::size_t start = 1; start + 1 < n; start += kMax - 2) {
            std::vector<Vector2> piece{clean[0]};
            for (std::size_t i = start; i < n && piece.size() < kMax; ++i)
                piece.push_back(clean[i]);
            out.push_back(piece);
        }
        return out;
    }

    std::vector<Vector2> ring = clean;
    std::size_t guard = 0;
    // Each pass removes one vertex or leaves the loop, so an L-shape with 6 corners takes three
    // clips and ends with a fourth triangle.
    while (ring.size() > 3 && guard++ < 4 * n * n) {
        bool clipped = false;
        const std::size_t m = ring.size();
        for (std::size_t i = 0; i < m; ++i) {
            const Vector2 a = ring[(i + m - 1) % m], b = ring[i], c = ring[(i + 1) % m];
            if (Cross2(a, b, c) <= 0.0f) continue; // reflex or flat corner
            bool empty = true;
            for (std::size_t j = 0; j < m && empty; ++j) {
                // The ear's own corners lie on its edges and would always count as inside.
                if (j == i || j == (i + 1) % m || j == (i + m - 1) % m) continue;
                if (PointInTriangle(ring[j], a, b, c)) empty = false;
            }
            if (!empty) continue;
            out.push_back({a, b, c});
            // Removing b makes a to c an edge of the remaining ring. The indices have shifted, so
            // the scan starts over.
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break; // self-intersecting outline: keep what was clipped
    }
    if (ring.size() == 3) out.push_back(ring);
    return out;
}

bool ShapeKey::Near(const ShapeKey& o) const {
    // The tolerance grows with the value: 1e-5 around 0, about 1e-3 around 100. Small rounding
    // differences in the transform therefore do not count as a changed shape.
    auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-5f * (1.0f + std::fabs(a)); };
    return near(ax, o.ax) && near(ay, o.ay) && near(bx, o.bx) && near(by, o.by) && near(tx, o.tx) &&
           near(ty, o.ty);
}

// Expresses the collider's x-y axes and origin in its body's frame, scale and shear included. A
// collider that moves along with that frame keeps the same key. Without a host the key keeps its
// defaults.
ShapeKey World::ComputeKey(const ColliderState& c) const {
    ShapeKey k;
    if (!c.host) return k;
    const Matrix4& m = c.owner->transform()->localToWorldMatrix();
    const b2Transform& xf = FrameOf(c);
    const b2Vec2 a = b2MulT(xf.q, b2Vec2(m[0][0], m[0][1]));
    const b2Vec2 b = b2MulT(xf.q, b2Vec2(m[1][0], m[1][1]));
    // The origin is made relative before it is turned back; the axes are directions and only turn.
    // For a body at (10, 0) turned by 90 degrees, a collider at (10, 2) lies at (2, 0).
    const b2Vec2 t = b2MulT(xf.q, b2Vec2(m[3][0], m[3][1]) - xf.p);
    k.ax = a.x;
    k.ay = a.y;
    k.bx = b.x;
    k.by = b.y;
    k.tx = t.x;
    k.ty = t.y;
    return k;
}

void World::DestroyFixtures(ColliderState& c) {
    DropProxies(c);
    if (c.host)
        for (b2Fixture* f : c.fixtures)
            c.host->DestroyFixture(f);
    // The three lists run in parallel, one entry per fixture, and must be emptied together.
    c.fixtures.clear();
    c.fixtureSerials.clear();
    c.shapes.clear();
    if (c.rb) {
        c.rb->massDirty = massDirty = true;
        Mirror(*c.rb);
    }
}

// Moves a collider to a Rigidbody's body, or to a static body of its own when rb is null. The old
// shadow and fixtures go first, while c.rb and c.host still name where they live. No shapes are
// made here; needsRebuild leaves that to Rebuild.
void World::Attach(ColliderState& c, BodyState* rb) {
    DropShadow(c);
    DestroyFixtures(c);
    if (c.rb) {
        std::erase(c.rb->colliders, &c);
        c.rb->massDirty = massDirty = true;
    }
    if (rb) {
        // Its fixtures are already gone, so the collider's own static body has no further use.
        if (c.staticBody) {
            world.DestroyBody(c.staticBody);
            c.staticBody = nullptr;
        }
        c.rb = rb;
        c.host = rb->body;
        rb->colliders.push_back(&c);
    } else {
        c.rb = nullptr;
        if (!c.staticBody) {
            b2BodyDef def;
            def.type = b2_staticBody;
            const Transform* tf = c.owner->transform();
            const Vector3 p = tf->position();
            // A non-finite position leaves the new body at the origin, so Box2D never receives it.
            if (std::isfinite(p.x) && std::isfinite(p.y)) def.position.Set(p.x, p.y);
            def.angle = math::AngleZ(tf->rotation()) * math::Deg2Rad;
            if (!std::isfinite(def.angle)) def.angle = 0.0f;
            c.staticBody = world.CreateBody(&def);
        }
        c.host = c.staticBody;
    }
    c.needsAttach = false;
    c.needsRebuild = true;
}

void World::DropShadow(ColliderState& c) {
    if (!c.shadowBody) return;
    // Must run while c.host is still the shadow body, since fixtures are destroyed through c.host.
    DestroyFixtures(c);
    // The body apart goes with the last of its Rigidbody's triggers that sat on it.
    if (c.rb && c.rb->shadow == c.shadowBody) {
        if (--c.rb->shadowUsers == 0) {
            world.DestroyBody(c.rb->shadow);
            c.rb->shadow = nullptr;
        }
    } else {
        world.DestroyBody(c.shadowBody);
    }
    c.shadowBody = nullptr;
    // The shadow body may just have been destroyed, so the host goes back to the Rigidbody's main
    // body.
    if (c.rb) c.host = c.rb->body;
}

void World::Rebuild(ColliderState& c) {
    // Shapes go onto a body where its transform is, or the broad phase would first file them at
    // the body's old place.
    if (c.rb && c.rb->stale) Place(*c.rb);
    DestroyFixtures(c);
    c.needsRebuild = false;
    c.triggerDirty = true;
    // Only a trigger on a non-kinematic Rigidbody with fixed rotation sits apart; every other
    // collider has its fixtures on the main or static body.
    const bool shadowed = c.rb && c.owner->isTrigger() && !c.rb->owner->_isKinematic &&
                          c.rb->body->IsFixedRotation();
    if (!shadowed) {
        DropShadow(c);
    } else if (!c.shadowBody) {
        if (!c.rb->shadow) {
            b2BodyDef def;
            def.type = b2_kinematicBody;
            // Fixtures of a disabled body get no broad-phase proxies, which is why the world
            // queries visit them by hand.
            def.enabled = false;
            c.rb->shadow = world.CreateBody(&def);
        }
        // Reached only when the collider had no shadow body, so repeated rebuilds count it once.
        ++c.rb->shadowUsers;
        c.shadowBody = c.rb->shadow;
        c.host = c.shadowBody;
    }
    if (!c.host) return;
    c.key = ComputeKey(c);
    const Collider& col = *c.owner;

    b2FixtureDef def;
    def.density = 1.0f;
    def.friction = col.friction();
    def.restitution = col.bounciness();
    def.isSensor = col.isTrigger();
    c.sensor = def.isSensor;
    // Links each fixture back to this state, which must therefore keep its address for as long as
    // the fixtures exist.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);

    std::vector<b2Vec2> hull;
    auto addPolygon = [&](const std::vector<b2Vec2>& pts) {
        // Hull also restores counter-clockwise order, which a mirroring scale reverses. An outline
        // it refuses adds no fixture.
        if (!Hull(pts, hull)) return;
        b2PolygonShape shape;
        shape.Set(hull.data(), static_cast<int32>(hull.size()));
        def.shape = &shape;
        // Box2D clones the shape, so handing it a local one is enough.
        c.fixtures.push_back(c.host->CreateFixture(&def));
        c.fixtureSerials.push_back(nextFixtureSerial++);
        c.shapes.emplace_back(shape);
    };

    const Vector2 off = col.offset();
    if (const auto* box = dynamic_cast<const BoxCollider*>(&col)) {
        // A negative size gives the same box as a positive one. Mapping the corners one by one
        // lets a sheared transform produce a parallelogram.
        const Vector2 h = glm::abs(box->size()) * 0.5f;
        addPolygon({c.key.Apply(off + Vector2(-h.x, -h.y)), c.key.Apply(off + Vector2(h.x, -h.y)),
                    c.key.Apply(off + Vector2(h.x, h.y)), c.key.Apply(off + Vector2(-h.x, h.y))});
    } else if (const auto* circle = dynamic_cast<const CircleCollider*>(&col)) {
        // A circle cannot become an ellipse, so the larger axis scale wins: radius 0.5 under
        // scales 2 and 3 becomes 1.5.
        const float scale = std::max(std::hypot(c.key.ax, c.key.ay), std::hypot(c.key.bx, c.key.by));
        const float r = std::fabs(circle->radius()) * scale;
        const b2Vec2 centre = c.key.Apply(off);
        if (r >= kMinRadius && std::isfinite(r) && centre.IsValid()) {
            b2CircleShape shape;
            shape.m_p = centre;
            shape.m_radius = r;
            def.shape = &shape;
            c.fixtures.push_back(c.host->CreateFixture(&def));
            c.fixtureSerials.push_back(nextFixtureSerial++);
            c.shapes.emplace_back(shape);
        }
    } else if (const auto* poly = dynamic_cast<const PolygonCollider*>(&col)) {
        std::vector<Vector2> local;
        local.reserve(poly->points().size());
        for (const Vector2& p : poly->points())
            local.push_back(p + off);
        // Cut in local space and mapped afterwards; an affine map keeps convex pieces convex.
        for (const auto& piece : ConvexPieces(std::move(local))) {
            std::vector<b2Vec2> pts;
            for (const Vector2& p : piece)
                pts.push_back(c.key.Apply(p));
            addPolygon(pts);
        }
    }

    if (c.fixtures.empty()) {
        // Warns once, then stays quiet until the collider has had fixtures again.
        if (!c.emptyLogged)
            Log::Warning(
                Log::Format("Physics: the collider of '{0}' has no area in the x-y plane and is left out",
                            col.gameObject()->name()));
        c.emptyLogged = true;
    } else {
        c.emptyLogged = false;
    }
    if (c.rb) {
        // DestroyFixtures marked the mass for the removal; this repeats it now that the new
        // fixtures are in place.
        c.rb->massDirty = massDirty = true;
        Mirror(*c.rb);
    }
}

} // namespace engine::physics_detail
