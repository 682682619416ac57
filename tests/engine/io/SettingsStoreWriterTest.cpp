// The store with a writer thread: reads from memory, writes queued in order and made durable off the
// calling thread, completions only from the pump.
#include "engine/io/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "TestSupport/StoreFaults.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using engine::SettingsStore;
using engine::StoredValue;
using engine::StoreResult;
using engine::StoreStatus;
using store_faults::Locker;
using store_faults::ScratchMount;
namespace fs = std::filesystem;

namespace {
class SettingsStoreWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("bk_writer_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "settings.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // What a store without a writer finds in the file.
    static std::string OnDisk(const std::string& path, const std::string& key) {
        SettingsStore plain;
        if (!plain.Open(path)) return "<unreadable>";
        StoredValue v;
        plain.Read(key, v);
        switch (v.type) {
        case StoredValue::Type::Missing:
            return "<missing>";
        case StoredValue::Type::Integer:
            return std::to_string(v.integer);
        default:
            return v.bytes;
        }
    }

    fs::path dir;
    std::string path;
};

// Every completion with the thread it ran on.
struct Answers {
    struct One {
        std::string name;
        StoreResult result;
        std::thread::id thread;
    };
    std::vector<One> got;
    SettingsStore::Completion operator()(std::string name) {
        return [this, name](const StoreResult& r) { got.push_back({name, r, std::this_thread::get_id()}); };
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const One& a : got)
            out.push_back(a.name);
        return out;
    }
};
} // namespace

// While the writer waits for another process's lock, reads already see every queued write; once the
// lock goes, the writes land in the order they were made and each is told so on the calling thread.
TEST_F(SettingsStoreWriterTest, QueuedWritesAreReadAtOnceAndLandInOrder) {
    SettingsStore s;
    s.StartWriter(SettingsStore::Delivery::AsReady);
    ASSERT_TRUE(s.Open(path));
    ASSERT_TRUE(s.SetString("PLAYER_SAVE", "v0"));
    s.Drain();
    Answers answers;
    {
        Locker lock(path, false); // writers wait, readers do not
        ASSERT_TRUE(lock.ok());
        s.SetLockWait(5000, 1);
        EXPECT_TRUE(s.SetString("PLAYER_SAVE", "v1", answers("save v1")));
        EXPECT_TRUE(s.Copy("PLAYER_SAVE", "PLAYER_SAVE_BACKUP", answers("backup")));
        EXPECT_TRUE(s.SetString("PLAYER_SAVE", "v2", answers("save v2")));
        EXPECT_TRUE(s.SetInt("MUSIC", 3, answers("music")));
        EXPECT_TRUE(s.DeleteKey("MUSIC", answers("no music")));
        s.AfterWrites(answers("after"));
        EXPECT_EQ(s.GetString("PLAYER_SAVE"), "v2");
        EXPECT_EQ(s.GetString("PLAYER_SAVE_BACKUP"), "v1");
        EXPECT_FALSE(s.HasKey("MUSIC"));
        EXPECT_TRUE(s.SameValue("PLAYER_SAVE", "PLAYER_SAVE")); // read from memory: no lock needed
        s.Pump();
        EXPECT_TRUE(answers.got.empty()) << "nothing is durable while the lock is held";
        EXPECT_GE(s.Pending(), 6u);
        EXPECT_EQ(OnDisk(path, "PLAYER_SAVE"), "v0");
    }
    s.Drain();
    EXPECT_EQ(answers.Names(),
              (std::vector<std::string>{"save v1", "backup", "save v2", "music", "no music", "after"}));
    for (const auto& a : answers.got) {
        EXPECT_TRUE(a.result) << a.name << ": " << a.result.reason;
        EXPECT_EQ(a.thread, std::this_thread::get_id()) << a.name;
    }
    EXPECT_EQ(s.Pending(), 0u);
    EXPECT_EQ(OnDisk(path, "PLAYER_SAVE"), "v2");
    EXPECT_EQ(OnDisk(path, "PLAYER_SAVE_BACKUP"), "v1");
    EXPECT_EQ(OnDisk(path, "MUSIC"), "<missing>");
}

// A completion never runs by itself, however long ago its write became durable: only the pump runs it.
// Waiting delivery hands back every write queued so far in the same pump.
TEST_F(SettingsStoreWriterTest, CompletionsComeOnlyFromThePump) {
    for (const auto delivery : {SettingsStore::Delivery::AsReady, SettingsStore::Delivery::EndOfFrame}) {
        SettingsStore s;
        s.StartWriter(delivery);
        ASSERT_TRUE(s.Open(path));
        Answers answers;
        for (int i = 0; i < 5; ++i)
            s.SetInt("n", i, answers(std::to_string(i)));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(answers.got.empty());
        if (delivery == SettingsStore::Delivery::EndOfFrame) {
            s.Pump();
            EXPECT_EQ(answers.got.size(), 5u) << "all in the frame that made them";
        } else {
            for (int frame = 0; frame < 10000 && answers.got.size() < 5; ++frame) {
                s.Pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        ASSERT_EQ(answers.Names(), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
        for (const auto& a : answers.got)
            EXPECT_EQ(a.thread, std::this_thread::get_id());
        s.Close();
    }
}

// A write the disk refuses fails the writes queued after it (they were made on top of it), the copy
// goes back to what is on disk, and a write made after the failure was told is tried afresh.
// (SQLite stores NaN as NULL, which the table refuses: a failure that needs no broken disk.)
TEST_F(SettingsStoreWriterTest, AFailureFailsTheWritesQueuedAfterItAndRestoresTheDurableCopy) {
    SettingsStore s;
    s.StartWriter(SettingsStore::Delivery::EndOfFrame);
    ASSERT_TRUE(s.Open(path));
    Answers answers;
    s.SetString("PLAYER_SAVE", "durable", answers("before"));
    s.SetFloat("volume", std::numeric_limits<float>::quiet_NaN(), answers("refused"));
    s.SetString("PLAYER_SAVE", "on top", answers("after 1"));
    s.DeleteKey("MUSIC", answers("after 2"));
    s.AfterWrites(answers("barrier"));
    EXPECT_EQ(s.GetString("PLAYER_SAVE"), "on top");
    s.Pump();
    ASSERT_EQ(answers.got.size(), 5u);
    EXPECT_TRUE(answers.got[0].result);
    const StoreResult refused = answers.got[1].result;
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.reason.empty());
    for (std::size_t i = 2; i < answers.got.size(); ++i) {
        EXPECT_EQ(answers.got[i].result.status, refused.status) << answers.got[i].name;
        EXPECT_EQ(answers.got[i].result.reason, refused.reason) << answers.got[i].name;
    }
    EXPECT_EQ(s.GetString("PLAYER_SAVE"), "durable");
    EXPECT_FALSE(s.HasKey("volume"));
    EXPECT_EQ(s.LastResult().status, refused.status);
    EXPECT_EQ(OnDisk(path, "PLAYER_SAVE"), "durable");

    EXPECT_TRUE(s.SetString("PLAYER_SAVE", "later", answers("later")));
    s.Pump();
    EXPECT_TRUE(answers.got.back().result) << answers.got.back().result.reason;
    EXPECT_TRUE(s.LastResult());
    EXPECT_EQ(OnDisk(path, "PLAYER_SAVE"), "later");
}

// The disk's faults while writes are queued: each fails them all with its own status, nothing of
// them reaches the file, and the store takes writes again once the fault is gone, without a restart.
TEST_F(SettingsStoreWriterTest, QueuedWritesFailTogetherOnEachFaultAndTheStoreRecovers) {
    ScratchMount disk(dir / "disk", "512k");
    const bool mounted = disk.ok();
    const std::string db = mounted ? (dir / "disk" / "settings.db").string() : path;
    struct Fault {
        const char* name;
        bool needsMount;
        StoreStatus status;
        std::function<void(SettingsStore&)> make;
        std::function<void(SettingsStore&)> clear;
    };
    std::unique_ptr<Locker> lock;
    const Fault faults[] = {
        {"locked", false, StoreStatus::Busy,
         [&](SettingsStore&) { lock = std::make_unique<Locker>(db, false); },
         [&](SettingsStore&) { lock.reset(); }},
        {"full", true, StoreStatus::Full, [&](SettingsStore&) { disk.Fill(); },
         [&](SettingsStore&) { disk.Free(); }},
        {"read-only", true, StoreStatus::ReadOnly,
         [&](SettingsStore& s) {
             // A disk with files open for writing cannot be made read-only: opened again after.
             s.Close();
             ASSERT_TRUE(disk.SetReadOnly(true));
             EXPECT_EQ(s.Open(db).status, StoreStatus::ReadOnly);
         },
         [&](SettingsStore&) { ASSERT_TRUE(disk.SetReadOnly(false)); }},
    };
    for (const Fault& f : faults) {
        if (f.needsMount && !mounted) continue; // mounting a small disk needs root
        SCOPED_TRACE(f.name);
        SettingsStore s;
        s.StartWriter(SettingsStore::Delivery::AsReady);
        s.SetLockWait(20, 2);
        ASSERT_TRUE(s.Open(db));
        ASSERT_TRUE(s.SetString("PLAYER_SAVE", "kept"));
        s.Drain();
        f.make(s);
        Answers answers;
        s.SetString("PLAYER_SAVE", std::string(300000, 'x'), answers("big"));
        s.SetInt("MUSIC", 0, answers("small"));
        EXPECT_EQ(s.GetInt("MUSIC", 7), 0);
        s.Drain();
        ASSERT_EQ(answers.got.size(), 2u);
        for (const auto& a : answers.got)
            EXPECT_EQ(a.result.status, f.status) << a.name << ": " << a.result.reason;
        EXPECT_EQ(s.GetString("PLAYER_SAVE"), "kept");
        EXPECT_FALSE(s.HasKey("MUSIC"));
        f.clear(s);
        s.SetString("PLAYER_SAVE", "recovered", answers("recovered"));
        s.Drain();
        EXPECT_TRUE(answers.got.back().result) << answers.got.back().result.reason;
        s.Close();
        EXPECT_EQ(OnDisk(db, "PLAYER_SAVE"), "recovered");
        fs::remove(db);
    }
}

// A file that cannot even be read at Open: reads and writes say why, and once it can be read the
// store loads it in the background and carries on.
TEST_F(SettingsStoreWriterTest, AStoreThatCouldNotBeReadIsLoadedOnceTheLockGoes) {
    {
        SettingsStore plain;
        ASSERT_TRUE(plain.Open(path));
        ASSERT_TRUE(plain.SetString("PLAYER_SAVE", "there"));
    }
    SettingsStore s;
    s.StartWriter(SettingsStore::Delivery::EndOfFrame);
    s.SetLockWait(20, 2);
    auto lock = std::make_unique<Locker>(path, true);
    ASSERT_TRUE(lock->ok());
    EXPECT_EQ(s.Open(path).status, StoreStatus::Busy);
    StoredValue v;
    EXPECT_EQ(s.Read("PLAYER_SAVE", v).status, StoreStatus::Busy);
    Answers answers;
    EXPECT_EQ(s.SetInt("MUSIC", 0, answers("refused")).status, StoreStatus::Busy);
    EXPECT_TRUE(answers.got.empty()) << "told through the pump like every completion";
    s.Pump();
    ASSERT_EQ(answers.got.size(), 1u);
    EXPECT_EQ(answers.got[0].result.status, StoreStatus::Busy);
    EXPECT_FALSE(s.Readable());
    lock.reset();
    s.Readable(); // asks for the file again
    s.Pump();
    EXPECT_TRUE(s.Readable());
    EXPECT_EQ(s.GetString("PLAYER_SAVE"), "there");
    EXPECT_TRUE(s.SetInt("MUSIC", 0, answers("written")));
    s.Pump();
    EXPECT_TRUE(answers.got.back().result);
    EXPECT_FALSE(s.HasKey("nothing"));
}

// Closing (and destroying) a store finishes every queued write first and delivers its completion.
TEST_F(SettingsStoreWriterTest, CloseAndDestructionDrainTheQueue) {
    Answers answers;
    {
        SettingsStore s;
        s.StartWriter(SettingsStore::Delivery::AsReady);
        ASSERT_TRUE(s.Open(path));
        for (int i = 1; i <= 50; ++i)
            s.SetInt("n", i, answers("n"));
        s.Close();
        EXPECT_EQ(answers.got.size(), 50u);
        EXPECT_EQ(OnDisk(path, "n"), "50");
        ASSERT_TRUE(s.Open(path));
        EXPECT_EQ(s.GetInt("n"), 50);
        s.SetString("last", "words", answers("last"));
    }
    EXPECT_EQ(answers.got.size(), 51u);
    EXPECT_TRUE(answers.got.back().result);
    EXPECT_EQ(OnDisk(path, "last"), "words");
}

// A store opened before the writer starts keeps its file: the writer opens it again.
TEST_F(SettingsStoreWriterTest, StartingTheWriterKeepsTheOpenFile) {
    SettingsStore s;
    ASSERT_TRUE(s.Open(path));
    ASSERT_TRUE(s.SetInt("n", 4));
    s.StartWriter(SettingsStore::Delivery::AsReady);
    EXPECT_TRUE(s.HasWriter());
    EXPECT_EQ(s.Path(), path);
    EXPECT_EQ(s.GetInt("n"), 4);
}

// A process killed while writes are queued leaves a readable file holding at least every write it
// was told is durable, and of the rest only whole writes in their order.
TEST_F(SettingsStoreWriterTest, AKillWhileWritesAreQueuedLosesOnlyWhatWasNeverTold) {
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(told[0]);
        SettingsStore s;
        s.StartWriter(SettingsStore::Delivery::AsReady);
        if (!s.Open(path)) ::_exit(2);
        for (int i = 1;; ++i) {
            // The record and its counter move together, one after the other.
            s.SetString("PLAYER_SAVE", "record " + std::to_string(i));
            s.SetInt("n", i, [fd = told[1], i](const StoreResult& r) {
                if (r && ::write(fd, &i, sizeof i) != sizeof i) ::_exit(3);
            });
            s.Pump();
        }
    }
    ::close(told[1]);
    int last = 0;
    while (last < 30 && ::read(told[0], &last, sizeof last) == sizeof last) {
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(told[0]);
    ASSERT_GE(last, 30);

    SettingsStore s;
    ASSERT_TRUE(s.Open(path)) << "readable after the kill";
    EXPECT_TRUE(s.MovedAside().empty());
    const int n = s.GetInt("n");
    EXPECT_GE(n, last) << "every write told durable is there";
    const std::string record = s.GetString("PLAYER_SAVE");
    EXPECT_TRUE(record == "record " + std::to_string(n) || record == "record " + std::to_string(n + 1))
        << record << " with n = " << n;
}

// A run that takes its answers at the end of the frame must play alike with a writer thread and
// without one (the browser has no threads): the same answers at the same pumps, writes made from an
// answer answered at the next pump.
TEST_F(SettingsStoreWriterTest, AnswersComeAtTheSamePumpsWithAndWithoutAWriter) {
    auto run = [&](bool writer, const std::string& file) {
        std::vector<std::string> seen;
        SettingsStore store;
        if (writer) store.StartWriter(SettingsStore::Delivery::EndOfFrame);
        store.SetDelivery(SettingsStore::Delivery::EndOfFrame);
        EXPECT_TRUE(store.Open((dir / file).string()).ok());
        auto note = [&seen](std::string what) {
            return [&seen, what](const StoreResult& r) { seen.push_back(what + (r.ok() ? "" : " failed")); };
        };
        store.SetInt("a", 1, note("a"));
        store.SetString("b", "x", [&](const StoreResult& r) {
            note("b")(r);
            store.SetInt("c", 3, note("c from b"));
        });
        store.AfterWrites(note("after a and b"));
        seen.push_back("-- before the first pump");
        store.Pump();
        seen.push_back("-- first pump");
        store.Pump();
        seen.push_back("-- second pump");
        EXPECT_EQ(store.GetInt("c"), 3);
        return seen;
    };
    const std::vector<std::string> without = run(false, "plain.db");
    const std::vector<std::string> with = run(true, "writer.db");
    const std::vector<std::string> expected = {
        "-- before the first pump", "a", "b", "after a and b", "-- first pump", "c from b", "-- second pump"};
    EXPECT_EQ(without, expected);
    EXPECT_EQ(with, expected);
}

// Closing hands every answer still waiting for the end of the frame to its caller, in both modes.
TEST_F(SettingsStoreWriterTest, CloseDeliversAnswersWaitingForTheEndOfTheFrame) {
    for (const bool writer : {false, true}) {
        SettingsStore store;
        if (writer) store.StartWriter(SettingsStore::Delivery::EndOfFrame);
        store.SetDelivery(SettingsStore::Delivery::EndOfFrame);
        ASSERT_TRUE(store.Open((dir / (writer ? "writer.db" : "plain.db")).string()).ok());
        int answered = 0;
        store.SetInt("a", 1, [&](const StoreResult& r) { answered += r.ok(); });
        store.AfterWrites([&](const StoreResult& r) { answered += r.ok(); });
        store.Close();
        EXPECT_EQ(answered, 2) << (writer ? "with a writer" : "without one");
    }
}
