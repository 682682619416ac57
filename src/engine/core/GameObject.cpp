/*
 * Keeps a node's effective active state in step with its own flag and its ancestors, and takes
 * ownership of added components. SetActive and a change of parent both end in RefreshActive, which
 * reports the change to the engine for the node's components and then descends to the children.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"

namespace engine {

GameObject::GameObject(Engine* engine, std::string name) : _engine(engine) {
    _name = std::move(name);
    _isGameObject = true;
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Engine::Current().CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view name) { return Engine::Current().FindObjectNamed(name); }
GameObject* GameObject::FindWithTag(std::string_view tag) { return Engine::Current().FindObjectWithTag(tag); }

// Only the root's flag counts; a flag set on a child has no effect.
bool GameObject::persistent() const {
    const Transform* t = &_transform;
    while (t->parent())
        t = t->parent();
    return t->gameObject()->_persistent;
}

void GameObject::Attach(std::unique_ptr<Component> component, int typeId) {
    Component* c = component.get();
    // Owner and type are set before Register, so the engine receives a component that knows both.
    c->_gameObject = this;
    c->_typeId = typeId;
    if (c->name().empty()) c->SetName(_name);
    _components.push_back(std::move(component));
    _uiPartsKnown = false;
    _engine->Register(c);
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActive();
}

void GameObject::OnParentChanged() { RefreshActive(); }

void GameObject::RefreshActive() {
    const Transform* parent = _transform.parent();
    const bool now = _activeSelf && (!parent || parent->gameObject()->_activeInHierarchy);
    // Children depend only on this value and their own flags, so an unchanged result ends the
    // walk.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    // Index loop: a hook may add components to this object.
    for (std::size_t i = 0; i < _components.size(); ++i)
        _engine->ActivationChanged(_components[i].get(), now);
    // Copied because a hook may reparent objects and change the child list during the loop.
    const std::vector<Transform*> children = _transform.children();
    for (Transform* child : children)
        child->gameObject()->RefreshActive();
}

} // namespace engine
