/*
 * Converts a level to and from JSON and draws random enemy types. FromJson rejects text that is
 * not an object or names an unknown scene, but reads a missing or non-finite slot as empty.
 */
#include "game/battle/Level.h"

#include "engine/io/Log.h"
#include "engine/util/Random.h"

#include <cmath>

using engine::Json;

Json Level::ToJson() const {
    Json waveList = Json::array();
    for (const auto& w : waves)
        waveList.push_back({{"x", engine::json::Float(w.x)}, {"y", engine::json::Float(w.y)}, {"z", engine::json::Float(w.z)}});
    return Json{{"scene", static_cast<int>(scene)}, {"waves", waveList}};
}

std::optional<Level> Level::FromJson(const std::string& text) {
    auto parsed = engine::json::Parse(text);
    if (!parsed || !parsed->is_object()) {
        engine::Log::Error("Level JSON is not readable");
        return std::nullopt;
    }
    Level level;
    const int scene = engine::json::GetInt(*parsed, "scene", 0);
    // Checked before the cast, which would accept any integer; a missing scene has already become
    // 0.
    if (scene < 0 || scene > 2) {
        engine::Log::Error("Level JSON names an unknown scene: " + std::to_string(scene));
        return std::nullopt;
    }
    level.scene = static_cast<BackendCore::GameSceneType>(scene);
    if (const Json* waves = engine::json::GetArray(*parsed, "waves")) {
        for (const Json& w : *waves) {
            auto slot = [&](const char* key) {
                float v = engine::json::GetFloat(w, key, 0.0f);
                // Spawning casts slots to int, which is undefined for NaN or infinity.
                return std::isfinite(v) ? v : 0.0f;
            };
            level.waves.emplace_back(slot("x"), slot("y"), slot("z"));
        }
    }
    return level;
}

BackendCore::UnitType EnemyCollection::RandomUnit() const {
    // The boss stands in, since an empty list has no index to draw.
    if (availableUnits.empty()) {
        engine::Log::Error("No enemy type is available for this level");
        return boss;
    }
    // The upper bound is exclusive, so three types give 0, 1 or 2.
    return availableUnits[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(availableUnits.size())))];
}
