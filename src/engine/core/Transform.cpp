/*
 * Derives world poses from local ones on demand and keeps the parent and child links consistent. A
 * change marks the node and its subtree dirty, and the next world read recomputes the node after
 * its parent. World setters convert into the parent's space and go through the local setters, so
 * marking has a single path.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cstring>

namespace engine {

void Transform::MarkDirty() {
    // Stopping is sound because everything below a dirty, unread node is dirty and unread too.
    // With version 4 read, the first mark makes it 5 and descends; further marks end here until
    // someone reads the version or the pose.
    if (_dirty && !_versionRead) return;
    if (_versionRead) {
        ++_version;
        _versionRead = false;
    }
    _dirty = true;
    for (Transform* c : _children) c->MarkDirty();
}

void Transform::ReadAncestors() const {
    // Above a node that is clean or already read no ancestor can be fresh, so the climb may stop
    // there.
    for (const Transform* t = _parent; t && t->_dirty && !t->_versionRead; t = t->_parent)
        t->_versionRead = true;
}

void Transform::Recompute() const {
    // Translation * rotation * scale, written out: the rotation's columns scaled, then the offset.
    Matrix4 local = glm::mat4_cast(_localRotation);
    local[0] *= _localScale.x;
    local[1] *= _localScale.y;
    local[2] *= _localScale.z;
    local[3] = Vector4(_localPosition, 1.0f);
    if (_parent) {
        // The parent's matrix call must come first: it also refreshes the parent's _worldRotation,
        // which the next line reads directly.
        _world = _parent->localToWorldMatrix() * local;
        _worldRotation = _parent->_worldRotation * _localRotation;
    } else {
        _world = local;
        _worldRotation = _localRotation;
    }
    _dirty = false;
    _inverseValid = false;
}

const Matrix4& Transform::worldToLocalMatrix() const {
    const Matrix4& world = localToWorldMatrix();
    if (!_inverseValid) {
        _inverse = glm::inverse(world);
        _inverseValid = true;
    }
    return _inverse;
}


void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}


void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(_parent ? glm::inverse(_parent->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const { return _parent ? _parent->lossyScale() * _localScale : _localScale; }

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetRotation(q);
    SetPosition(p);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

void Transform::Detach() {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Refusing a descendant as parent keeps the tree free of cycles, which would make the upward
    // loops endless.
    if (parent == _parent || parent == this || (parent && parent->IsChildOf(this))) return;
    // The world pose has to be read while the old parent is still linked.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    Detach();
    _parent = parent;
    if (parent) parent->_children.push_back(this);
    if (worldPositionStays) {
        _localRotation = parent ? glm::inverse(parent->rotation()) * worldRot : worldRot;
        const Vector3 ps = parent ? parent->lossyScale() : Vector3(1.0f);
        // A parent axis scaled to 0 cannot be divided out, so that axis of the local scale becomes
        // 0.
        _localScale = Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                              ps.z != 0 ? worldScale.z / ps.z : 0);
        MarkDirty();
        _localPosition = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
    }
    // Needed even when the local values stay, because the new parent alone changes the world pose.
    MarkDirty();
    _gameObject->OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < childCount() ? _children[static_cast<std::size_t>(index)] : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : _children) {
        if (c->_gameObject->name() == head && !c->_gameObject->IsDestroying()) {
            if (slash == std::string_view::npos) return c;
            // For "a/b", a child "a" without a "b" below it does not end the search: the next
            // sibling named "a" is tried.
            if (Transform* found = c->Find(path.substr(slash + 1))) return found;
        }
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
    return static_cast<int>(it - _parent->_children.begin());
}

} // namespace engine
