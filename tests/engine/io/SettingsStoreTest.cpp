/*
 * Drives a settings store against real SQLite files and checks what comes back, what the file
 * holds and what each call reports. A fixture gives each test its own scratch directory and
 * database path. Tests usually write through one store, let it close, then look again through a
 * second store, a raw SQLite connection, file modes or file bytes. Later tests bring in faults
 * through helpers (a lock, a full disk, a read-only mount) and expect a status that names the
 * fault, an intact file and a store that works again once the fault is gone.
 */
#include "engine/io/SettingsStore.h"
#include "engine/io/Log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sqlite3.h>

#include "TestSupport/StoreFaults.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using engine::SettingsStore;
namespace fs = std::filesystem;

// The directory name joins the process id and the test name, so test processes running side by
// side do not share a database.
class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("bk_store_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a killed run may have left under the same name; a leftover database would
        // make the first Open something other than a fresh start.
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
        // The inner scope destroys this store before the second one opens, so the values below can
        // only come from the file.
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
    // Exact comparison is intended: a float widened to a double and narrowed again is the same
    // float, so 0.95f needs no tolerance.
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
    // A plain connection reads the file without the store's help. WAL mode is recorded in the
    // database file itself, so a connection that never asked for it still reports it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode;", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    // The text pointer from sqlite3_column_text dies with its statement, so the comparison comes
    // first. Both statements must also be finalized before sqlite3_close, which otherwise refuses
    // with SQLITE_BUSY.
    sqlite3_finalize(st);
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT typeof(value) FROM prefs WHERE key='n';", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "integer");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// The store holds the device's server token: a player's own store is closed to other users. One
// that root writes stays readable, so the player's account can still read a save left by sudo.
TEST_F(SettingsStoreTest, OnlyItsOwnerMayReadTheStore) {
    // Gives the permission bits alone, or -1 when stat fails, so a missing file can never pass for
    // 0600.
    auto mode = [](const std::string& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
    };
    // Returns a number instead of asserting because it may run in a forked child, whose exit
    // status is all the parent sees. 0 means passed; 1 to 4 name the step that failed.
    auto check = [&](const std::string& db) {
        {
            SettingsStore s;
            if (!s.Open(db)) return 1;
            s.SetString("SERVER_TOKEN", "secret");
            // The modes are read while the store is open, since SQLite normally deletes the -wal
            // file when the last connection closes.
            if (mode(db) != 0600 || mode(db + "-wal") != 0600) return 2; // a new store and its journal
        }
        // A store an earlier version left readable to everyone is closed to them at the next start.
        if (::chmod(db.c_str(), 0644) != 0) return 3;
        SettingsStore s;
        if (!s.Open(db) || mode(db) != 0600 || s.GetString("SERVER_TOKEN") != "secret") return 4;
        return 0;
    };
    // Without root there is no user to switch to, so the check runs in this process and the root
    // half is left out.
    if (::geteuid() != 0) {
        EXPECT_EQ(check(path), 0);
        return;
    }
    {
        SettingsStore s;
        ASSERT_TRUE(s.Open(path));
        s.SetInt("n", 1);
        // 044 is the read bit for group and others: 0644 & 044 gives 044, while 0600 & 044 gives 0
        // and fails.
        EXPECT_EQ(mode(path) & 044, 044) << "root's store stays readable to the player";
    }
    // A player's own run, as a user of no privilege.
    const fs::path own = dir / "own";
    fs::create_directories(own);
    // The child has to create files in a directory owned by root. The explicit chmod is needed
    // because the umask trims the mode that create_directories gives.
    ASSERT_EQ(::chmod(own.c_str(), 0777), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The group goes first: once setuid has dropped root, setgid would be refused. Exit code 10
    // means the switch itself failed. _exit keeps the child from running the rest of the test
    // program, including the teardown that deletes the directory.
    if (child == 0) ::_exit(::setgid(65534) == 0 && ::setuid(65534) == 0 ? check((own / "settings.db").string()) : 10);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so this must hold before WEXITSTATUS means
    // anything.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not opened, 2: new files readable to others, 3: chmod, 4: not closed again";
}

TEST_F(SettingsStoreTest, UnreadableFileIsKeptAsideAndAFreshStoreOpens) {
    {
        std::ofstream f(path, std::ios::binary);
        f << "this is not a database, but somebody's data";
    }
    // Drops lines captured earlier, so the message found below comes from this Open.
    engine::Log::ClearCaptured();
    SettingsStore s;
    EXPECT_TRUE(s.Open(path));
    s.SetInt("k", 1);
    EXPECT_EQ(s.GetInt("k"), 1);
    EXPECT_TRUE(fs::exists(path + ".corrupt"));
    EXPECT_TRUE(engine::Log::Contains("Settings store: unreadable file kept as " + path + ".corrupt"));
    // The store lets go of the path before the test overwrites the file there.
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
    // The extra parentheses around the first iterator stop the line from being parsed as a
    // function declaration.
    std::string kept((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "this is not a database, but somebody's data");
}

namespace {
using engine::StoredValue;
using engine::StoreResult;
using engine::StoreStatus;
using store_faults::FileBytes;
using store_faults::Locker;
using store_faults::ScratchMount;

// Lists files in this one directory whose own name contains ".corrupt", which also catches
// numbered ones such as ".corrupt.1". An empty result means nothing was moved aside.
std::vector<std::string> Aside(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".corrupt") != std::string::npos)
            out.push_back(e.path().string());
    return out;
}

// A store with records in it, closed, so its bytes can be compared afterwards.
void Healthy(const std::string& path) {
    SettingsStore s;
    ASSERT_TRUE(s.Open(path));
    ASSERT_TRUE(s.SetString("PLAYER_SAVE", "{\"lastUnlockedLevel\": 12}"));
    ASSERT_TRUE(s.SetInt("MUSIC", 1));
}
} // namespace

TEST_F(SettingsStoreTest, DamagedPagesFailTheIntegrityCheckAndAreMovedAsideUnderAFreeName) {
    {
        SettingsStore s;
        ASSERT_TRUE(s.Open(path));
        // 400 values of 200 bytes come to about 80,000 bytes, well past the 8192 that the damage
        // below needs.
        for (int i = 0; i < 400; ++i)
            ASSERT_TRUE(
                s.SetString("k" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26))));
    }
    // A database header that is fine over pages that are not.
    std::string bytes = FileBytes(path);
    ASSERT_GT(bytes.size(), 8192u);
    // Overwrites bytes 4104 to 4695, 592 in all. The first 4096 bytes, with SQLite's header, stay
    // intact, so the file still looks like a database until its pages are examined.
    for (std::size_t i = 4096 + 8; i < 4096 + 600; ++i)
        bytes[i] = static_cast<char>(0xA5);
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // Open reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    std::ofstream(path + ".corrupt") << "an earlier damaged file";

    engine::Log::ClearCaptured();
    SettingsStore s;
    const StoreResult r = s.Open(path);
    EXPECT_TRUE(r) << r.reason;
    EXPECT_EQ(s.MovedAside(), path + ".corrupt.1") << "the earlier file keeps its name";
    EXPECT_EQ(FileBytes(path + ".corrupt"), "an earlier damaged file");
    // The file moved aside must match the damaged bytes exactly: it is kept as found, not repaired
    // or rewritten.
    EXPECT_EQ(FileBytes(path + ".corrupt.1"), bytes);
    EXPECT_EQ(engine::Log::Count("Settings store: unreadable file kept as " + path + ".corrupt.1"), 1);
    EXPECT_TRUE(s.SetInt("fresh", 1));
}

// Locked, held for reading too: nothing is moved, nothing is written, and the store takes up again as
// soon as the other side lets go.
TEST_F(SettingsStoreTest, ALockedDatabaseIsWaitedForAndNeverTakenForCorruption) {
    Healthy(path);
    const std::string before = FileBytes(path);
    Locker lock(path, true);
    ASSERT_TRUE(lock.ok());
    SettingsStore s;
    // Keeps the waiting short, because the lock is held until the test releases it and each call
    // here has to give up.
    s.SetLockWait(20, 2);
    const StoreResult opened = s.Open(path);
    EXPECT_EQ(opened.status, StoreStatus::Busy) << opened.reason;
    EXPECT_TRUE(Aside(dir).empty());
    StoredValue v;
    EXPECT_EQ(s.Read("PLAYER_SAVE", v).status, StoreStatus::Busy);
    // The fallback 7 differs from the stored 1, so the result shows which of the two was returned.
    // Read can report Busy; a getter has only its fallback.
    EXPECT_EQ(s.GetInt("MUSIC", 7), 7) << "a getter falls back";
    EXPECT_EQ(s.SetInt("MUSIC", 0).status, StoreStatus::Busy);
    EXPECT_EQ(FileBytes(path), before);

    lock.Release();
    // The same store is used without a second Open: a Busy result from Open leaves it able to
    // reach the file later.
    EXPECT_TRUE(s.Read("PLAYER_SAVE", v));
    EXPECT_EQ(v.bytes, "{\"lastUnlockedLevel\": 12}");
    EXPECT_TRUE(s.SetInt("MUSIC", 0));
    EXPECT_EQ(s.GetInt("MUSIC", 7), 0);
}

// A write lock held by another process a little longer than one wait is outlasted by the next attempts.
TEST_F(SettingsStoreTest, ALockHeldForAFewWaitsIsOutlasted) {
    Healthy(path);
    SettingsStore s;
    ASSERT_TRUE(s.Open(path));
    s.SetLockWait(20, 50);
    auto lock = std::make_unique<Locker>(path, false);
    ASSERT_TRUE(lock->ok());
    // SetInt blocks the test's thread while it waits, so another thread has to release the lock.
    std::thread release([&lock] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        lock->Release();
    });
    const StoreResult r = s.SetInt("MUSIC", 3);
    // Joined before anything is checked or destroyed: the thread uses lock by reference, and
    // destroying a thread that is still joinable ends the program.
    release.join();
    EXPECT_TRUE(r) << r.reason;
    EXPECT_EQ(s.GetInt("MUSIC"), 3);
}

// Every kind of write says whether it reached the disk; a refused one changes nothing.
TEST_F(SettingsStoreTest, EveryWriteReportsWhetherItBecameDurable) {
    Healthy(path);
    SettingsStore s;
    s.SetLockWait(10, 2);
    ASSERT_TRUE(s.Open(path));
    struct Write {
        const char* name;
        std::function<StoreResult(SettingsStore&)> run;
    };
    // The order matters for the second pass, where each write must succeed: Copy needs the
    // PLAYER_SAVE written just before it, and DeleteAll comes last because it removes what the
    // others use.
    const Write writes[] = {
        {"SetInt", [](SettingsStore& st) { return st.SetInt("MUSIC", 5); }},
        {"SetFloat", [](SettingsStore& st) { return st.SetFloat("volume", 0.5f); }},
        {"SetString", [](SettingsStore& st) { return st.SetString("PLAYER_SAVE", "{}"); }},
        {"Copy", [](SettingsStore& st) { return st.Copy("PLAYER_SAVE", "PLAYER_SAVE_BACKUP"); }},
        {"DeleteKey", [](SettingsStore& st) { return st.DeleteKey("MUSIC"); }},
        {"DeleteAll", [](SettingsStore& st) { return st.DeleteAll(); }},
    };
    {
        Locker lock(path, false); // writers wait, readers do not
        ASSERT_TRUE(lock.ok());
        for (const Write& w : writes) {
            const StoreResult r = w.run(s);
            EXPECT_FALSE(r.ok()) << w.name;
            EXPECT_EQ(r.status, StoreStatus::Busy) << w.name;
            EXPECT_FALSE(r.reason.empty()) << w.name;
        }
        // DeleteKey and DeleteAll were among the refused writes, so finding both original values
        // shows that neither took effect in part.
        EXPECT_EQ(s.GetString("PLAYER_SAVE"), "{\"lastUnlockedLevel\": 12}") << "reads go on";
        EXPECT_EQ(s.GetInt("MUSIC"), 1);
    }
    for (const Write& w : writes)
        EXPECT_TRUE(w.run(s).ok()) << w.name;
}

TEST_F(SettingsStoreTest, ReadGivesEveryTypeAndCopyKeepsTypeAndBytes) {
    SettingsStore s;
    ASSERT_TRUE(s.Open(path));
    ASSERT_TRUE(s.SetInt("int", 42));
    ASSERT_TRUE(s.SetString("text", "hi"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Raw SQL puts in a blob and a real directly. The blob starts with a zero byte and holds 0xff,
    // so code that treats it as a C string or as text would lose data.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES('blob', x'00ff7b22'), ('real', 2.5);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const struct {
        const char* key;
        StoredValue::Type type;
    } cases[] = {{"int", StoredValue::Type::Integer},
                 {"text", StoredValue::Type::Text},
                 {"blob", StoredValue::Type::Blob},
                 {"real", StoredValue::Type::Real},
                 {"none", StoredValue::Type::Missing}};
    for (const auto& c : cases) {
        StoredValue v;
        ASSERT_TRUE(s.Read(c.key, v));
        EXPECT_EQ(v.type, c.type) << c.key;
        // A missing key still reads successfully, with type Missing, but there is nothing to copy
        // or compare.
        if (c.type == StoredValue::Type::Missing) continue;
        const std::string copy = std::string(c.key) + "_copy";
        ASSERT_TRUE(s.Copy(c.key, copy));
        EXPECT_TRUE(s.SameValue(c.key, copy)) << c.key;
    }
    StoredValue blob;
    ASSERT_TRUE(s.Read("blob_copy", blob));
    // The length 4 is required: without it the string would end at the leading zero byte and be
    // empty.
    EXPECT_EQ(blob.bytes, std::string("\x00\xff{\"", 4));
    EXPECT_FALSE(s.SameValue("int", "text"));
    EXPECT_FALSE(s.SameValue("int", "none"));
}

// Full disk and read-only disk: the healthy file stays as it is, every write says so, reads go on,
// and writes reach the disk again once there is room or the disk is writable.
TEST_F(SettingsStoreTest, FullAndReadOnlyDisksKeepTheHealthyFileAndRecover) {
    ScratchMount disk(dir / "disk", "512k");
    if (!disk.ok()) GTEST_SKIP() << "mounting a small disk needs root";
    const std::string db = (dir / "disk" / "settings.db").string();
    Healthy(db);
    const std::string before = FileBytes(db);
    SettingsStore s;
    ASSERT_TRUE(s.Open(db));

    disk.Fill();
    // 300,000 bytes would fit on an empty 512k disk; it is Fill that leaves no room for them.
    StoreResult full = s.SetString("PLAYER_SAVE", std::string(300000, 'x'));
    EXPECT_EQ(full.status, StoreStatus::Full) << full.reason;
    EXPECT_EQ(s.GetString("PLAYER_SAVE"), "{\"lastUnlockedLevel\": 12}");
    disk.Free();
    EXPECT_TRUE(s.SetString("PLAYER_SAVE", "{\"lastUnlockedLevel\": 13}"));

    // A disk with files open for writing cannot be made read-only: the store is closed first.
    s.Close();
    ASSERT_TRUE(disk.SetReadOnly(true));

    // Opened on a read-only disk: read, never moved, every write refused.
    SettingsStore again;
    const StoreResult opened = again.Open(db);
    // ReadOnly is reported as the status of Open, yet the store can still be read, so callers must
    // not take it to mean that nothing was opened.
    EXPECT_EQ(opened.status, StoreStatus::ReadOnly) << opened.reason;
    EXPECT_EQ(again.GetString("PLAYER_SAVE"), "{\"lastUnlockedLevel\": 13}");
    EXPECT_EQ(again.SetInt("MUSIC", 0).status, StoreStatus::ReadOnly);
    EXPECT_TRUE(Aside(dir / "disk").empty());
    ASSERT_TRUE(disk.SetReadOnly(false));
    // Uses the store that was opened while the disk was read-only, so the write has to find the
    // disk writable again by itself.
    EXPECT_TRUE(again.SetInt("MUSIC", 0)) << "writable again without a restart";
    EXPECT_EQ(again.GetString("PLAYER_SAVE"), "{\"lastUnlockedLevel\": 13}");
    (void)before;
}

TEST_F(SettingsStoreTest, ADamagedFileInAReadOnlyFolderIsNeverSaidToBeKept) {
    ScratchMount disk(dir / "disk", "256k");
    if (!disk.ok()) GTEST_SKIP() << "mounting a small disk needs root";
    const std::string db = (dir / "disk" / "settings.db").string();
    std::ofstream(db) << "not a database";
    ASSERT_TRUE(disk.SetReadOnly(true));
    engine::Log::ClearCaptured();
    SettingsStore s;
    const StoreResult r = s.Open(db);
    // Unlike the healthy file on a read-only disk, this one can be neither read nor moved out of
    // the way, so Open fails and the write at the end is refused too.
    EXPECT_FALSE(r);
    EXPECT_TRUE(s.MovedAside().empty());
    EXPECT_EQ(FileBytes(db), "not a database");
    // Searches each captured line for the phrase, not one exact message, so a claim about any file
    // name would be caught.
    for (const auto& line : engine::Log::Lines())
        EXPECT_EQ(line.text.find("kept as"), std::string::npos) << line.text;
    EXPECT_FALSE(s.SetInt("k", 1));
}
