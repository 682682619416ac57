// The bowkeep program's options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    bool autoplay = false;
    std::string dataDir;
    std::optional<std::uint32_t> seed;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::optional<int> battles;
    std::string screenshot;
    std::string report;
    std::string skill = "expert"; // the built-in player's: novice, average or expert
    // Put a kept copy of the player record back (the key, "PLAYER_SAVE_BACKUP" by default) and stop.
    std::optional<std::string> restoreBackup;
    // Seconds added to the device clock the backend reads (a clock set wrong, for reliability runs).
    double clockOffsetSeconds = 0.0;
    std::string frameStats;
    // Headless: draw every frame offscreen, as a window would (checks that drawing changes nothing).
    bool drawEveryFrame = false;
    // The display's size in pixels (--size WxH): the window's, or the screenshot's when headless.
    int width = 0;
    int height = 0;
    // A game server to play against (http:// or https://), and a transfer code to link this device.
    std::string server;
    std::string link;
    // The built-in player types this transfer code into the settings panel and links.
    std::string typeCode;
    // The desktop ad network's odds (--ads fill=F,loadfail=F,showfail=F), each 0..1.
    double adsFill = 0.9;
    double adsLoadFail = 0.05;
    double adsShowFail = 0.02;
    bool help = false;
};

struct ParseResult {
    std::optional<CommandLine> options; // nothing when the arguments are bad
    std::string error;
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
const char* UsageText();
