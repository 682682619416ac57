/*
 * Keeps templates in a registry by name and builds object trees from them. Instantiate takes the
 * template itself, so it also works for one that was never registered.
 */
#include "engine/core/Prefab.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<const Prefab>, std::less<>>& Registry() {
    // Created on first use, so registering during static initialisation works.
    static std::map<std::string, std::shared_ptr<const Prefab>, std::less<>> registry;
    return registry;
}
} // namespace

void Prefabs::Register(Prefab prefab) {
    // Copied first, because the move below empties the prefab.
    std::string key = prefab.name;
    // Registering a name again replaces the template, and pointers Find returned for the old one
    // may dangle.
    Registry()[key] = std::make_shared<const Prefab>(std::move(prefab));
}

const Prefab* Prefabs::Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second.get();
}

void Prefabs::Remove(const std::string& name) { Registry().erase(name); }
void Prefabs::Clear() { Registry().clear(); }

GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!prefab.build) {
        Log::Error("Instantiate: template has no builder: " + prefab.name);
        return nullptr;
    }
    // Opened before build() so that waking waits until the batch closes on return, with the root
    // already placed.
    Engine::Batch batch(Engine::Current());
    GameObject* root = prefab.build();
    if (!root) return nullptr;
    // The old world pose need not be kept, since the next call sets position and rotation in world
    // space.
    if (parent) root->transform()->SetParent(parent, false);
    root->transform()->SetPositionAndRotation(position, rotation);
    return root;
}

} // namespace engine
