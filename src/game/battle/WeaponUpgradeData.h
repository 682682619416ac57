// One visual level of a weapon: the objects that make up its look and the arrow it fires.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

#include <vector>

struct WeaponUpgradeData {
    std::vector<engine::Ref<engine::GameObject>> skinObjects;
    // Template of the BaseProjectile fired at this level.
    const engine::Prefab* projectile = nullptr;

    void Hide();
    void Show();
};
