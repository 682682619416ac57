// The moments of the game's flow carried by the game event bus.
#pragma once

#include <cstdint>

enum class GameEventType : std::int32_t {
    OnGameInitialized = 0,
    OnPrepareNewGame = 1,
    OnGamePrepared = 2,
    OnGameWin = 4,
    OnGameFail = 5,
    OnPause = 6,
    OnResume = 7,
    OnGameStart = 9,
    OnGameCancel = 10,
};

const char* ToString(GameEventType type);
