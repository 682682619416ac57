// Steps the win and fail panels share: the battle's result, the sounds of the count, the return to the menu.
#pragma once

#include "game/backend/Responses.h"
#include "game/backend/SessionResult.h"

#include "game/fx/SfxType.h"
#include <functional>

namespace result_panel {

// The running battle's result (an empty one, and a log line, when there is no battle).
BackendCore::SessionResult GenerateSessionResult();
void StopSfx(SfxType type);
// Shake, pulse: the title has landed.
void TitleImpact();
// Back to the menu behind the fade, through an interstitial once the player is past the ad-free levels.
void LoadMenu();
// Sends the battle's result, or, when an earlier attempt could not be stored, that kept result again
// (never the same battle twice). The callback gets the answer.
void SaveResult(const BackendCore::SessionResult& result,
                std::function<void(const BackendCore::SessionResultResponse&)> callback);
// A result the store could not take: lifts the fade and tells the player, who can tap again. True then.
bool ShowSaveFailure(const BackendCore::SessionResultResponse& response);
// The toast of a result that could not be stored.
inline constexpr const char* SaveFailedText = "Not saved. Tap to try again";

} // namespace result_panel
