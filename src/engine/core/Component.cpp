/*
 * Links a component to its game object and to the current engine. Tag queries go to the object,
 * while timed calls and coroutines go to the engine's scheduler with the component itself as the
 * key, so equal names on two components stay apart. SetEnabled keeps OnEnable and OnDisable
 * strictly paired through _onEnableCalled. The type registry gives each component type a small
 * number on first request.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"

#include <typeindex>
#include <unordered_map>

namespace engine {

bool Component::PresentationShown() {
    const Engine* e = Engine::TryCurrent();
    return !e || e->presentationShown();
}

namespace detail {
namespace {
std::unordered_map<std::type_index, int>& TypeIds() {
    static std::unordered_map<std::type_index, int> ids;
    return ids;
}
} // namespace

int ComponentTypeId(const std::type_info& type) {
    auto& ids = TypeIds();
    // The size is read before the insertion, so it is the next free id: the third new type gets 2.
    // A known type keeps its old id, which leaves the ids dense from 0 to the count minus 1.
    const auto [it, added] = ids.try_emplace(std::type_index(type), static_cast<int>(ids.size()));
    return it->second;
}

int ComponentTypeCount() { return static_cast<int>(TypeIds().size()); }
} // namespace detail

const std::string& Component::tag() const { return _gameObject->tag(); }
bool Component::CompareTag(std::string_view tag) const { return _gameObject->CompareTag(tag); }

bool Component::isActiveAndEnabled() const {
    return _enabled && _gameObject && _gameObject->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Runs ahead of the early return below, so the engine hears of it even before the component
    // has awoken or while its object is inactive.
    if (enabled && _gameObject) _gameObject->_engine->MayStart(this);
    if (!_awoken || !_gameObject->activeInHierarchy() || IsDestroying()) return;
    if (enabled && !_onEnableCalled) {
        // Set before the callback, so an OnEnable that disables its own component still gets the
        // matching OnDisable.
        _onEnableCalled = true;
        OnEnable();
    } else if (!enabled && _onEnableCalled) {
        _onEnableCalled = false;
        OnDisable();
    }
}

void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
    Engine::Current().scheduler().Invoke(this, name, delay, std::move(fn));
}

void Component::InvokeRepeating(const std::string& name, float first, float every, std::function<void()> fn) {
    Engine::Current().scheduler().InvokeRepeating(this, name, first, every, std::move(fn));
}

void Component::CancelInvoke(const std::string& name) {
    Engine::Current().scheduler().CancelInvoke(this, name);
}
void Component::CancelInvoke() { Engine::Current().scheduler().CancelAllInvokes(this); }
bool Component::IsInvoking(const std::string& name) const {
    return Engine::Current().scheduler().IsInvoking(this, name);
}
bool Component::IsInvoking() const { return Engine::Current().scheduler().IsInvokingAny(this); }

bool Component::StartCoroutine(const std::string& name, Routine routine) {
    // Only the object's active state and the lifetimes count here; a disabled component on an
    // active object can still start a coroutine.
    if (!_gameObject->activeInHierarchy() || !IsAlive() || _gameObject->IsDestroying()) {
        Log::Error("Coroutine '" + name + "' couldn't be started because the game object '" +
                   _gameObject->name() + "' is inactive!");
        return false;
    }
    return Engine::Current().scheduler().StartRoutine(this, name, std::move(routine));
}

void Component::StopCoroutine(const std::string& name) {
    Engine::Current().scheduler().StopRoutine(this, name);
}
void Component::StopAllCoroutines() { Engine::Current().scheduler().StopAllRoutines(this); }
bool Component::IsCoroutineRunning(const std::string& name) const {
    return Engine::Current().scheduler().IsRunning(this, name);
}

} // namespace engine
