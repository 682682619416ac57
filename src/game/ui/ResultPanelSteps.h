// Steps the win and fail panels share: the battle's result, the sounds of the count, the return to the menu.
#pragma once

#include "game/backend/SessionResult.h"
#include "game/fx/SfxType.h"

namespace result_panel {

// The running battle's result (an empty one, and a log line, when there is no battle).
BackendCore::SessionResult GenerateSessionResult();
void StopSfx(SfxType type);
// Shake, pulse: the title has landed.
void TitleImpact();
// Back to the menu behind the fade. No advertisement system exists yet, so the menu comes at once.
void LoadMenu();

} // namespace result_panel
