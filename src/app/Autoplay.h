// The built-in player: waits for the battle, picks and leads targets, picks up collectibles and switches
// bows through the same touches a person makes, and writes one report line per battle.
#pragma once

#include <memory>
#include <string>

namespace engine {
class Engine;
}

struct AutoplayOptions {
    std::string reportPath; // one JSON line per battle; empty for none
    int battles = 1;        // stop after this many battles
    bool play = true;       // false: only report and stop (a person plays)
    // Go on through the result panel and the menu, stopping once `battles` results are saved;
    // otherwise the run ends with the first battle.
    bool chain = false;
};

// How a run went, read by the program once the engine stops.
struct AutoplayOutcome {
    int battlesSaved = 0;
    bool stalled = false;
    std::string reason; // why the player gave up
};

// Adds the player (or only the reporter) to the engine; it acts from the next frame on.
std::shared_ptr<AutoplayOutcome> InstallAutoplay(engine::Engine& engine, const AutoplayOptions& options);
