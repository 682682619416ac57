// The three battle scenes and the start scene.
#pragma once

#include "game/backend/GameDataScriptable.h"

namespace content {

// Geometry of the battlefield shared by scenes, templates and tests.
namespace field {
inline constexpr float GroundY = 0.0f;
inline constexpr float SpawnX = 33.0f;
inline constexpr float HeroX = 1.4f, HeroY = 5.0f;
inline constexpr float ShootTargetX = 2.6f, ShootTargetY = 3.5f;
} // namespace field

void BuildBattleScene(BackendCore::GameSceneType theme);
void BuildStartScene();
void RegisterScenes();

} // namespace content
