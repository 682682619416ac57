// The built-in player: waits for the battle, picks and leads targets, picks up collectibles and switches
// bows through the same touches a person makes, and writes one report line per battle.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

// How well the built-in player plays: how far its shots stray, how quickly it shoots again, how well
// it leads moving targets, and how readily it reaches for power-ups, the fire bow and pick-ups.
struct AutoplaySkill {
    std::string name = "expert";
    float aimErrorX = 0.12f, aimErrorY = 0.15f; // world units, spread evenly either side
    float shotDelayMin = 0.08f, shotDelayMax = 0.25f;
    float lead = 1.0f;            // share of a target's motion it allows for
    float powerUpCooldown = 4.0f; // seconds between two throws
    int powerUpCrowd = 0;         // extra enemies it wants together before throwing
    float powerUpChance = 1.0f;   // share of good moments it notices
    float fireBowChance = 1.0f;   // share of fitting moments it switches to the fire bow
    float pickUpChance = 1.0f;    // share of dropped collectibles it taps

    // "novice", "average" or "expert"; nullopt for any other name.
    static std::optional<AutoplaySkill> Named(std::string_view name);
};

struct AutoplayOptions {
    std::string reportPath; // one JSON line per battle; empty for none
    int battles = 1;        // stop after this many battles
    bool play = true;       // false: only report and stop (a person plays)
    // Go on through the result panel and the menu, stopping once `battles` results are saved;
    // otherwise the run ends with the first battle (the player still gets to it from the menu).
    bool chain = false;
    // The player may put the game away while it waits for lives (the program moves the backend's
    // clock on meanwhile): headless runs.
    bool canLeave = false;
    AutoplaySkill skill{};
    // A transfer code the player types into the settings panel once it reaches the menu.
    std::string typeCode;
};

// How a run went, read by the program once the engine stops.
struct AutoplayOutcome {
    int battlesSaved = 0;
    int battlesPlayed = 0; // won or lost, saved or not
    bool stalled = false;
    std::string reason; // why the player gave up
    // Seconds the player has asked to be away from the game; the program clears it once done.
    double awaySeconds = 0.0;
    bool reportFailed = false; // the report file asked for could not be written
    bool codeLinked = false;   // the transfer code asked for was linked through the settings panel
};

// Adds the player (or only the reporter) to the engine; it acts from the next frame on.
std::shared_ptr<AutoplayOutcome> InstallAutoplay(engine::Engine& engine, const AutoplayOptions& options);
