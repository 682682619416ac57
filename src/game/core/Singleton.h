// One-of-a-kind components: Singleton<T> finds its instance lazily and again after it was
// destroyed; SelfSingleton<T> stores itself when created and is read without a lookup.
#pragma once

#include "engine/core/Engine.h"
#include "engine/io/Log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace Veltrano {

namespace detail {
// The type's full name as written in the code ("Veltrano::FxManager", "GameManager").
template <typename T> std::string TypeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? demangled.get() : typeid(T).name();
}
} // namespace detail

template <typename T> class Singleton : public engine::Component {
public:
    // The live instance, found in the loaded scenes when the cached one is gone; nullptr (and an
    // error line) when there is none.
    static T* Instance() {
        if (T* live = _instance.get()) return live;
        T* found = engine::FindObjectOfType<T>();
        _instance = found;
        if (!found) engine::Log::Error("Can't find object of type: " + detail::TypeName<T>());
        return found;
    }
    // The live instance or nullptr, without searching or logging.
    static T* InstanceIfAlive() { return _instance.get(); }
    // Forgets the cached instance (test fixtures).
    static void ResetInstance() { _instance.Reset(); }

private:
    static inline engine::Ref<T> _instance;
};

template <typename T> class SelfSingleton : public engine::Component {
public:
    static T* instance() { return _slot.get(); }
    static void ResetInstance() { _slot.Reset(); }

protected:
    SelfSingleton() = default;
    // Derived classes call this from Awake (the slot needs the finished object).
    void RegisterInstance() { _slot = static_cast<T*>(this); }

private:
    static inline engine::Ref<T> _slot;
};

} // namespace Veltrano
