// Position, rotation and scale relative to a parent; world values are derived and cached.
#pragma once

#include "engine/util/Math.h"

#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : _gameObject(owner) {}

    GameObject* gameObject() const { return _gameObject; }

    // A set that leaves the value as it was (bit for bit: a zero of the other sign is a change)
    // changes no pose: nothing below it is marked, and readers of the version see no move. Rigs set
    // every part every frame, many of them to what it already holds.
    Vector3 localPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p) {
        if (math::SameBits(p, _localPosition)) return;
        _localPosition = p;
        MarkDirty();
    }
    Quaternion localRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& q) {
        const Quaternion n = glm::normalize(q);
        if (math::SameBits(n, _localRotation)) return;
        _localRotation = n;
        MarkDirty();
    }
    Vector3 localScale() const { return _localScale; }
    void SetLocalScale(Vector3 s) {
        if (math::SameBits(s, _localScale)) return;
        _localScale = s;
        MarkDirty();
    }
    Vector3 localEulerAngles() const { return math::EulerAngles(_localRotation); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(math::Euler(degrees)); }

    Vector3 position() const { return Vector3(localToWorldMatrix()[3]); }
    void SetPosition(Vector3 p);
    Quaternion rotation() const {
        localToWorldMatrix();
        return _worldRotation;
    }
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(math::Euler(degrees)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }

    const Matrix4& localToWorldMatrix() const {
        if (_dirty) Recompute();
        return _world;
    }
    const Matrix4& worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.0f)); }
    Vector3 InverseTransformPoint(Vector3 p) const { return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f)); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }

    void Translate(Vector3 delta) { SetPosition(position() + delta); }
    void Rotate(Vector3 eulerDegrees) { SetLocalRotation(_localRotation * math::Euler(eulerDegrees)); }

    Transform* parent() const { return _parent; }
    Transform* root();
    // worldPositionStays keeps the world pose; otherwise the local values stay.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return _children; }
    // A direct child by name, or a path "a/b/c".
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;

    // Differs from any value read before whenever the world pose may have changed since that read.
    std::uint64_t version() const {
        _versionRead = true;
        // Fresh ancestors stop being fresh, or marking one of them would not reach this node again.
        if (_parent && _parent->_dirty && !_parent->_versionRead) ReadAncestors();
        return _version;
    }

private:
    void MarkDirty();
    void Recompute() const;
    void ReadAncestors() const;
    void Detach();

    GameObject* _gameObject;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    // The flags and the version sit beside the children, on the line a subtree's marking reads of
    // every node it passes; the matrices below are only read when a pose is worked out.
    mutable bool _dirty = true;
    // The current version has been read. A dirty node whose version nobody has read ("fresh") has
    // only fresh descendants, so marking it again can stop there: most transforms (bones) are moved
    // many times between two reads of their world pose, and some are never read at all.
    mutable bool _versionRead = false;
    // The inverse of _world, made when first asked for after _world changed: a body's transform
    // under a parent asks for its parent's once per move, and siblings share it.
    mutable bool _inverseValid = false;
    std::uint64_t _version = 0;
    Vector3 _localPosition{0.0f};
    Quaternion _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 _localScale{1.0f};
    mutable Matrix4 _world{1.0f};
    mutable Quaternion _worldRotation{1.0f, 0.0f, 0.0f, 0.0f}; // kept with _world
    mutable Matrix4 _inverse{1.0f};
};

} // namespace engine
