// Trigger overlaps: found after each step for any pair of body types (Box2D only makes contacts
// when one side is dynamic), diffed against the last step, and delivered as enter/exit callbacks.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>

namespace engine::physics_detail {

namespace {

// The core of a polygon that is an upright rectangle where it stands (its body unturned), placed
// as Box2D places its corners.
bool UprightCore(const b2Shape* s, const b2Transform& xf, b2AABB& core) {
    if (s->GetType() != b2Shape::e_polygon || xf.q.s != 0.0f || xf.q.c != 1.0f) return false;
    const auto* p = static_cast<const b2PolygonShape*>(s);
    if (p->m_count != 4) return false;
    for (int i = 0; i < 4; ++i) {
        const b2Vec2 u = p->m_vertices[i], v = p->m_vertices[(i + 1) & 3];
        if (u.x != v.x && u.y != v.y) return false;
    }
    core.lowerBound = core.upperBound = b2Mul(xf, p->m_vertices[0]);
    for (int i = 1; i < 4; ++i) {
        const b2Vec2 v = b2Mul(xf, p->m_vertices[i]);
        core.lowerBound = b2Min(core.lowerBound, v);
        core.upperBound = b2Max(core.upperBound, v);
    }
    return true;
}

bool ShapesOverlap(const b2Shape* a, const b2Transform& xa, const b2Shape* b, const b2Transform& xb) {
    if (a->GetType() == b2Shape::e_circle && b->GetType() == b2Shape::e_circle) {
        const auto* ca = static_cast<const b2CircleShape*>(a);
        const auto* cb = static_cast<const b2CircleShape*>(b);
        const float r = ca->m_radius + cb->m_radius;
        return b2DistanceSquared(b2Mul(xa, ca->m_p), b2Mul(xb, cb->m_p)) < r * r;
    }
    // Two upright rectangles (a walker's parts on the ground, mostly touching it through their
    // skins): the distance between their cores is plain, and only where it comes close to the
    // skins' sum does Box2D's own test decide.
    b2AABB ra, rb;
    if (UprightCore(a, xa, ra) && UprightCore(b, xb, rb)) {
        const float gx =
            std::max(0.0f, std::max(rb.lowerBound.x - ra.upperBound.x, ra.lowerBound.x - rb.upperBound.x));
        const float gy =
            std::max(0.0f, std::max(rb.lowerBound.y - ra.upperBound.y, ra.lowerBound.y - rb.upperBound.y));
        float reach = 0.0f;
        for (const b2AABB* r : {&ra, &rb})
            reach = std::max({reach, std::fabs(r->lowerBound.x), std::fabs(r->upperBound.x),
                              std::fabs(r->lowerBound.y), std::fabs(r->upperBound.y)});
        // Far wider than the rounding of these sums or of Box2D's distance.
        const float margin = 1e-3f + 1e-5f * reach;
        const float skins = a->m_radius + b->m_radius;
        const float d2 = gx * gx + gy * gy;
        if (skins > margin && d2 < (skins - margin) * (skins - margin)) return true;
        if (d2 > (skins + margin) * (skins + margin)) return false;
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

TriggerEvent MakeTriggerEvent(const TriggerPair& p, bool enter) {
    TriggerEvent e;
    e.a = p.a->ref;
    e.b = p.b->ref;
    if (p.a->rb) e.aBody = p.a->rb->owner->gameObject();
    if (p.b->rb) e.bBody = p.b->rb->owner->gameObject();
    e.key = p.key;
    e.enter = enter;
    return e;
}

std::size_t PairTable::Home(std::uint64_t key) const {
    // Serials are small and dense: mix both halves before taking the low bits.
    key ^= key >> 29;
    key *= 0xbf58476d1ce4e5b9ull;
    key ^= key >> 32;
    return static_cast<std::size_t>(key) & (_slots.size() - 1);
}

TriggerPair* PairTable::Find(std::uint64_t key) {
    if (_slots.empty()) return nullptr;
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
        const Slot& s = _slots[i];
        if (s.key == key) return &_list[s.index];
        if (s.key == 0) return nullptr;
    }
}

void PairTable::Grow() {
    std::vector<Slot> old = std::move(_slots);
    _slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    const std::size_t mask = _slots.size() - 1;
    for (const Slot& s : old) {
        if (s.key == 0) continue;
        std::size_t i = Home(s.key);
        while (_slots[i].key != 0)
            i = (i + 1) & mask;
        _slots[i] = s;
    }
}

TriggerPair& PairTable::Insert(const TriggerPair& p) {
    if (2 * (_list.size() + 1) > _slots.size()) Grow();
    const std::size_t mask = _slots.size() - 1;
    std::size_t i = Home(p.key);
    while (_slots[i].key != 0)
        i = (i + 1) & mask;
    _slots[i] = {p.key, static_cast<std::uint32_t>(_list.size())};
    _list.push_back(p);
    return _list.back();
}

void PairTable::Erase(std::uint64_t key) {
    if (_slots.empty()) return;
    const std::size_t mask = _slots.size() - 1;
    std::size_t i = Home(key);
    while (_slots[i].key != key) {
        if (_slots[i].key == 0) return;
        i = (i + 1) & mask;
    }
    const std::uint32_t index = _slots[i].index;
    // Close the gap: later slots of the probe run move back unless they already sit at or after home.
    for (std::size_t j = (i + 1) & mask; _slots[j].key != 0; j = (j + 1) & mask) {
        const std::size_t home = Home(_slots[j].key);
        const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (between) continue;
        _slots[i] = _slots[j];
        i = j;
    }
    _slots[i] = Slot{};
    // The last pair fills the hole in the list.
    const std::uint32_t last = static_cast<std::uint32_t>(_list.size() - 1);
    if (index != last) {
        _list[index] = _list[last];
        std::size_t k = Home(_list[index].key);
        while (_slots[k].key != _list[index].key)
            k = (k + 1) & mask;
        _slots[k].index = index;
    }
    _list.pop_back();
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
    std::vector<ColliderState*>& movedList = scratchMoved;
    movedList.clear();

    // What moved or changed since the last pass; their tight boxes are refreshed once here. Pairs
    // of two colliders that both stood still still overlap as they did and are not looked at.
    for (auto& cp : colliders) {
        ColliderState& c = *cp;
        c.moved = false;
        if (c.fixtures.empty()) {
            c.moved = !c.pairs.empty(); // lost its shape: its pairs end
            if (c.moved) movedList.push_back(&c);
            DropProxies(c);
            continue;
        }
        const b2Transform& xf = FrameOf(c);
        const b2Transform& was = c.lastTransform;
        if (!c.triggerDirty && xf.p.x == was.p.x && xf.p.y == was.p.y && xf.q.s == was.q.s &&
            xf.q.c == was.q.c)
            continue;
        c.moved = true;
        movedList.push_back(&c);
        c.triggerDirty = false;
        c.lastTransform = xf;
        for (LocalShape& s : c.shapes)
            s.ComputeAABB(&s.box, xf);
        FileProxies(c);
    }
    // Which buckets hold anything: most layers a collider meets are empty.
    std::uint32_t filled[2] = {0, 0};
    for (int layer = 0; layer < LayerMask::MaxLayers; ++layer)
        for (int sensor = 0; sensor < 2; ++sensor) {
            TriggerBucket& b = triggerBuckets[layer][sensor];
            if (b.entries.empty()) continue;
            filled[sensor] |= 1u << layer;
            if (b.dirty && b.entries.size() >= TriggerBucket::kSweepFrom) SortBucket(b);
        }

    // Each moved body looks around once, for all its moved colliders together, and only among the
    // layers they meet: among sensors for any of them, among solid shapes for a sensor.
    std::vector<const TriggerEntry*>& candidates = scratchCandidates;
    auto scan = [&](ColliderState* const* group, std::size_t count) {
        b2AABB all{b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 0.0f)};
        bool any = false;
        std::uint32_t sensorLayers = 0, solidLayers = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (!group[i]->moved) continue;
            const std::uint32_t meets = LayersCollidingWith(group[i]->layer);
            sensorLayers |= meets;
            if (group[i]->sensor) solidLayers |= meets;
            for (const LocalShape& s : group[i]->shapes) {
                if (any)
                    all.Combine(s.box);
                else
                    all = s.box;
                any = true;
            }
        }
        sensorLayers &= filled[1];
        solidLayers &= filled[0];
        if (!any || (sensorLayers | solidLayers) == 0) return;
        candidates.clear();
        for (const bool sensor : {true, false})
            for (std::uint32_t m = sensor ? sensorLayers : solidLayers; m != 0; m &= m - 1)
                QueryBucket(Bucket(std::countr_zero(m), sensor), all, candidates);
        for (const TriggerEntry* e : candidates) {
            ColliderState& o = *e->owner;
            b2Fixture* g = o.fixtures[e->fixture];
            const b2AABB& otherBox = e->box;
            for (std::size_t i = 0; i < count; ++i) {
                ColliderState& c = *group[i];
                if (!c.moved || &c == &o) continue;
                if (!c.rb && !o.rb) continue;                 // two static colliders never meet
                if (c.rb && c.rb == o.rb) continue;           // parts of one body
                if (o.moved && o.serial < c.serial) continue; // its own look around finds this pair
                if (!c.sensor && !o.sensor) continue;
                if (!LayersCollide(c.layer, o.layer)) continue;
                for (std::size_t fi = 0; fi < c.fixtures.size(); ++fi) {
                    b2Fixture* f = c.fixtures[fi];
                    if (!b2TestOverlap(c.shapes[fi].box, otherBox)) continue;
                    const std::uint64_t key = PairKey(c, o);
                    TriggerPair* known = pairs.Find(key);
                    if (known && known->stamp == stamp) break;
                    if (!ShapesOverlap(f->GetShape(), FrameOf(c), g->GetShape(), FrameOf(o)))
                        continue;
                    if (known) {
                        known->stamp = stamp;
                        break;
                    }
                    TriggerPair p;
                    p.key = key;
                    p.a = c.serial < o.serial ? &c : &o;
                    p.b = c.serial < o.serial ? &o : &c;
                    p.stamp = stamp;
                    pairs.Insert(p);
                    entered.push_back(key);
                    break;
                }
            }
        }
    };
    for (ColliderState* c : movedList) {
        if (c->fixtures.empty()) continue;
        if (!c->rb) {
            scan(&c, 1);
        } else if (c->rb->scanStamp != stamp) {
            c->rb->scanStamp = stamp;
            scan(c->rb->colliders.data(), c->rb->colliders.size());
        }
    }

    // Leaving first, then entering, each in a fixed order so runs repeat exactly. Only a pair with
    // a moved collider can have ended: one the look-arounds did not find again.
    std::vector<std::uint64_t>& left = scratchLeft;
    left.clear();
    for (const ColliderState* c : movedList)
        for (std::uint64_t key : c->pairs)
            if (pairs.Find(key)->stamp != stamp) left.push_back(key);
    std::sort(left.begin(), left.end());
    left.erase(std::unique(left.begin(), left.end()), left.end());
    for (std::uint64_t key : left) {
        const TriggerPair& p = *pairs.Find(key);
        if (p.delivered) queue.push_back(MakeTriggerEvent(p, false));
        ErasePair(key);
    }
    // Books kept in key order too, whatever order the index found them in.
    std::sort(entered.begin(), entered.end());
    for (std::uint64_t key : entered) {
        const TriggerPair& p = *pairs.Find(key);
        p.a->pairs.push_back(key);
        p.b->pairs.push_back(key);
        queue.push_back(MakeTriggerEvent(p, true));
    }
}

void World::FileProxies(ColliderState& c) {
    if (c.proxyLayer != c.layer || c.proxySensor != c.sensor || c.slots.size() != c.fixtures.size())
        DropProxies(c);
    TriggerBucket& b = Bucket(c.layer, c.sensor);
    b.dirty = true;
    if (c.slots.empty()) {
        c.proxyLayer = c.layer;
        c.proxySensor = c.sensor;
        for (std::size_t i = 0; i < c.fixtures.size(); ++i) {
            c.slots.push_back(static_cast<std::uint32_t>(b.entries.size()));
            b.entries.push_back({c.shapes[i].box, &c, static_cast<std::uint32_t>(i)});
        }
    } else {
        for (std::size_t i = 0; i < c.fixtures.size(); ++i)
            b.entries[c.slots[i]].box = c.shapes[i].box;
    }
    for (const LocalShape& s : c.shapes)
        b.maxWidth = std::max(b.maxWidth, s.box.upperBound.x - s.box.lowerBound.x);
}

void World::DropProxies(ColliderState& c) {
    if (c.slots.empty()) return;
    TriggerBucket& b = Bucket(c.proxyLayer, c.proxySensor);
    b.dirty = true;
    // Highest slot first, so that each last entry moved into a hole is one that stays.
    std::sort(c.slots.begin(), c.slots.end(), std::greater<>());
    for (const std::uint32_t slot : c.slots) {
        if (slot + 1 != b.entries.size()) {
            b.entries[slot] = b.entries.back();
            const TriggerEntry& moved = b.entries[slot];
            moved.owner->slots[moved.fixture] = slot;
        }
        b.entries.pop_back();
    }
    c.slots.clear();
}

void World::SortBucket(TriggerBucket& b) {
    // Insertion sort: a step moves few entries past another.
    std::vector<TriggerEntry>& e = b.entries;
    float width = 0.0f;
    for (std::size_t i = 0; i < e.size(); ++i) {
        width = std::max(width, e[i].box.upperBound.x - e[i].box.lowerBound.x);
        if (i == 0 || !(e[i].box.lowerBound.x < e[i - 1].box.lowerBound.x)) continue;
        const TriggerEntry x = e[i];
        std::size_t j = i;
        do {
            e[j] = e[j - 1];
            e[j].owner->slots[e[j].fixture] = static_cast<std::uint32_t>(j);
            --j;
        } while (j > 0 && x.box.lowerBound.x < e[j - 1].box.lowerBound.x);
        e[j] = x;
        x.owner->slots[x.fixture] = static_cast<std::uint32_t>(j);
    }
    b.maxWidth = width;
    b.dirty = false;
}

void World::QueryBucket(const TriggerBucket& b, const b2AABB& box, std::vector<const TriggerEntry*>& out) {
    const TriggerEntry* e = b.entries.data();
    const std::size_t n = b.entries.size();
    if (n < TriggerBucket::kSweepFrom) {
        for (std::size_t i = 0; i < n; ++i)
            if (b2TestOverlap(e[i].box, box)) out.push_back(&e[i]);
        return;
    }
    // Sorted by left edge: an entry reaching the box's left edge starts at most maxWidth before it
    // (with room for the rounding of the widths).
    float from = box.lowerBound.x - b.maxWidth;
    from -= 1e-6f * (std::fabs(from) + b.maxWidth) + 1e-6f;
    std::size_t lo = 0, hi = n;
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (e[mid].box.lowerBound.x < from)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (std::size_t i = lo; i < n && !(e[i].box.lowerBound.x > box.upperBound.x); ++i)
        if (b2TestOverlap(e[i].box, box)) out.push_back(&e[i]);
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
            TriggerPair* p = pairs.Find(e.key);
            if (!p || p->delivered) continue; // left again before it was heard
            p->delivered = true;
        }
        Send(*a, e.aBody.get(), *b, e.enter);
        Send(*b, e.bBody.get(), *a, e.enter);
    }
    queue.clear();
    delivering = false;
}

} // namespace engine::physics_detail
