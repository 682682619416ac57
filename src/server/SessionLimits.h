// What one battle can give: the level's waves bound its kills, the kills bound its coins. A result
// beyond that was not played.
#pragma once

#include "game/backend/GameDataScriptable.h"
#include "game/backend/SessionResult.h"
#include "game/backend/User.h"

#include <string>

namespace server {

struct SessionLimits {
    // The most coins one regular enemy drops, and a boss.
    int coinsPerKill = 10;
    int coinsPerBoss = 120;
    // Battles give no gems today.
    int gemsPerBattle = 0;
    static constexpr int UnitsPerWave = 3;

    // Empty when the result fits the player's next level; otherwise why not.
    std::string Check(const BackendCore::SessionResult& s, const BackendCore::User& user,
                      const BackendCore::GameDataScriptable& config) const;
};

} // namespace server
