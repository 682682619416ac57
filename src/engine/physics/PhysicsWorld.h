// Internal to the physics library: the Box2D world and the state kept for each body and collider.
// Never included outside src/engine/physics.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::physics_detail {

// Bumped whenever the layer collision matrix changes, so every world refilters.
std::uint32_t LayerMatrixVersion();
bool LayersCollide(int a, int b);
// Bit b is set when layer a collides with layer b.
std::uint32_t LayersCollidingWith(int a);

// The 2D affine map from a collider's local x-y plane into its host body's frame.
struct ShapeKey {
    float ax = 1, ay = 0, bx = 0, by = 1, tx = 0, ty = 0;
    b2Vec2 Apply(Vector2 p) const { return b2Vec2(ax * p.x + bx * p.y + tx, ay * p.x + by * p.y + ty); }
    bool Near(const ShapeKey& o) const;
};

struct ColliderState;

// A fixture's shape as the trigger pass reads it, kept beside the collider: a polygon's corners
// (count > 0) or a circle's centre (count 0), in the host's frame, and its tight box at the last
// trigger pass.
struct LocalShape {
    b2AABB box{b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 0.0f)};
    b2Vec2 v[b2_maxPolygonVertices];
    int count = 0;
    float radius = 0.0f;
    explicit LocalShape(const b2PolygonShape& p) : count(p.m_count), radius(p.m_radius) {
        for (int i = 0; i < count; ++i)
            v[i] = p.m_vertices[i];
    }
    explicit LocalShape(const b2CircleShape& c) : radius(c.m_radius) { v[0] = c.m_p; }
    // The tight box where the transform puts it, worked out as the shape's own ComputeAABB does.
    void ComputeAABB(b2AABB* box, const b2Transform& xf) const {
        if (count == 0) {
            const b2Vec2 p = xf.p + b2Mul(xf.q, v[0]);
            box->lowerBound.Set(p.x - radius, p.y - radius);
            box->upperBound.Set(p.x + radius, p.y + radius);
            return;
        }
        b2Vec2 lower = b2Mul(xf, v[0]);
        b2Vec2 upper = lower;
        for (int i = 1; i < count; ++i) {
            const b2Vec2 p = b2Mul(xf, v[i]);
            lower = b2Min(lower, p);
            upper = b2Max(upper, p);
        }
        const b2Vec2 r(radius, radius);
        box->lowerBound = lower - r;
        box->upperBound = upper + r;
    }
};

struct BodyState {
    // What the step's loops read for every body comes first, on one cache line.
    Rigidbody* owner = nullptr;
    Transform* tf = nullptr; // the owner's, kept here: the step reads it for every body
    b2Body* body = nullptr;
    std::uint64_t syncedVersion = ~0ull;
    // Mirrors of the body's own state, so the step's loops need not read it for every body.
    bool kinematic = false;
    bool shapeless = false;   // kinematic with no fixture on the body itself
    bool keptOut = false;     // disabled by the step: a sensor-only kinematic body out of the broad phase
    bool movePending = false; // MovePosition or MoveRotation asked for since the last step
    bool stale = false;       // a kinematic body with no shape, not placed since its transform moved
    // Per step: a kinematic sweep toward a MovePosition target, and axis locks.
    bool moving = false;
    bool hasMoveZ = false;
    bool hasMoveRotation = false;
    bool massDirty = true;
    bool badPoseLogged = false;
    std::size_t index = 0;
    float syncedAngle = 0.0f;
    Quaternion syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    int depth = 0;
    std::vector<ColliderState*> colliders;
    std::uint64_t scanStamp = 0; // the trigger pass that last looked around for it
    // The disabled body holding its triggers' shapes when it cannot turn (ColliderState::shadowBody),
    // shared by them, and how many of its colliders have shapes there.
    b2Body* shadow = nullptr;
    int shadowUsers = 0;
    b2Vec2 moveTarget{0.0f, 0.0f};
    float moveAngle = 0.0f;
    float moveZ = 0.0f;
    Quaternion moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    b2Vec2 lockedPosition{0.0f, 0.0f};
};

struct ColliderState {
    // What the step and the trigger pass read for every collider comes first.
    Collider* owner = nullptr;
    GameObject* go = nullptr; // the owner's, kept here: the step reads its transform and layer
    BodyState* rb = nullptr;  // the Rigidbody carrying it, or nullptr when static
    b2Body* host = nullptr;   // rb->body or staticBody
    // A trigger on a dynamic body that cannot turn: its shapes sit on a body apart (one for all
    // such triggers of its Rigidbody), disabled and never moved, so that they stay out of Box2D's
    // broad phase (sensors make no contacts there). They are laid out in the Rigidbody's frame and
    // always read in it (FrameOf).
    b2Body* shadowBody = nullptr;
    // Trigger bookkeeping: where it was at the last overlap pass (its shapes keep their tight boxes).
    b2Transform lastTransform{b2Vec2(0.0f, 0.0f), b2Rot(0.0f)};
    int layer = 0;
    bool sensor = false; // its fixtures are sensors (all or none are: the collider is a trigger)
    bool triggerDirty = true;
    bool moved = false;
    bool needsAttach = true;
    std::uint64_t syncedVersion = ~0ull;
    bool needsRebuild = true;
    std::uint32_t filterVersion = 0;
    std::uint32_t serial = 0;
    std::vector<b2Fixture*> fixtures;
    std::vector<LocalShape> shapes;   // the fixtures' shapes, one each
    std::vector<std::uint64_t> pairs; // trigger pairs it is part of
    // Its fixtures' slots in the trigger index (one per fixture), filed under proxyLayer and
    // proxySensor.
    std::vector<std::uint32_t> slots;
    int proxyLayer = -1;
    bool proxySensor = false;
    std::vector<std::uint64_t> fixtureSerials; // when each was made: a body's shapes in Box2D's order
    Ref<Collider> ref;
    std::size_t index = 0;
    b2Body* staticBody = nullptr; // its own static body when there is no Rigidbody
    ShapeKey key;
    std::uint64_t queryStamp = 0;
    bool emptyLogged = false;
    bool layerLogged = false;
};

// One fixture's tight box in the trigger index.
struct TriggerEntry {
    b2AABB box;
    ColliderState* owner = nullptr;
    std::uint32_t fixture = 0; // its place in owner->fixtures
};

// The tight boxes of one layer's sensors, or of its solid shapes. A large bucket is kept sorted by
// the boxes' left edges and searched as a sweep; from one step to the next the order barely
// changes, so keeping it sorted costs one pass. A small one is read whole.
struct TriggerBucket {
    static constexpr std::size_t kSweepFrom = 16;
    std::vector<TriggerEntry> entries;
    float maxWidth = 0.0f; // no entry is wider (entries filed since the last sort widen it)
    bool dirty = false;    // entries moved, came or went since the last sort
};

struct JointState {
    HingeJoint* owner = nullptr;
    b2Joint* joint = nullptr; // made once both bodies exist
    b2Body* bodyA = nullptr;
    b2Body* bodyB = nullptr;
    bool warned = false;
};

struct TriggerPair {
    std::uint64_t key = 0;
    ColliderState* a = nullptr; // lower serial
    ColliderState* b = nullptr;
    std::uint64_t stamp = 0;
    bool delivered = false; // its enter has gone out, so it owes an exit
};

// The trigger pairs by key: a dense list to walk and an open-addressed index into it, so that a
// step's look-ups touch one or two cache lines and nothing is allocated once it has grown.
// Keys are never 0 (serials start at 1). Erasing moves the last pair into the hole.
class PairTable {
public:
    TriggerPair* Find(std::uint64_t key);
    const TriggerPair* Find(std::uint64_t key) const { return const_cast<PairTable*>(this)->Find(key); }
    // The key must not be in the table yet.
    TriggerPair& Insert(const TriggerPair& p);
    void Erase(std::uint64_t key);
    std::size_t size() const { return _list.size(); }
    bool empty() const { return _list.empty(); }
    std::vector<TriggerPair>::iterator begin() { return _list.begin(); }
    std::vector<TriggerPair>::iterator end() { return _list.end(); }
    std::vector<TriggerPair>::const_iterator begin() const { return _list.begin(); }
    std::vector<TriggerPair>::const_iterator end() const { return _list.end(); }

private:
    struct Slot {
        std::uint64_t key = 0; // 0: empty
        std::uint32_t index = 0;
    };
    std::size_t Home(std::uint64_t key) const;
    void Grow();
    std::vector<TriggerPair> _list;
    std::vector<Slot> _slots; // a power of two long, at most half full
};

struct TriggerEvent {
    Ref<Collider> a, b;
    Ref<GameObject> aBody, bBody; // the bodies' objects when they differ from the colliders'
    std::uint64_t key = 0;
    bool enter = false;
};

// The event a pair sends: both colliders with their bodies' objects.
TriggerEvent MakeTriggerEvent(const TriggerPair& p, bool enter);

struct World : public b2ContactFilter {
    World();
    ~World() override;

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    // Components joining and leaving.
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void AddCollider(Collider* c);
    // Owed exits go out unless `deliver` is false (a collider torn down without its hooks).
    void RemoveCollider(Collider* c, bool deliver = true);
    void ColliderChanged(Collider* c);
    void AddJoint(HingeJoint* j);
    void RemoveJoint(HingeJoint* j);
    void DropJoint(JointState& j);
    void ForgetJointsOf(b2Body* body);
    void MakeJoints();
    BodyState* FindBody(const Collider* c) const;
    void ApplyMass(BodyState& b);
    void ApplyBodyType(BodyState& b);
    // Refreshes the body's mirrored type and shape flags after its type or fixtures changed.
    static void Mirror(BodyState& b) {
        b.kinematic = b.body->GetType() == b2_kinematicBody;
        b.shapeless = b.kinematic && !b.body->GetFixtureList();
    }

    // The step.
    void Sync();
    // Puts the body where its transform is; true when it had to be moved.
    bool Place(BodyState& b);
    void Step(float dt);
    void WriteBack(float dt);
    void UpdateTriggers();
    void Deliver();
    void Send(Collider& self, GameObject* bodyObject, Collider& other, bool enter);

    // Shapes.
    void Attach(ColliderState& c, BodyState* rb);
    void Rebuild(ColliderState& c);
    void DestroyFixtures(ColliderState& c);
    void DropShadow(ColliderState& c);
    // Where a collider's shapes are placed: its host's transform, or its Rigidbody's for shapes
    // kept apart.
    static const b2Transform& FrameOf(const ColliderState& c) {
        return (c.shadowBody ? c.rb->body : c.host)->GetTransform();
    }
    static const b2Transform& FrameOf(const b2Fixture* f) { return FrameOf(*StateOf(f)); }
    ShapeKey ComputeKey(const ColliderState& c) const;

    static ColliderState* StateOf(const b2Fixture* f) {
        return reinterpret_cast<ColliderState*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
    }
    static std::uint64_t PairKey(const ColliderState& a, const ColliderState& b) {
        const std::uint64_t lo = std::min(a.serial, b.serial), hi = std::max(a.serial, b.serial);
        return (lo << 32) | hi;
    }
    void ErasePair(std::uint64_t key);
    // The trigger index: per layer, sensors apart from solid shapes, so that a collider looks only
    // among what it can meet (a solid shape meets sensors only).
    TriggerBucket& Bucket(int layer, bool sensor) { return triggerBuckets[layer][sensor ? 1 : 0]; }
    // Files its fixtures' boxes, or moves them where they are now.
    void FileProxies(ColliderState& c);
    void DropProxies(ColliderState& c);
    // Puts a bucket's entries in order again after a step's moves.
    static void SortBucket(TriggerBucket& b);
    // Adds to `out` every entry of the bucket whose box overlaps `box`.
    static void QueryBucket(const TriggerBucket& b, const b2AABB& box, std::vector<const TriggerEntry*>& out);
    TriggerBucket triggerBuckets[LayerMask::MaxLayers][2];

    b2World world{b2Vec2(0.0f, -9.81f)};
    std::vector<std::unique_ptr<BodyState>> bodies;
    std::vector<std::unique_ptr<ColliderState>> colliders;
    std::vector<std::unique_ptr<JointState>> joints;
    b2Body* ground = nullptr;           // what joints without a connected body hold on to
    std::vector<BodyState*> writeOrder; // parents before children
    bool orderDirty = true;
    bool massDirty = true; // some body's mass wants working out again
    std::uint32_t nextSerial = 1;
    std::uint64_t nextFixtureSerial = 1;
    std::uint64_t stepStamp = 0;
    std::uint64_t queryStamp = 0;
    float lastDt = 0.02f;
    PairTable pairs;
    std::vector<TriggerEvent> queue;
    bool delivering = false;
    std::vector<std::uint64_t> scratchKeys;
    std::vector<BodyState*> scratchBodies;
    std::vector<const TriggerEntry*> scratchCandidates;
    std::vector<std::uint64_t> scratchLeft;
    std::vector<ColliderState*> scratchMoved;
};

} // namespace engine::physics_detail
