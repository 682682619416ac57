/*
 * Checks that a resource path without extension is resolved to a file below the root folder, and
 * that paths leading out of it are refused.
 */
#include "engine/io/Log.h"
#include "engine/io/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using engine::Resources;
namespace fs = std::filesystem;

TEST(Resources, FindsAssetsByResourcePathAndStaysInsideTheFolder) {
    const fs::path root = fs::temp_directory_path() / ("bk_assets_" + std::to_string(::getpid()));
    fs::create_directories(root / "Scriptables");
    std::ofstream(root / "Scriptables" / "GameDataConfig.json") << "{}";
    // This file does exist, so the refusal of ../outside below comes from the folder check and not
    // from a missing file.
    std::ofstream(root.parent_path() / "outside.json") << "{}";
    Resources::SetRoot(root.string());
    EXPECT_EQ(Resources::Find("Scriptables/GameDataConfig"), (root / "Scriptables" / "GameDataConfig.json").string());
    EXPECT_EQ(*Resources::LoadText("Scriptables/GameDataConfig"), "{}");
    for (const char* hostile : {"../outside", "/etc/passwd", "", "Scriptables/../../outside"})
        EXPECT_FALSE(Resources::Find(hostile)) << hostile;
    engine::Log::ClearCaptured();
    EXPECT_FALSE(Resources::LoadText("Scriptables/Missing"));
    EXPECT_TRUE(engine::Log::Contains("Resource not found: Scriptables/Missing"));
    Resources::SetRoot("");
    fs::remove_all(root);
}
