/*
 * Checks JSON reading and writing and the log. The JSON tests cover floats that come back
 * unchanged, typed reads that fall back instead of failing, and repeated keys. The log tests cover
 * message formatting, the captured lines that tests search, and a log file that is rotated by
 * size.
 */
#include "engine/io/Json.h"
#include "engine/io/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

TEST(Json, FloatsPrintAsWrittenAndReadBackExactly) {
    // Values such as 0.95f have no exact binary form; widened to a plain double, it would print as
    // 0.949999988..., which json::Float avoids.
    for (float f : {0.95f, 0.1f, 1.0f / 3.0f, 1e-7f, 12345.678f, -2.5f}) {
        Json j = {{"v", json::Float(f)}};
        auto back = json::Parse(json::Dump(j));
        ASSERT_TRUE(back);
        EXPECT_EQ(json::GetFloat(*back, "v"), f);
    }
    EXPECT_EQ(json::Dump(Json{{"v", json::Float(0.95f)}}, false), "{\"v\":0.95}");
}

TEST(Json, ParseFailureAndTypedReadsNeverThrow) {
    std::string err;
    EXPECT_FALSE(json::Parse("{\"a\": ", &err));
    EXPECT_FALSE(err.empty());
    auto j = json::Parse(R"({"i": 5000000000, "f": "x", "s": 3, "b": true, "n": -7.9})");
    ASSERT_TRUE(j);
    // A number too large for an int is held at the largest int, a fraction is cut towards zero,
    // and a value of another type gives the fallback.
    EXPECT_EQ(json::GetInt(*j, "i"), 2147483647);
    EXPECT_EQ(json::GetFloat(*j, "f", 1.5f), 1.5f);
    EXPECT_EQ(json::GetString(*j, "s", "d"), "d");
    EXPECT_TRUE(json::GetBool(*j, "b"));
    EXPECT_EQ(json::GetInt(*j, "n"), -7);
    EXPECT_EQ(json::GetInt(Json::array(), "x", 4), 4);
}

TEST(Log, FormatAndCapture) {
    EXPECT_EQ(Log::Format("{0}   --- {1} -->   (doesnt exist) ", "Walk", "ToAttack"),
              "Walk   --- ToAttack -->   (doesnt exist) ");
    EXPECT_EQ(Log::Format("a {1} {0} {2}", 1, "b"), "a b 1 {2}");
    Log::ClearCaptured();
    Log::Error("boom");
    Log::Info("boom");
    EXPECT_EQ(Log::Count("boom"), 1);
    EXPECT_EQ(Log::Count("boom", LogLevel::Info), 1);
}

TEST(Json, RepeatedKeysAreNamedByTheirPath) {
    std::vector<std::string> repeats;
    auto j = json::Parse(R"({"a": 1, "inv": {"boxes": [1, 2], "x": {"k": 1, "k": 2}, "boxes": []}, "a": 3})",
                         nullptr, &repeats);
    ASSERT_TRUE(j);
    // A repeat is noted when the second key is met, so k inside x comes before boxes, and the
    // outer a comes last.
    EXPECT_EQ(repeats, (std::vector<std::string>{"inv.x.k", "inv.boxes", "a"}));
    EXPECT_EQ((*j)["a"], 3) << "the last value wins";
    std::vector<std::string> none;
    ASSERT_TRUE(json::Parse(R"([{"a": 1}, {"a": 2}])", nullptr, &none));
    EXPECT_TRUE(none.empty()) << "the same key in two objects is no repeat";
}

TEST(Log, FileIsRotatedAndAFailingFileNeverStopsTheGame) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("bk_log_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "bowkeep.log").string();
    // 5001 bytes are over the limit of 4000 set below, so opening the file has to rotate it.
    std::ofstream(path) << std::string(5000, 'o') << "\n"; // a file grown over earlier runs
    Log::SetEcho(false);
    Log::SetRotateBytes(4000);
    ASSERT_TRUE(Log::OpenFile(path));
    EXPECT_TRUE(fs::exists(path + ".1")) << "rotated when opened";
    for (int i = 0; i < 400; ++i)
        Log::Info("line " + std::to_string(i) + std::string(20, '.'));
    // The loop writes over 11,000 characters, so the file rotates again on the way; the 64 bytes
    // leave room for a line that crosses the limit.
    EXPECT_LE(fs::file_size(path), 4000u + 64u);
    EXPECT_LE(fs::file_size(path + ".1"), 4000u + 64u) << "one previous file, itself bounded";
    std::ifstream last(path);
    std::string text((std::istreambuf_iterator<char>(last)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("line 399"), std::string::npos);
    // A file that cannot be written (gone with its folder) drops lines without stopping anything.
    fs::remove_all(dir);
    for (int i = 0; i < 300; ++i)
        Log::Info("after " + std::to_string(i));
    EXPECT_TRUE(Log::Contains("after 299", LogLevel::Info));
    // The log's settings are static and would carry over into later tests.
    Log::CloseFile();
    Log::SetRotateBytes(Log::DefaultRotateBytes);
    Log::SetEcho(true);
    fs::remove_all(dir);
}
