// What the built-in player does in the menu before it plays: opens chests, shops and watches
// videos for gems, all through the menu's tabs and buttons.
//
// The shopping policy, in order of preference each time the menu shows:
// 1. Chests: open every unlocked chest; when no chest is counting down, start the first locked one.
//    Gems never go on chests: they are kept for lives and gem heroes.
// 2. The upgrade with the largest gain per coin: bow upgrades by the gain in the bows' combined
//    damage per second relative to it, the castle by the gain in hit points relative to them, at
//    half weight (a strong bow ends waves before they reach the gate). Bought as soon as affordable.
// 3. A power-up piece when none is left of an owned power-up.
// 4. A hero that hits harder than every owned one, when its coin price leaves the next upgrade
//    affordable, or its gem price leaves a lives refill; the hardest-hitting owned hero is used.
// 5. A rewarded video for gems whenever the menu offers one.
#pragma once

#include "app/AutoplayMenu.h"

#include <functional>
#include <memory>
#include <string>

namespace autoplay {

std::unique_ptr<ScreenHandler> MakeMenuErrands();

// Against a game server: once in the menu, types a transfer code into the settings panel's field
// (as a person would, lower case with a dash), presses LINK, confirms, and waits until the server's
// record is the game's. A link that does not happen ends the run.
std::unique_ptr<ScreenHandler> MakeLinkErrand(std::string code, std::function<void()> linked);

} // namespace autoplay
