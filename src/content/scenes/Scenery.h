// The look of a battle theme: sky, moon or sun, hills, ground and the castle with its gate.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/render/Color.h"
#include "game/backend/GameDataScriptable.h"

namespace content {

struct ThemePalette {
    engine::Color skyTop, skyHorizon;
    engine::Color groundTop, groundBottom;
    engine::Color stone, stoneDark, stoneLight;
    engine::Color accent; // moon or sun
    engine::Color farHills, nearHills;
    bool night;
};

ThemePalette PaletteFor(BackendCore::GameSceneType theme);

struct CastleParts {
    engine::GameObject* castle = nullptr;
    engine::GameObject* gate = nullptr; // hidden when the castle falls
};

// Sky, celestial body, hills and scenery behind the field.
void BuildBackdrop(BackendCore::GameSceneType theme, engine::Transform* root);
// The ground strip the field stands on (look only).
void BuildGroundLook(BackendCore::GameSceneType theme, engine::Transform* root);
// The castle wall, tower, battlements and the gate in its front face (look and gate animator).
CastleParts BuildCastle(BackendCore::GameSceneType theme, engine::Transform* root);

} // namespace content
