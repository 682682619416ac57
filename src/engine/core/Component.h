// A behaviour attached to a GameObject, with the lifecycle hooks the engine calls and per-component
// timed calls and routines.
#pragma once

#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Collider;
class Component;

namespace detail {
// A dense number for each concrete component class, given when its first instance is attached.
int ComponentTypeId(const std::type_info& type);
int ComponentTypeCount();

// Whether components of a concrete class convert to T: learnt once per class from a real instance,
// so lookups by type compare a byte instead of walking the class hierarchy each time.
template <typename T> struct CastTable {
    static inline std::vector<std::int8_t> state; // 0 not known yet, 1 no, 2 yes
};
} // namespace detail

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return _gameObject; }
    // Inline (defined with GameObject): the hooks ask for it all the time.
    inline Transform* transform() const;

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
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}

    // Concrete class number (see detail::ComponentTypeId); -1 until attached.
    int typeId() const { return _typeId; }

  protected:
    // A LateUpdate whose work only shows calls this where nothing is drawn: the engine stops calling
    // it for this component.
    void StopLateUpdates() { _unusedHooks |= kLateUpdate; }
    // The same for an Update that only moves or tints art.
    void StopUpdates() { _unusedHooks |= kUpdate; }
    // False in a run that draws nothing.
    static bool PresentationShown();

  private:
    // The per-frame hooks. Their empty base versions are private so that an override never calls
    // them: reaching one tells the engine the class leaves that hook alone, and the engine stops
    // calling it for this component.
    enum Hook : std::uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
    virtual void Update() { _unusedHooks |= kUpdate; }
    virtual void FixedUpdate() { _unusedHooks |= kFixedUpdate; }
    virtual void LateUpdate() { _unusedHooks |= kLateUpdate; }

    friend class GameObject;
    friend class Engine;
    // The flags first, beside the destroy flags and the object: the hook runners read them all.
    std::uint8_t _unusedHooks = 0;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _onEnableCalled = false; // OnEnable ran without a matching OnDisable
    GameObject* _gameObject = nullptr;
    std::uint64_t _seq = 0; // attach order, for lookups that must answer in scene order
    int _typeId = -1;
};

// The component as a T, or nullptr: the same answer as dynamic_cast.
template <typename T> T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
        return c;
    } else {
        const int id = c->typeId();
        if (id < 0) return dynamic_cast<T*>(c);
        auto& state = detail::CastTable<std::remove_cv_t<T>>::state;
        if (static_cast<std::size_t>(id) >= state.size())
            state.resize(static_cast<std::size_t>(detail::ComponentTypeCount()), 0);
        std::int8_t& known = state[static_cast<std::size_t>(id)];
        if (known == 0) known = dynamic_cast<T*>(c) ? 2 : 1;
        if (known == 1) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c); // a side interface: the table still skips the misses
    }
}

} // namespace engine
