// What other processes and hands can do to the data folder: a second game, files that are not files,
// files too big to read, and the save deleted or replaced while the game runs.
#include "engine/io/DataFile.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/FolderLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::DataFile;
using engine::Log;
using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {
// Gives each test an empty folder of its own, named after the process and the test so that runs
// side by side do not share one.
class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("bk_folder_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are used again, so a run that broke off may have left a folder of the same
        // name.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Captured lines are shared by all tests in the process, and some checks want none at all.
        Log::ClearCaptured();
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string At(const char* name) const { return (dir / name).string(); }
    // Looks for a part of a line, so the tests depend on the telling words and not on the whole
    // message.
    bool Logged(const std::string& part) const {
        for (const auto& line : Log::Lines())
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }
    fs::path dir;
};
} // namespace

TEST_F(DataFolderTest, OneProcessHoldsTheFolderUntilItLetsGo) {
    using engine::platform::FolderLock;
    FolderLock first;
    ASSERT_EQ(first.Acquire(dir.string()), FolderLock::State::Held);
    // flock locks belong to an open file, so a second lock in this process stands for a second game.
    FolderLock second;
    // Taken means that someone else holds the lock; Failed, further down, means that it could not
    // be tried at all.
    EXPECT_EQ(second.Acquire(dir.string()), FolderLock::State::Taken);
    first.Release();
    EXPECT_EQ(second.Acquire(dir.string()), FolderLock::State::Held);
    // A folder that is not there cannot be locked, and says why.
    FolderLock nowhere;
    EXPECT_EQ(nowhere.Acquire((dir / "missing").string()), FolderLock::State::Failed);
    EXPECT_NE(nowhere.Error().find("bowkeep.lock"), std::string::npos);
}

TEST_F(DataFolderTest, ReadsOnlyRegularFilesOfBoundedSize) {
    // Opening a pipe to read normally blocks until someone opens it to write, so a careless read
    // would hang the test here.
    ASSERT_EQ(::mkfifo(At("pipe").c_str(), 0644), 0);
    fs::create_directories(At("folder"));
    { std::ofstream(At("big")) << std::string(200, 'x'); }
    { std::ofstream(At("small")) << "{}"; }
    // The target is relative and names the link itself, so following it never ends and the system
    // gives up with an error.
    fs::create_symlink("loop", At("loop"));
    struct Case {
        const char* name;
        std::optional<std::string> read;
        // Null means that the read must log nothing: a missing file is an ordinary answer, not a
        // problem to report.
        const char* logged;
    };
    const Case cases[] = {
        {"pipe", std::nullopt, "not a regular file"}, // must not wait for a writer
        {"folder", std::nullopt, "not a regular file"},
        {"big", std::nullopt, "more than the 100"},
        {"small", "{}", nullptr},
        {"missing", std::nullopt, nullptr},
        {"loop", std::nullopt, "cannot be read"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a line from an earlier one cannot satisfy this one.
        Log::ClearCaptured();
        // The limit is 100 bytes: the 200 bytes of "big" are refused as a whole, not cut short.
        EXPECT_EQ(DataFile::Read(At(c.name), 100), c.read) << c.name;
        if (c.logged)
            EXPECT_TRUE(Logged(c.logged)) << c.name;
        else
            EXPECT_TRUE(Log::Lines().empty()) << c.name;
    }
    // A device never counts as a file, whatever its size says.
    EXPECT_EQ(DataFile::Read("/dev/zero", 100), std::nullopt);
}

TEST_F(DataFolderTest, StoreMovesAPipeOrFolderAsideInsteadOfWaiting) {
    // Two cases block the save itself and the third blocks the "-wal" journal beside it, which is
    // moved aside under its own name.
    for (const char* what : {"pipe", "folder", "journal pipe"}) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string db = At("settings.db");
        if (std::string(what) == "folder")
            fs::create_directories(db);
        else
            ASSERT_EQ(::mkfifo((std::string(what) == "pipe" ? db : db + "-wal").c_str(), 0644), 0);
        SettingsStore s;
        ASSERT_TRUE(s.Open(db)) << what;
        EXPECT_TRUE(s.SetInt("n", 1)) << what;
        // A regular file now stands where the obstacle was, and the obstacle still exists under
        // its new name, so it was moved and not deleted.
        EXPECT_EQ(DataFile::KindOf(db), DataFile::Kind::Regular) << what;
        const std::string aside =
            std::string(what) == "journal pipe" ? db + "-wal.not-a-file" : db + ".not-a-file";
        EXPECT_NE(DataFile::KindOf(aside), DataFile::Kind::Missing) << what;
    }
}

TEST_F(DataFolderTest, SaveDeletedReplacedOrFolderRemovedIsWrittenAgain) {
    struct Case {
        const char* name;
        // Runs while the store is open and has already written, as another process might do it.
        std::function<void(const fs::path& dir)> harm;
        const char* logged;
    };
    const Case cases[] = {
        {"deleted", [](const fs::path& d) { fs::remove(d / "settings.db"); }, "was deleted while in use"},
        {"folder removed", [](const fs::path& d) { fs::remove_all(d); }, "and its folder were removed"},
        {"replaced",
         [](const fs::path& d) {
             // A rename over the save swaps the file in one step; the open store still holds the
             // old one, which no longer has a name.
             std::ofstream(d / "other") << "not mine";
             fs::rename(d / "other", d / "settings.db");
         },
         "was replaced"},
    };
    // Everything runs once with direct writes and once with a writer thread, where a result is
    // only certain after Drain.
    for (const bool writer : {false, true}) {
        for (const Case& c : cases) {
            fs::remove_all(dir);
            fs::create_directories(dir);
            Log::ClearCaptured();
            const std::string db = At("settings.db");
            {
                SettingsStore s;
                if (writer) s.StartWriter(SettingsStore::Delivery::EndOfFrame);
                ASSERT_TRUE(s.Open(db));
                s.SetInt("level", 3);
                s.SetString("PLAYER_SAVE", "{}");
                // Puts the first values on disk before the harm is done, so the case starts from a
                // complete save.
                s.Drain();
                c.harm(dir);
                // Neither value written from here on is PLAYER_SAVE. That it is found again below
                // shows that the whole record was written anew, not just the latest changes.
                EXPECT_TRUE(s.SetInt("level", 4)) << c.name;
                s.SetInt("coins", 9);
                EXPECT_TRUE(s.Drain()) << c.name;
            }
            EXPECT_TRUE(Logged(c.logged)) << c.name;
            // The first store was closed at the end of its block, so this one can only know what
            // is on disk.
            SettingsStore again;
            ASSERT_TRUE(again.Open(db)) << c.name;
            EXPECT_EQ(again.GetInt("level"), 4) << c.name << (writer ? " with a writer" : "");
            EXPECT_EQ(again.GetInt("coins"), 9) << c.name;
            EXPECT_EQ(again.GetString("PLAYER_SAVE"), "{}") << c.name;
        }
    }
    // What was put in the save's place is kept.
    std::ifstream kept(At("settings.db.replaced"));
    // The folder is emptied before each case, so this file comes from the last one; "replaced" has
    // to stay at the end of the list.
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "not mine");
}

// A folder and save left by another user (root, after a run with sudo) are read, not refused: the
// game starts from the record and reports every write as read-only until the folder is handed over.
TEST_F(DataFolderTest, ASaveOfAnotherUserIsReadAndWritesSayReadOnly) {
    // Only root can take on another user's id.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const std::string db = At("settings.db");
    {
        // Closed again before the fork, so the child does not inherit an open store.
        SettingsStore s;
        ASSERT_TRUE(s.Open(db));
        ASSERT_TRUE(s.SetInt("n", 5));
    }
    // The change of user cannot be undone, so it happens in a child and the test process stays
    // root.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Stays 10 if the change of user fails, so that is not mistaken for one of the store's own
        // failures.
        int code = 10;
        // The group goes first: once the user id is given up, the process may no longer change its
        // group.
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
            SettingsStore s;
            const engine::StoreResult opened = s.Open(db);
            // The first check that fails sets the code. The child then leaves with _exit, which
            // skips TearDown, so the folder is still there for the parent.
            code = opened.status != engine::StoreStatus::ReadOnly             ? 1
                   : s.GetInt("n") != 5                                       ? 2
                   : s.SetInt("n", 6).status != engine::StoreStatus::ReadOnly ? 3
                                                                              : 0;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code to read, so that is ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not opened read-only, 2: not read, 3: a write not refused";
    SettingsStore s;
    ASSERT_TRUE(s.Open(db));
    // Still 5: the refused write of 6 left nothing behind.
    EXPECT_EQ(s.GetInt("n"), 5);
}
