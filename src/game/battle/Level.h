// A generated battle: its scene and its waves of up to three enemy types each.
#pragma once

#include "engine/io/Json.h"
#include "engine/util/Math.h"
#include "game/backend/GameDataScriptable.h"

#include <optional>
#include <string>
#include <vector>

struct Level {
    BackendCore::GameSceneType scene = BackendCore::GameSceneType::Night_01;
    // x, y, z hold UnitType values as floats; 0 is an empty slot.
    std::vector<engine::Vector3> waves;

    engine::Json ToJson() const;
    // Reads {"scene": int, "waves": [{"x":..,"y":..,"z":..}, ...]}; nothing (and a log line) when
    // the text is not such a level. Unknown unit values are kept: spawning reports them.
    static std::optional<Level> FromJson(const std::string& text);
};

// The enemy types a level may use, and the boss of its scene.
struct EnemyCollection {
    std::vector<BackendCore::UnitType> availableUnits;
    BackendCore::UnitType boss = BackendCore::UnitType::SkeletonBoss;

    // A uniform draw; a type listed twice comes twice as often.
    BackendCore::UnitType RandomUnit() const;
};
