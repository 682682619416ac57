// The built-in player: waits for the battle, picks and leads targets, picks up collectibles and switches
// bows through the same touches a person makes, and writes one report line per battle.
#pragma once

#include <string>

namespace engine {
class Engine;
}

struct AutoplayOptions {
    std::string reportPath; // one JSON line per battle; empty for none
    int battles = 1;        // stop after this many battles have ended
    bool play = true;       // false: only report and stop (a person plays)
};

// Adds the player (or only the reporter) to the engine; it acts from the next frame on.
void InstallAutoplay(engine::Engine& engine, const AutoplayOptions& options);
