// A named node of the scene: transform, tag, layer, active flag and the components it owns.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Declared only, because Engine.h includes this header.
class Engine;

class GameObject : public Object {
  public:
    // Creates an object in the running engine's current scene.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // The first active object with this name, or nullptr.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);

    ~GameObject() override;

    Transform* transform() { return &_transform; }
    const Transform* transform() const { return &_transform; }

    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    // Exact, case-sensitive match; an object whose tag was never set matches "Untagged".
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    // The object's own switch. It can be true while activeInHierarchy() is false, when an ancestor
    // is off.
    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool persistent() const;
    int sceneHandle() const { return _scene; }

    // Components are created by their default constructor; set fields before or in Awake.
    template <typename T, typename... Args> T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        // The class's number is learnt at its first instance, as ever, and then kept here: looking
        // it up hashed the class's name for every component made.
        static const int typeId = detail::ComponentTypeId(typeid(T));
        Attach(std::move(owned), typeId);
        return raw;
    }
    template <typename T> T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroying()) return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroying()) out.push_back(t);
        return out;
    }
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : _transform.children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (const auto& c : _components)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroying()) out.push_back(t);
        for (Transform* child : _transform.children())
            child->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T> T* GetComponentInParent() const {
        for (const Transform* t = &_transform; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend struct UINode;
    GameObject(Engine* engine, std::string name);

    void Attach(std::unique_ptr<Component> component, int typeId);
    void OnParentChanged();
    void RefreshActive();

    // First, beside the destroy flags: every hook call of every frame reads them.
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _persistent = false;
    Engine* _engine;
    Transform _transform{this};
    std::vector<std::unique_ptr<Component>> _components;
    std::string _tag = "Untagged";
    int _layer = 0;
    int _scene = 0;
    std::uint64_t _seq = 0; // creation order: the order of the engine's object list
    // The interface parts found on this object (see UINode), kept until a component comes or is
    // destroyed: every hit test and every drawn frame of a panel asks for them at each node.
    mutable std::array<Component*, 6> _uiParts{};
    mutable bool _uiPartsKnown = false;
};

inline Transform* Component::transform() const { return _gameObject->transform(); }
template <typename T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}

} // namespace engine
