/*
 * Turns a panel value into its member name, and a number that no member has, such as 5, into its
 * digits.
 */
#include "game/ui/UiPanelType.h"

std::string ToString(UiPanelType type) {
    switch (type) {
    case UiPanelType::Empty: return "Empty";
    case UiPanelType::Menu: return "Menu";
    case UiPanelType::InGame: return "InGame";
    case UiPanelType::LevelWin: return "LevelWin";
    case UiPanelType::LevelFail: return "LevelFail";
    case UiPanelType::Initializing: return "Initializing";
    }
    return std::to_string(static_cast<int>(type));
}
