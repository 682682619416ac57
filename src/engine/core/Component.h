// A behaviour attached to a GameObject, with the lifecycle hooks the engine calls and per-component
// timed calls and routines.
#pragma once

#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <functional>
#include <string>

namespace engine {

class GameObject;
class Transform;
class Collider;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // Timed calls on game time, keyed by name so they can be cancelled by name.
    void Invoke(const std::string& name, float delay, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, float first, float every, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;

    // Routines run until they end, are stopped, or their object is destroyed or deactivated.
    // Starting on an inactive object logs an error and does nothing.
    bool StartCoroutine(const std::string& name, Routine routine);
    void StopCoroutine(const std::string& name);
    void StopAllCoroutines();
    bool IsCoroutineRunning(const std::string& name) const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _onEnableCalled = false; // OnEnable ran without a matching OnDisable
};

} // namespace engine
