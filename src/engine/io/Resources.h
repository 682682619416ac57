// Finds the asset folder (build tree or installed tree) and loads text assets by resource path.
#pragma once

#include <optional>
#include <string>

namespace engine {

class Resources {
public:
    // Uses this folder for assets from now on (the command line or a test may set it).
    static void SetRoot(const std::string& folder);
    // The asset folder: the one set, else $BOWKEEP_ASSETS, else beside the program
    // (<exe>/assets or <exe>/../share/bowkeep/assets), else the source tree's assets.
    static std::string Root();
    // Remembers the program's path so the installed layout can be found.
    static void SetProgramPath(const std::string& argv0);

    // Full path of an asset: "Scriptables/GameDataConfig" finds ".../Scriptables/GameDataConfig.json".
    static std::optional<std::string> Find(const std::string& resourcePath, const std::string& extension = ".json");
    // Reads a text asset; logs an error and returns nothing when it is missing.
    static std::optional<std::string> LoadText(const std::string& resourcePath, const std::string& extension = ".json");
    static std::optional<std::string> ReadFile(const std::string& path);
};

} // namespace engine
