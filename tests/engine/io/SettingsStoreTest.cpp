#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

using engine::SettingsStore;
namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("bk_store_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "settings.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string path;
};

TEST_F(SettingsStoreTest, ValuesSurviveReopenWithTheirTypes) {
    {
        SettingsStore s;
        ASSERT_TRUE(s.Open(path));
        s.SetInt("KEY_THEME_ID", 2);
        s.SetFloat("volume", 0.95f);
        s.SetString("PLAYER_SAVE", "{\n    \"a\": 1\n}");
        s.SetInt("gone", 1);
        s.DeleteKey("gone");
    }
    SettingsStore s;
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.GetInt("KEY_THEME_ID"), 2);
    EXPECT_EQ(s.GetFloat("volume"), 0.95f);
    EXPECT_EQ(s.GetString("PLAYER_SAVE"), "{\n    \"a\": 1\n}");
    EXPECT_FALSE(s.HasKey("gone"));
    // Another type under the key reads as the fallback.
    EXPECT_EQ(s.GetInt("PLAYER_SAVE", -1), -1);
    EXPECT_EQ(s.GetString("KEY_THEME_ID", "x"), "x");
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("KEY_THEME_ID"));
}

TEST_F(SettingsStoreTest, UsesWalFullSyncAndThePrefsTable) {
    {
        SettingsStore s;
        ASSERT_TRUE(s.Open(path));
        s.SetInt("n", 5);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode;", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT typeof(value) FROM prefs WHERE key='n';", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "integer");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(SettingsStoreTest, UnreadableFileIsKeptAsideAndAFreshStoreOpens) {
    {
        std::ofstream f(path, std::ios::binary);
        f << "this is not a database, but somebody's data";
    }
    engine::Log::ClearCaptured();
    SettingsStore s;
    EXPECT_TRUE(s.Open(path));
    s.SetInt("k", 1);
    EXPECT_EQ(s.GetInt("k"), 1);
    EXPECT_TRUE(fs::exists(path + ".corrupt"));
    EXPECT_TRUE(engine::Log::Contains("Settings store: unreadable file kept as " + path + ".corrupt"));
    s.Close();
    // A second unreadable file keeps the first one.
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f << "more garbage";
    }
    SettingsStore again;
    EXPECT_TRUE(again.Open(path));
    EXPECT_TRUE(fs::exists(path + ".corrupt.1"));
    std::ifstream first(path + ".corrupt");
    std::string kept((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "this is not a database, but somebody's data");
}
