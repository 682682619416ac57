// The full-screen panels of the interface; a panel's identifier is its member name.
#pragma once

#include <cstdint>
#include <string>

enum class UiPanelType : std::int32_t {
    Empty = 0,
    Menu = 1,
    InGame = 2,
    LevelWin = 3,
    LevelFail = 4,
    Initializing = 6,
};

std::string ToString(UiPanelType type);
