/*
 * Works out where the game's assets lie and reads them as raw bytes. LoadText chains the rest:
 * Find asks Root for the folder and picks a regular file in it, and ReadFile takes in its
 * contents. The folder is worked out afresh on each lookup from process-wide strings that have no
 * lock, so set them before other threads load anything.
 */
#include "engine/io/Resources.h"

#include "engine/io/Log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef BOWKEEP_SOURCE_ASSETS
#define BOWKEEP_SOURCE_ASSETS ""
#endif

namespace fs = std::filesystem;

namespace engine {

namespace {
std::string g_root;
std::string g_program;

bool IsAssetDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p / "Scriptables", ec) || fs::is_regular_file(p / "ASSETS", ec);
}
} // namespace

void Resources::SetRoot(const std::string& folder) { g_root = folder; }

void Resources::SetProgramPath(const std::string& argv0) { g_program = argv0; }

std::string Resources::Root() {
    if (!g_root.empty()) return g_root;
    if (const char* env = std::getenv("BOWKEEP_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && !g_program.empty()) exe = fs::absolute(g_program, ec);
    if (!exe.empty()) {
        const fs::path dir = exe.parent_path();
        // For /opt/bk/bin/game this tries /opt/bk/bin/assets, then
        // /opt/bk/bin/../share/bowkeep/assets, which comes back as /opt/bk/share/bowkeep/assets.
        for (const fs::path& candidate : {dir / "assets", dir / ".." / "share" / "bowkeep" / "assets"})
            if (IsAssetDir(candidate)) return candidate.lexically_normal().string();
    }
    return BOWKEEP_SOURCE_ASSETS;
}

std::optional<std::string> Resources::Find(const std::string& resourcePath, const std::string& extension) {
    // Resource paths are relative and stay inside the asset folder.
    const fs::path rel = fs::path(resourcePath).lexically_normal();
    // Normalising folds the inner steps first: a/../b becomes b and passes, while a/../../b
    // becomes ../b and is refused.
    if (resourcePath.empty() || rel.is_absolute() || (!rel.empty() && *rel.begin() == "..")) return std::nullopt;
    const fs::path root = Root();
    std::error_code ec;
    // The name with the extension wins: "x.json" is tried as x.json.json, then as given.
    for (const fs::path& p : {root / (resourcePath + extension), root / resourcePath})
        if (fs::is_regular_file(p, ec)) return p.string();
    return std::nullopt;
}

std::optional<std::string> Resources::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file puts nothing into the stream and gives an empty string, not nullopt.
    ss << in.rdbuf();
    return ss.str();
}

std::optional<std::string> Resources::LoadText(const std::string& resourcePath, const std::string& extension) {
    auto path = Find(resourcePath, extension);
    if (!path) {
        Log::Error("Resource not found: " + resourcePath);
        return std::nullopt;
    }
    auto text = ReadFile(*path);
    if (!text) Log::Error("Resource not readable: " + *path);
    return text;
}

} // namespace engine
