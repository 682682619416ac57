// Trigger overlaps: found after each step for any pair of body types (Box2D only makes contacts
// when one side is dynamic), diffed against the last step, and delivered as enter/exit callbacks.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

namespace engine::physics_detail {

namespace {

struct CandidateQuery : b2QueryCallback {
    std::vector<b2Fixture*>* out = nullptr;
    bool ReportFixture(b2Fixture* f) override {
        out->push_back(f);
        return true;
    }
};

bool Receives(const Component* c) {
    const GameObject* go = c->gameObject();
    return c->IsAlive() && !c->IsDestroying() && c->enabled() && go->IsAlive() && !go->IsDestroying() &&
           go->activeInHierarchy();
}

void Dispatch(GameObject* go, Collider& other, bool enter) {
    if (!go || !go->IsAlive() || go->IsDestroying() || !go->activeInHierarchy()) return;
    // Snapshot with liveness: a handler may add or destroy components.
    std::vector<Ref<Component>> receivers;
    receivers.reserve(go->components().size());
    for (const auto& c : go->components())
        receivers.emplace_back(c.get());
    for (const Ref<Component>& r : receivers) {
        Component* c = r.get();
        if (!c || !Receives(c) || !other.IsAlive()) continue;
        if (enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    }
}

} // namespace

void World::Send(Collider& self, GameObject* bodyObject, Collider& other, bool enter) {
    GameObject* own = self.gameObject();
    Dispatch(own, other, enter);
    if (bodyObject && bodyObject != own) Dispatch(bodyObject, other, enter);
}

void World::UpdateTriggers() {
    const std::uint64_t stamp = ++stepStamp;
    std::vector<std::uint64_t>& entered = scratchKeys;
    entered.clear();
    std::vector<b2Fixture*> candidates;
    CandidateQuery query;
    query.out = &candidates;

    for (auto& cp : colliders) {
        ColliderState& c = *cp;
        if (c.fixtures.empty() || !c.owner->isTrigger()) continue;
        for (b2Fixture* f : c.fixtures) {
            const b2Transform& xf = c.host->GetTransform();
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, xf, 0);
            candidates.clear();
            world.QueryAABB(&query, box);
            for (b2Fixture* g : candidates) {
                ColliderState& o = *StateOf(g);
                if (&o == &c) continue;
                if (!c.rb && !o.rb) continue;                       // two static colliders never meet
                if (c.rb && c.rb == o.rb) continue;                 // parts of one body
                if (g->IsSensor() && o.serial < c.serial) continue; // the other trigger's query has it
                if (!LayersCollide(c.layer, o.layer)) continue;
                const std::uint64_t key = PairKey(c, o);
                auto it = pairs.find(key);
                if (it != pairs.end() && it->second.stamp == stamp) continue;
                if (!b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, xf, o.host->GetTransform())) continue;
                if (it != pairs.end()) {
                    it->second.stamp = stamp;
                    continue;
                }
                TriggerPair p;
                p.a = c.serial < o.serial ? &c : &o;
                p.b = c.serial < o.serial ? &o : &c;
                p.stamp = stamp;
                pairs.emplace(key, p);
                c.pairs.push_back(key);
                o.pairs.push_back(key);
                entered.push_back(key);
            }
        }
    }

    auto event = [](const TriggerPair& p, std::uint64_t key, bool enter) {
        TriggerEvent e;
        e.a = p.a->ref;
        e.b = p.b->ref;
        if (p.a->rb) e.aBody = p.a->rb->owner->gameObject();
        if (p.b->rb) e.bBody = p.b->rb->owner->gameObject();
        e.key = key;
        e.enter = enter;
        return e;
    };

    // Leaving first, then entering, each in a fixed order so runs repeat exactly.
    std::vector<std::uint64_t> left;
    for (const auto& [key, p] : pairs)
        if (p.stamp != stamp) left.push_back(key);
    std::sort(left.begin(), left.end());
    for (std::uint64_t key : left) {
        const TriggerPair& p = pairs.at(key);
        if (p.delivered) queue.push_back(event(p, key, false));
        ErasePair(key);
    }
    std::sort(entered.begin(), entered.end());
    for (std::uint64_t key : entered)
        queue.push_back(event(pairs.at(key), key, true));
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
