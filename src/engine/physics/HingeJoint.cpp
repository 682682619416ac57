// Hinge joints: settings, and their Box2D revolute joints made once both bodies are in the world.
#include "engine/physics/HingeJoint.h"

#include "engine/io/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

HingeJoint::~HingeJoint() {
    if (_state && _world) _world->RemoveJoint(this);
}

void HingeJoint::OnEnable() {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) {
        Log::Error(Log::Format("Physics: joint on '{0}' has no PhysicsSystem to join", gameObject()->name()));
        return;
    }
    system->world().AddJoint(this);
}

void HingeJoint::OnDisable() {
    if (_world) _world->RemoveJoint(this);
}

// Destroys only the Box2D joint and keeps the JointState, so the next MakeJoints builds a new one
// from the changed settings. The limits then count from the pose at that moment.
void HingeJoint::Changed() {
    if (_state && _world) _world->DropJoint(*_state);
}

void HingeJoint::SetConnectedBody(Rigidbody* body) {
    _connectedBody = body;
    Changed();
}

void HingeJoint::SetAnchor(Vector2 anchor) {
    _anchor = anchor;
    Changed();
}

void HingeJoint::SetLimits(float lowerDegrees, float upperDegrees) {
    _useLimits = true;
    // The order of the arguments does not matter: (30, -10) gives a lower limit of -10 and an
    // upper one of 30.
    _lowerAngle = std::min(lowerDegrees, upperDegrees);
    _upperAngle = std::max(lowerDegrees, upperDegrees);
    Changed();
}

void HingeJoint::ClearLimits() {
    _useLimits = false;
    Changed();
}

namespace physics_detail {

// Only registers the joint; MakeJoints creates the Box2D side later, when both bodies exist.
// Adding it twice has no effect.
void World::AddJoint(HingeJoint* j) {
    if (j->_state) return;
    auto state = std::make_unique<JointState>();
    state->owner = j;
    j->_state = state.get();
    j->_world = this;
    joints.push_back(std::move(state));
}

void World::DropJoint(JointState& j) {
    if (j.joint) world.DestroyJoint(j.joint);
    j.joint = nullptr;
    j.bodyA = j.bodyB = nullptr;
}

// The world owns the state, so the Box2D joint is destroyed before the erase frees it, and the
// component's pointers are cleared after.
void World::RemoveJoint(HingeJoint* j) {
    JointState* s = j->_state;
    if (!s || j->_world != this) return;
    DropJoint(*s);
    std::erase_if(joints, [&](const auto& p) { return p.get() == s; });
    j->_state = nullptr;
    j->_world = nullptr;
}

// Clears the pointers without calling DestroyJoint, which would free the joints a second time. The
// states stay listed, so MakeJoints can pin them again.
void World::ForgetJointsOf(b2Body* body) {
    // Box2D destroys a body's joints with it.
    for (auto& j : joints)
        if (j->joint && (j->bodyA == body || j->bodyB == body)) {
            j->joint = nullptr;
            j->bodyA = j->bodyB = nullptr;
        }
}

// Goes over the joints that have no Box2D joint yet and can be called repeatedly. One whose bodies
// are not ready is skipped quietly and tried again next time; a missing Rigidbody is warned about
// once per state.
void World::MakeJoints() {
    for (auto& jp : joints) {
        JointState& j = *jp;
        if (j.joint) continue;
        HingeJoint& h = *j.owner;
        Rigidbody* own = h.GetComponent<Rigidbody>();
        if (!own) {
            if (!j.warned)
                Log::Warning(Log::Format("Physics: the joint on '{0}' needs a Rigidbody on its object",
                                         h.gameObject()->name()));
            j.warned = true;
            continue;
        }
        if (!own->_state || own->_world != this) continue;
        Rigidbody* other = h.connectedBody();
        b2Body* a = nullptr;
        if (other) {
            // A body cannot be pinned to itself, so that case is skipped too.
            if (!other->_state || other->_world != this || other == own) continue;
            a = other->_state->body;
        } else {
            // A default body definition is static, so this one body serves as the fixed end for
            // every joint without a connected body.
            if (!ground) {
                b2BodyDef def;
                ground = world.CreateBody(&def);
            }
            a = ground;
        }
        const Vector3 p = h.transform()->TransformPoint(Vector3(h.anchor(), 0.0f));
        b2RevoluteJointDef def;
        // Initialize takes the anchors and the reference angle from where the bodies are now, so
        // they must already be in place.
        def.Initialize(a, own->_state->body, b2Vec2(p.x, p.y));
        def.enableLimit = h.useLimits();
        def.lowerAngle = h.lowerAngle() * math::Deg2Rad;
        def.upperAngle = h.upperAngle() * math::Deg2Rad;
        j.joint = world.CreateJoint(&def);
        j.bodyA = a;
        j.bodyB = own->_state->body;
    }
}

} // namespace physics_detail

} // namespace engine
