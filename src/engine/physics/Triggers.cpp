// Trigger overlaps: found after each step for any pair of body types (Box2D only makes contacts
// when one side is dynamic), diffed against the last step, and delivered as enter/exit callbacks.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>

namespace engine::physics_detail {

namespace {

struct CandidateQuery {
    const b2DynamicTree* tree = nullptr;
    std::vector<b2Fixture*>* out = nullptr;
    bool QueryCallback(std::int32_t proxy) {
        out->push_back(static_cast<b2Fixture*>(tree->GetUserData(proxy)));
        return true;
    }
};

bool ShapesOverlap(const b2Shape* a, const b2Transform& xa, const b2Shape* b, const b2Transform& xb) {
    if (a->GetType() == b2Shape::e_circle && b->GetType() == b2Shape::e_circle) {
        const auto* ca = static_cast<const b2CircleShape*>(a);
        const auto* cb = static_cast<const b2CircleShape*>(b);
        const float r = ca->m_radius + cb->m_radius;
        return b2DistanceSquared(b2Mul(xa, ca->m_p), b2Mul(xb, cb->m_p)) < r * r;
    }
    return b2TestOverlap(a, 0, b, 0, xa, xb);
}

bool Receives(const Component* c) {
    const GameObject* go = c->gameObject();
    return c->IsAlive() && !c->IsDestroying() && c->enabled() && go->IsAlive() && !go->IsDestroying() &&
           go->activeInHierarchy();
}

void Dispatch(GameObject* go, Collider& other, bool enter) {
    if (!go || !go->IsAlive() || go->IsDestroying() || !go->activeInHierarchy()) return;
    // Snapshot with liveness: a handler may add or destroy components. Handlers may also send
    // more events (a collider disabled in one), so the snapshot lives on this call's stack.
    constexpr std::size_t kOnStack = 32;
    const std::size_t count = go->components().size();
    std::array<Ref<Component>, kOnStack> few;
    std::vector<Ref<Component>> many;
    if (count > kOnStack) many.resize(count);
    Ref<Component>* receivers = count > kOnStack ? many.data() : few.data();
    for (std::size_t i = 0; i < count; ++i)
        receivers[i] = go->components()[i].get();
    for (std::size_t i = 0; i < count; ++i) {
        const Ref<Component>& r = receivers[i];
        Component* c = r.get();
        if (!c || !Receives(c) || !other.IsAlive()) continue;
        if (enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    }
}

} // namespace

TriggerEvent MakeTriggerEvent(const TriggerPair& p, std::uint64_t key, bool enter) {
    TriggerEvent e;
    e.a = p.a->ref;
    e.b = p.b->ref;
    if (p.a->rb) e.aBody = p.a->rb->owner->gameObject();
    if (p.b->rb) e.bBody = p.b->rb->owner->gameObject();
    e.key = key;
    e.enter = enter;
    return e;
}

void World::Send(Collider& self, GameObject* bodyObject, Collider& other, bool enter) {
    GameObject* own = self.gameObject();
    Dispatch(own, other, enter);
    if (bodyObject && bodyObject != own) Dispatch(bodyObject, other, enter);
}

void World::UpdateTriggers() {
    const std::uint64_t stamp = ++stepStamp;
    std::vector<std::uint64_t>& entered = scratchKeys;
    entered.clear();

    // What moved or changed since the last pass; their tight boxes are refreshed once here.
    for (auto& cp : colliders) {
        ColliderState& c = *cp;
        c.moved = false;
        if (c.fixtures.empty()) {
            c.moved = !c.pairs.empty(); // lost its shape: its pairs end
            c.boxes.clear();
            DropProxies(c);
            continue;
        }
        const b2Transform& xf = c.host->GetTransform();
        const b2Transform& was = c.lastTransform;
        if (!c.triggerDirty && xf.p.x == was.p.x && xf.p.y == was.p.y && xf.q.s == was.q.s &&
            xf.q.c == was.q.c)
            continue;
        c.moved = true;
        c.triggerDirty = false;
        const b2Vec2 moved = xf.p - was.p;
        c.lastTransform = xf;
        c.boxes.resize(c.fixtures.size());
        for (std::size_t i = 0; i < c.fixtures.size(); ++i)
            c.fixtures[i]->GetShape()->ComputeAABB(&c.boxes[i], xf, 0);
        FileProxies(c, moved);
    }
    // Two colliders that both stood still still overlap as they did.
    for (auto& [key, p] : pairs)
        if (!p.a->moved && !p.b->moved) p.stamp = stamp;

    // Each moved body looks around once, for all its moved colliders together, and only among the
    // layers they meet: among sensors for any of them, among solid shapes for a sensor.
    std::vector<b2Fixture*>& candidates = scratchFixtures;
    CandidateQuery query;
    query.out = &candidates;
    auto scan = [&](ColliderState* const* group, std::size_t count) {
        b2AABB all{b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 0.0f)};
        bool any = false;
        std::uint32_t sensorLayers = 0, solidLayers = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (!group[i]->moved) continue;
            const std::uint32_t meets = LayersCollidingWith(group[i]->layer);
            sensorLayers |= meets;
            for (b2Fixture* f : group[i]->fixtures)
                if (f->IsSensor()) {
                    solidLayers |= meets;
                    break;
                }
            for (const b2AABB& b : group[i]->boxes) {
                if (any)
                    all.Combine(b);
                else
                    all = b;
                any = true;
            }
        }
        if (!any) return;
        candidates.clear();
        for (int layer = 0; layer < LayerMask::MaxLayers; ++layer)
            for (const bool sensor : {true, false}) {
                if (!(((sensor ? sensorLayers : solidLayers) >> layer) & 1u)) continue;
                query.tree = &TriggerTree(layer, sensor);
                query.tree->Query(&query, all);
            }
        for (b2Fixture* g : candidates) {
            ColliderState& o = *StateOf(g);
            std::size_t gi = 0;
            while (gi < o.fixtures.size() && o.fixtures[gi] != g)
                ++gi;
            if (gi >= o.boxes.size()) continue;
            const b2AABB& otherBox = o.boxes[gi];
            for (std::size_t i = 0; i < count; ++i) {
                ColliderState& c = *group[i];
                if (!c.moved || &c == &o) continue;
                if (!c.rb && !o.rb) continue;                 // two static colliders never meet
                if (c.rb && c.rb == o.rb) continue;           // parts of one body
                if (o.moved && o.serial < c.serial) continue; // its own look around finds this pair
                if (!LayersCollide(c.layer, o.layer)) continue;
                for (std::size_t fi = 0; fi < c.fixtures.size(); ++fi) {
                    b2Fixture* f = c.fixtures[fi];
                    if (!f->IsSensor() && !g->IsSensor()) continue;
                    if (!b2TestOverlap(c.boxes[fi], otherBox)) continue;
                    const std::uint64_t key = PairKey(c, o);
                    auto it = pairs.find(key);
                    if (it != pairs.end() && it->second.stamp == stamp) break;
                    if (!ShapesOverlap(f->GetShape(), c.host->GetTransform(), g->GetShape(),
                                       o.host->GetTransform()))
                        continue;
                    if (it != pairs.end()) {
                        it->second.stamp = stamp;
                        break;
                    }
                    TriggerPair p;
                    p.a = c.serial < o.serial ? &c : &o;
                    p.b = c.serial < o.serial ? &o : &c;
                    p.stamp = stamp;
                    pairs.emplace(key, p);
                    entered.push_back(key);
                    break;
                }
            }
        }
    };
    for (auto& bp : bodies)
        if (!bp->colliders.empty()) scan(bp->colliders.data(), bp->colliders.size());
    for (auto& cp : colliders)
        if (!cp->rb && cp->moved) {
            ColliderState* one = cp.get();
            scan(&one, 1);
        }

    // Leaving first, then entering, each in a fixed order so runs repeat exactly.
    std::vector<std::uint64_t>& left = scratchLeft;
    left.clear();
    for (const auto& [key, p] : pairs)
        if (p.stamp != stamp) left.push_back(key);
    std::sort(left.begin(), left.end());
    for (std::uint64_t key : left) {
        const TriggerPair& p = pairs.at(key);
        if (p.delivered) queue.push_back(MakeTriggerEvent(p, key, false));
        ErasePair(key);
    }
    // Books kept in key order too, whatever order the index found them in.
    std::sort(entered.begin(), entered.end());
    for (std::uint64_t key : entered) {
        const TriggerPair& p = pairs.at(key);
        p.a->pairs.push_back(key);
        p.b->pairs.push_back(key);
        queue.push_back(MakeTriggerEvent(p, key, true));
    }
}

void World::FileProxies(ColliderState& c, b2Vec2 moved) {
    if (c.proxyLayer != c.layer || c.proxies.size() != c.fixtures.size()) DropProxies(c);
    if (c.proxies.empty()) {
        c.proxyLayer = c.layer;
        for (std::size_t i = 0; i < c.fixtures.size(); ++i) {
            const bool sensor = c.fixtures[i]->IsSensor();
            c.proxies.push_back(
                {TriggerTree(c.layer, sensor).CreateProxy(c.boxes[i], c.fixtures[i]), sensor});
        }
        return;
    }
    for (std::size_t i = 0; i < c.fixtures.size(); ++i)
        TriggerTree(c.layer, c.proxies[i].sensor).MoveProxy(c.proxies[i].id, c.boxes[i], moved);
}

void World::DropProxies(ColliderState& c) {
    for (const ColliderState::Proxy& p : c.proxies)
        TriggerTree(c.proxyLayer, p.sensor).DestroyProxy(p.id);
    c.proxies.clear();
}

void World::Deliver() {
    delivering = true;
    // Handlers may disable colliders: their exits join the end of this queue.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const TriggerEvent e = queue[i];
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        if (e.enter) {
            auto it = pairs.find(e.key);
            if (it == pairs.end() || it->second.delivered) continue; // left again before it was heard
            it->second.delivered = true;
        }
        Send(*a, e.aBody.get(), *b, e.enter);
        Send(*b, e.bBody.get(), *a, e.enter);
    }
    queue.clear();
    delivering = false;
}

} // namespace engine::physics_detail
