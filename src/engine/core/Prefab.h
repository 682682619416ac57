// Templates: named builder functions that create a fresh object tree, with an optional data record
// that can be read without building the object.
#pragma once

#include "engine/core/GameObject.h"

#include <any>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct Prefab {
    std::string name;
    // Builds the root (unparented, at the origin) and its children.
    std::function<GameObject*()> build;
    std::any data = {};

    template <typename D> const D* Data() const { return std::any_cast<D>(&data); }
    explicit operator bool() const { return static_cast<bool>(build); }
};

class Prefabs {
public:
    static void Register(Prefab prefab);
    // nullptr when no template has that name.
    static const Prefab* Find(const std::string& name);
    static void Remove(const std::string& name);
    static void Clear();
};

// Builds the template and places it. Awake runs for the whole tree once it is placed.
GameObject* Instantiate(const Prefab& prefab, Vector3 position = Vector3(0.0f),
                        Quaternion rotation = Quaternion(1, 0, 0, 0), Transform* parent = nullptr);

} // namespace engine
