// The world's bookkeeping: bodies and colliders joining and leaving, transforms synced into the
// world, the step itself and poses written back to the transforms.
#include "engine/io/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

int Depth(const Transform* t) {
    int d = 0;
    for (t = t->parent(); t; t = t->parent())
        ++d;
    return d;
}

// Box2D does not wake anything for a teleport: a body left asleep would hang in the air, or sit
// through a collider put on top of it.
void Teleport(b2Body* body, b2Vec2 p, float angle) {
    body->SetTransform(p, angle);
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next)
        e->other->SetAwake(true);
}

float WrapAngle(float a) {
    a = std::remainder(a, 2.0f * math::Pi);
    return a;
}

} // namespace

World::World() { world.SetContactFilter(this); }

World::~World() {
    // Objects normally leave before the system; anything still here just forgets the world.
    for (auto& c : colliders) {
        c->owner->_state = nullptr;
        c->owner->_world = nullptr;
    }
    for (auto& b : bodies) {
        b->owner->_state = nullptr;
        b->owner->_world = nullptr;
    }
    for (auto& j : joints) {
        j->owner->_state = nullptr;
        j->owner->_world = nullptr;
    }
}

bool World::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    // Triggers never make Box2D contacts: their overlaps are found after the step (any body type).
    if (a->IsSensor() || b->IsSensor()) return false;
    return LayersCollide(StateOf(a)->layer, StateOf(b)->layer);
}

BodyState* World::FindBody(const Collider* c) const {
    for (const Transform* t = c->transform(); t; t = t->parent())
        for (const auto& comp : t->gameObject()->components())
            if (auto* rb = ComponentCast<Rigidbody>(comp.get()); rb && rb->_state && rb->_world == this)
                return rb->_state;
    return nullptr;
}

void World::AddBody(Rigidbody* rb) {
    if (rb->_state) return;
    for (const auto& comp : rb->gameObject()->components())
        if (auto* other = ComponentCast<Rigidbody>(comp.get()); other && other != rb && other->_state) {
            Log::Error(Log::Format("Physics: '{0}' already has a Rigidbody; the second one is ignored",
                                   rb->gameObject()->name()));
            return;
        }
    auto state = std::make_unique<BodyState>();
    BodyState& b = *state;
    b.owner = rb;
    b.tf = rb->transform();
    b.index = bodies.size();
    const Transform* tf = rb->transform();
    Vector3 p = tf->position();
    const Quaternion q = tf->rotation();
    b2BodyDef def;
    def.type = rb->_isKinematic ? b2_kinematicBody : b2_dynamicBody;
    if (Finite(p)) def.position.Set(p.x, p.y);
    def.angle = math::AngleZ(q) * math::Deg2Rad;
    if (!std::isfinite(def.angle)) def.angle = 0.0f;
    def.gravityScale = rb->_useGravity ? 1.0f : 0.0f;
    def.linearDamping = rb->_drag;
    def.angularDamping = rb->_angularDrag;
    def.fixedRotation = HasFlag(rb->_constraints, RigidbodyConstraints::FreezeRotationZ);
    if (!rb->_isKinematic) {
        def.linearVelocity.Set(rb->_velocity.x, rb->_velocity.y);
        def.angularVelocity = rb->_angularVelocity.z;
    }
    b.body = world.CreateBody(&def);
    Mirror(b);
    massDirty = true;
    b.movePending = rb->_hasMovePosition || rb->_hasMoveRotation;
    b.syncedVersion = tf->version();
    b.syncedAngle = def.angle;
    b.syncedRotation = q;
    b.depth = Depth(tf);
    rb->_state = &b;
    rb->_world = this;
    bodies.push_back(std::move(state));
    orderDirty = true;
    // Colliders below it that had no nearer body now belong to it.
    for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>())
        if (c->_state && c->_world == this) c->_state->needsAttach = true;
}

void World::RemoveBody(Rigidbody* rb) {
    BodyState* b = rb->_state;
    if (!b || rb->_world != this) return;
    // Keep what the body was doing, so enabling it again picks up where it left off.
    if (b->body->GetType() == b2_dynamicBody) {
        rb->_velocity.x = b->body->GetLinearVelocity().x;
        rb->_velocity.y = b->body->GetLinearVelocity().y;
        rb->_angularVelocity = Vector3(0.0f, 0.0f, b->body->GetAngularVelocity());
    }
    for (ColliderState* c : b->colliders) {
        DropShadow(*c);
        DropProxies(*c);
        c->fixtures.clear(); // destroyed with the body
        c->fixtureSerials.clear();
        c->shapes.clear();
        c->host = nullptr;
        c->rb = nullptr;
        c->needsAttach = true;
    }
    ForgetJointsOf(b->body);
    world.DestroyBody(b->body);
    std::erase(writeOrder, b);
    const std::size_t i = b->index;
    std::swap(bodies[i], bodies.back());
    bodies[i]->index = i;
    bodies.pop_back();
    rb->_state = nullptr;
    rb->_world = nullptr;
}

void World::AddCollider(Collider* c) {
    if (c->_state) return;
    auto state = std::make_unique<ColliderState>();
    state->owner = c;
    state->go = c->gameObject();
    state->ref = Ref<Collider>(c);
    state->serial = nextSerial++;
    state->index = colliders.size();
    c->_state = state.get();
    c->_world = this;
    colliders.push_back(std::move(state));
}

void World::ColliderChanged(Collider* c) {
    if (c->_state && c->_world == this) c->_state->needsRebuild = true;
}

void World::ErasePair(std::uint64_t key) {
    const TriggerPair* p = pairs.Find(key);
    if (!p) return;
    std::erase(p->a->pairs, key);
    std::erase(p->b->pairs, key);
    pairs.Erase(key);
}

void World::RemoveCollider(Collider* c, bool deliver) {
    ColliderState* s = c->_state;
    if (!s || c->_world != this) return;
    // Pairs it was in owe an exit; take them out of the books before anyone hears of it, so a
    // handler that disables more colliders sees a consistent world.
    std::vector<TriggerEvent> exits;
    const std::vector<std::uint64_t> keys = s->pairs;
    for (std::uint64_t key : keys) {
        const TriggerPair* p = pairs.Find(key);
        if (!p) continue;
        if (p->delivered) exits.push_back(MakeTriggerEvent(*p, false));
        ErasePair(key);
    }
    DropShadow(*s);
    DestroyFixtures(*s);
    if (s->rb) std::erase(s->rb->colliders, s);
    if (s->staticBody) world.DestroyBody(s->staticBody);
    const std::size_t i = s->index;
    std::swap(colliders[i], colliders.back());
    colliders[i]->index = i;
    colliders.pop_back(); // frees s
    c->_state = nullptr;
    c->_world = nullptr;

    if (!deliver) return;
    if (delivering) {
        queue.insert(queue.end(), exits.begin(), exits.end());
        return;
    }
    for (const TriggerEvent& e : exits) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        Send(*a, e.aBody.get(), *b, false);
        Send(*b, e.bBody.get(), *a, false);
    }
}

void World::ApplyMass(BodyState& b) {
    b.massDirty = false;
    if (b.body->GetType() != b2_dynamicBody) return;
    b.body->ResetMassData();
    b2MassData md;
    b.body->GetMassData(&md);
    bool anyShape = b.body->GetFixtureList() != nullptr;
    bool shadowed = false;
    for (const ColliderState* c : b.colliders)
        shadowed = shadowed || (c->shadowBody && !c->fixtures.empty());
    if (shadowed) {
        // Its triggers' shapes weigh as if they sat on the body: summed the way Box2D sums its own
        // list (newest first), so the body moves exactly as it would with them on it.
        std::vector<std::pair<std::uint64_t, b2Fixture*>> all;
        for (const ColliderState* c : b.colliders)
            for (std::size_t i = 0; i < c->fixtures.size(); ++i)
                all.emplace_back(c->fixtureSerials[i], c->fixtures[i]);
        std::sort(all.begin(), all.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
        float mass = 0.0f, inertia = 0.0f;
        b2Vec2 centre = b2Vec2_zero;
        for (const auto& [serial, f] : all) {
            if (f->GetDensity() == 0.0f) continue;
            b2MassData m;
            f->GetMassData(&m);
            mass += m.mass;
            centre += m.mass * m.center;
            inertia += m.I;
        }
        if (mass > 0.0f) {
            const float invMass = 1.0f / mass;
            centre *= invMass;
        }
        if (inertia > 0.0f && !b.body->IsFixedRotation())
            inertia -= mass * b2Dot(centre, centre);
        else
            inertia = 0.0f;
        md.mass = mass;
        md.I = inertia + mass * b2Dot(centre, centre);
        md.center = centre;
        anyShape = true;
    }
    const float target = b.owner->_mass;
    const float computed = anyShape ? md.mass : 0.0f;
    if (computed > 0.0f) {
        md.I *= target / computed;
    } else {
        // No shape yet: a point mass that still spins like a small disc.
        md.center.SetZero();
        md.I = 0.5f * target * 0.25f;
    }
    md.mass = target;
    b.body->SetMassData(&md);
}

void World::ApplyBodyType(BodyState& b) {
    Rigidbody& rb = *b.owner;
    const b2BodyType want = rb._isKinematic ? b2_kinematicBody : b2_dynamicBody;
    if (b.body->GetType() == want) return;
    b.body->SetType(want);
    Mirror(b);
    for (ColliderState* c : b.colliders) // a dynamic body's triggers live on a body of their own
        if (c->owner->isTrigger()) c->needsRebuild = true;
    if (want == b2_kinematicBody) {
        b.body->SetLinearVelocity(b2Vec2_zero);
        b.body->SetAngularVelocity(0.0f);
    } else {
        ApplyMass(b);
        b.body->SetLinearVelocity(b2Vec2(rb._velocity.x, rb._velocity.y));
        b.body->SetAngularVelocity(rb._angularVelocity.z);
    }
    b.body->SetAwake(true);
}

bool World::Place(BodyState& b) {
    b.stale = false;
    const Transform* tf = b.tf;
    b.syncedVersion = tf->version();
    const int depth = Depth(tf);
    if (depth != b.depth) {
        b.depth = depth;
        orderDirty = true;
    }
    const Vector3 p = tf->position();
    const Quaternion q = tf->rotation();
    if (!Finite(p) || !std::isfinite(q.w)) {
        if (!b.badPoseLogged)
            Log::Error(Log::Format("Physics: '{0}' has a non-finite pose; its body stays where it was",
                                   b.owner->gameObject()->name()));
        b.badPoseLogged = true;
        return false;
    }
    const b2Vec2 bp2 = b.body->GetPosition();
    const bool rotated = std::fabs(glm::dot(q, b.syncedRotation)) < 1.0f - 1e-7f;
    if (!rotated && std::fabs(p.x - bp2.x) <= 1e-6f && std::fabs(p.y - bp2.y) <= 1e-6f) return false;
    const float angle = rotated ? math::AngleZ(q) * math::Deg2Rad : b.body->GetAngle();
    Teleport(b.body, b2Vec2(p.x, p.y), std::isfinite(angle) ? angle : 0.0f);
    b.syncedAngle = b.body->GetAngle();
    b.syncedRotation = q;
    return true;
}

void World::Sync() {
    // Bodies whose transform moved since we last wrote it are placed where the transform says.
    // A kinematic body with no shape yet (armour and weapons carried until they fall off) touches
    // nothing, so it is placed only once it has a shape or a joint may need it: carried along by
    // the animation, it would otherwise be moved in the broad phase every step for nothing.
    std::vector<BodyState*>& waiting = scratchBodies;
    waiting.clear();
    for (auto& bp : bodies) {
        BodyState& b = *bp;
        const bool shapeless = b.shapeless;
        // Not even its version is read: that keeps the limbs above it cheap to move.
        if (b.stale && shapeless) {
            waiting.push_back(&b);
            continue;
        }
        if (b.tf->version() == b.syncedVersion) continue;
        if (shapeless) {
            b.stale = true;
            waiting.push_back(&b);
            continue;
        }
        Place(b);
    }

    const std::uint32_t matrix = LayerMatrixVersion();
    for (auto& cp : colliders) {
        ColliderState& c = *cp;
        const Transform* tf = c.go->transform();
        if (c.needsAttach || tf->version() != c.syncedVersion) {
            BodyState* rb = FindBody(c.owner);
            if (c.needsAttach || rb != c.rb) Attach(c, rb);
            if (!c.rb) {
                const Vector3 p = tf->position();
                const float angle = math::AngleZ(tf->rotation()) * math::Deg2Rad;
                if (Finite(p) && std::isfinite(angle)) {
                    const b2Transform& xf = c.host->GetTransform();
                    if (xf.p.x != p.x || xf.p.y != p.y || std::fabs(xf.q.GetAngle() - angle) > 1e-7f)
                        Teleport(c.host, b2Vec2(p.x, p.y), angle);
                }
            }
            if (!c.needsRebuild && !ComputeKey(c).Near(c.key)) c.needsRebuild = true;
            c.syncedVersion = tf->version();
        }
        int layer = c.go->layer();
        if (layer < 0 || layer >= LayerMask::MaxLayers) {
            if (!c.layerLogged)
                Log::Error(
                    Log::Format("Physics: '{0}' is on layer {1}, outside 0..15; it collides as layer 0",
                                c.owner->gameObject()->name(), layer));
            c.layerLogged = true;
            layer = 0;
        }
        if (c.needsRebuild) {
            c.layer = layer;
            c.filterVersion = matrix;
            Rebuild(c);
        } else if (layer != c.layer || c.filterVersion != matrix) {
            c.layer = layer;
            c.filterVersion = matrix;
            c.triggerDirty = true;
            for (b2Fixture* f : c.fixtures)
                f->Refilter();
        }
    }

    // Placing any body makes Box2D look for new contacts before its next step; the first of these
    // that moved is placed, as one of them moves in nearly every step when all of them are.
    bool oneMoved = false;
    for (BodyState* b : waiting) {
        if (b->body->GetFixtureList() || !joints.empty())
            oneMoved = Place(*b) || oneMoved;
        else if (!oneMoved)
            oneMoved = Place(*b);
    }

    if (massDirty) {
        massDirty = false;
        for (auto& bp : bodies)
            if (bp->massDirty) ApplyMass(*bp);
    }
    if (!joints.empty()) MakeJoints();
}

void World::Step(float dt) {
    lastDt = dt;
    Sync();

    for (auto& bp : bodies) {
        BodyState& b = *bp;
        b.moving = false;
        b.hasMoveZ = false;
        b.hasMoveRotation = false;
        // A kinematic body nobody moved has nothing to do here.
        if (b.kinematic && !b.movePending) continue;
        b.movePending = false;
        Rigidbody& rb = *b.owner;
        b2Body* body = b.body;
        const bool kinematic = b.kinematic;
        if (rb._hasMovePosition || rb._hasMoveRotation) {
            if (b.stale) Place(b);
            b2Vec2 target = body->GetPosition();
            float angle = body->GetAngle();
            if (rb._hasMovePosition) {
                target.Set(rb._movePosition.x, rb._movePosition.y);
                b.hasMoveZ = true;
                b.moveZ = rb._movePosition.z;
            }
            if (rb._hasMoveRotation) {
                angle += WrapAngle(math::AngleZ(rb._moveRotation) * math::Deg2Rad - angle);
                b.hasMoveRotation = true;
                b.moveRotation = rb._moveRotation;
            }
            rb._hasMovePosition = rb._hasMoveRotation = false;
            if (kinematic) {
                // Sweep there during the step, so what it passes is pushed; land exactly afterwards.
                b.moving = true;
                b.moveTarget = target;
                b.moveAngle = angle;
                body->SetLinearVelocity((1.0f / dt) * (target - body->GetPosition()));
                body->SetAngularVelocity((angle - body->GetAngle()) / dt);
            } else {
                body->SetTransform(target, angle);
                body->SetAwake(true);
            }
        }
        const RigidbodyConstraints k = rb._constraints;
        const bool lockX = HasFlag(k, RigidbodyConstraints::FreezePositionX);
        const bool lockY = HasFlag(k, RigidbodyConstraints::FreezePositionY);
        // Box2D's fixed rotation only drops the inertia; a spin set on the body would still turn it.
        if (!kinematic && HasFlag(k, RigidbodyConstraints::FreezeRotationZ)) body->SetAngularVelocity(0.0f);
        if (!kinematic && (lockX || lockY)) {
            b.lockedPosition = body->GetPosition();
            b2Vec2 v = body->GetLinearVelocity();
            if (lockX) v.x = 0.0f;
            if (lockY) v.y = 0.0f;
            body->SetLinearVelocity(v);
        }
    }

    // A kinematic body that carries only sensors and is not swept meets nothing in Box2D (sensors
    // make no contacts; the trigger index finds their overlaps): out of Box2D's broad phase it costs
    // no pair finding when it, or anything near it, moves. The queries look at it by hand.
    for (auto& bp : bodies) {
        // Only a kinematic body with shapes can be kept out; one that is not stays as it is.
        if ((!bp->kinematic || bp->shapeless) && !bp->keptOut) continue;
        b2Body* body = bp->body;
        bool out = bp->kinematic && !bp->moving && body->GetFixtureList() &&
                   !body->GetJointList() && body->GetLinearVelocity() == b2Vec2_zero &&
                   body->GetAngularVelocity() == 0.0f;
        for (b2Fixture* f = body->GetFixtureList(); out && f; f = f->GetNext())
            out = f->IsSensor();
        if (out == body->IsEnabled()) body->SetEnabled(!out);
        bp->keptOut = out;
    }

    world.Step(dt, 8, 3);

    for (auto& bp : bodies) {
        BodyState& b = *bp;
        b2Body* body = b.body;
        if (b.moving) {
            body->SetLinearVelocity(b2Vec2_zero);
            body->SetAngularVelocity(0.0f);
            body->SetTransform(b.moveTarget, b.moveAngle);
        } else if (!b.kinematic) {
            const RigidbodyConstraints k = b.owner->_constraints;
            const bool lockX = HasFlag(k, RigidbodyConstraints::FreezePositionX);
            const bool lockY = HasFlag(k, RigidbodyConstraints::FreezePositionY);
            if (lockX || lockY) {
                b2Vec2 p = body->GetPosition();
                b2Vec2 v = body->GetLinearVelocity();
                if (lockX) p.x = b.lockedPosition.x, v.x = 0.0f;
                if (lockY) p.y = b.lockedPosition.y, v.y = 0.0f;
                body->SetTransform(p, body->GetAngle());
                body->SetLinearVelocity(v);
            }
        }
    }
    WriteBack(dt);
}

void World::WriteBack(float dt) {
    if (orderDirty) {
        writeOrder.clear();
        for (auto& bp : bodies)
            writeOrder.push_back(bp.get());
        std::stable_sort(writeOrder.begin(), writeOrder.end(),
                         [](const BodyState* a, const BodyState* b) { return a->depth < b->depth; });
        orderDirty = false;
    }
    for (BodyState* bp : writeOrder) {
        BodyState& b = *bp;
        const bool placed = b.moving || b.hasMoveZ || b.hasMoveRotation;
        // A kinematic body that was not moved stays with its transform (and its parent's moves).
        if (b.kinematic && !placed) continue;
        Rigidbody& rb = *b.owner;
        b2Body* body = b.body;
        const bool dynamic = !b.kinematic;
        const bool zMoves = dynamic && rb._velocity.z != 0.0f &&
                            !HasFlag(rb._constraints, RigidbodyConstraints::FreezePositionZ);
        if (dynamic && !body->IsAwake() && !zMoves && !placed) continue;

        Transform* tf = b.tf;
        float z = b.hasMoveZ ? b.moveZ : tf->position().z;
        if (zMoves) z += rb._velocity.z * dt;
        const float angle = body->GetAngle();
        Quaternion q = b.syncedRotation;
        if (b.hasMoveRotation)
            q = b.moveRotation;
        else if (angle != b.syncedAngle)
            q = glm::normalize(math::AngleAxis(angle - b.syncedAngle, Vector3(0, 0, 1)) * b.syncedRotation);
        if (q != b.syncedRotation || b.hasMoveRotation) tf->SetRotation(q);
        const b2Vec2 p = body->GetPosition();
        tf->SetPosition(Vector3(p.x, p.y, z));
        b.syncedRotation = q;
        b.syncedAngle = angle;
        b.syncedVersion = tf->version();
        // Its colliders moved with it; nothing to rebuild.
        for (ColliderState* c : b.colliders)
            c->syncedVersion = c->go->transform()->version();
        b.moving = b.hasMoveZ = b.hasMoveRotation = false;
    }
}

} // namespace engine::physics_detail
