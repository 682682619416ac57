// Durable key-value settings over SQLite: one table prefs(key, value) using SQLite's own types.
//
// Failures are told apart: only a file that is not a database (or fails its integrity check) is moved
// aside; a locked, read-only, full or failing store leaves the file untouched, reports what happened on
// every call and is opened again on the next call, so the game picks up where it left off once the
// cause goes away.
//
// A store runs its calls on the calling thread until StartWriter(); then it works from a copy of the
// table in memory, so the calling thread never waits on the disk, and one writer thread makes each
// write durable (the two modes are the two backends of StoreBackend.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class StoreStatus {
    Ok,       // done; a write is on disk
    Busy,     // another process holds the database, even after waiting and retrying
    Full,     // the disk (or a file size limit) has no room
    ReadOnly, // the file or its folder cannot be written
    IoError,  // the disk failed to read or write
    Corrupt,  // the file is damaged (moved aside only when opened)
    Closed,   // there is no database to use (it could not be opened)
};

const char* ToString(StoreStatus status);

// The outcome of one store call. A write is durable exactly when it is ok.
struct StoreResult {
    StoreStatus status = StoreStatus::Ok;
    std::string reason; // what failed, for logs and answers; empty when ok

    bool ok() const { return status == StoreStatus::Ok; }
    explicit operator bool() const { return ok(); }
    static StoreResult Done() { return {}; }
};

// One stored value with its SQLite type, for callers that must keep whatever is there.
struct StoredValue {
    enum class Type { Missing, Integer, Real, Text, Blob, Null };
    Type type = Type::Missing;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string bytes; // text or blob contents
    static const char* TypeName(Type type);
    // Same type and same value (what SQLite's IS with typeof() says).
    bool Same(const StoredValue& other) const;
};

class StoreBackend;

class SettingsStore {
  public:
    // Told once a write is durable (ok) or has failed: from Pump() with a writer, and without one
    // too when the delivery is EndOfFrame; otherwise before the call returns.
    using Completion = std::function<void(const StoreResult&)>;
    // How Pump() hands completions back: those that are ready (a frame never waits), or all of the
    // writes queued so far, waiting for the writer (a virtual clock answers in the same frame on
    // every run). Without a writer, AsReady answers inside the call and EndOfFrame at the next Pump().
    enum class Delivery { AsReady, EndOfFrame };

    // An in-memory store until Open() succeeds, so code never has to check for a store.
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Moves the file to a writer thread (an open file is opened again there). In the browser the
    // writer is the page's record store (IndexedDB): the table is what the page read before the game
    // started, each change is one record written in order, and its completion comes back through
    // Pump() once the browser has stored it or failed to.
    void StartWriter(Delivery delivery);
    bool HasWriter() const;
    void SetDelivery(Delivery delivery);

    // Opens or creates the database file. A file that is not a database, or fails its integrity check,
    // is moved aside under a numbered name that never overwrites ("<path>.corrupt", ".corrupt.1", ...)
    // and a fresh store is created. A locked database is waited for and retried. Any other failure keeps
    // the file as it is; the store then tries again on each later call and reports the failure until
    // then. A file that can only be read is opened for reading. With a writer, waits for the open.
    StoreResult Open(const std::string& path);
    // With a writer, every queued write is finished (and its completion delivered) first.
    void Close();
    const std::string& Path() const;
    // Where an unusable file was moved by the last Open(); empty when nothing was moved.
    const std::string& MovedAside() const;
    // The state of the last call: ok, or why the store cannot be used right now. With a writer, as
    // of the last completion delivered.
    const StoreResult& LastResult() const;
    // True when reads come from the database (possibly read-only).
    bool Readable();

    // Getters return the fallback when the key is missing, holds another type or cannot be read.
    int GetInt(const std::string& key, int fallback = 0);
    float GetFloat(const std::string& key, float fallback = 0.0f);
    std::string GetString(const std::string& key, const std::string& fallback = "");
    // The value under the key with its type; the result says whether the store could be read at all.
    StoreResult Read(const std::string& key, StoredValue& out);
    bool HasKey(const std::string& key);
    // True when both keys exist and hold the same value of the same type.
    bool SameValue(const std::string& a, const std::string& b);

    // Without a writer every write is durable when it answers ok; otherwise nothing was changed. With
    // a writer the answer says whether the write was queued (reads see it at once) and `done` says
    // whether it became durable. `done` is called in both cases.
    StoreResult SetInt(const std::string& key, int value, Completion done = {});
    StoreResult SetFloat(const std::string& key, float value, Completion done = {});
    StoreResult SetString(const std::string& key, const std::string& value, Completion done = {});
    // A value of any type, kept exactly (an import of another store's rows).
    StoreResult SetValue(const std::string& key, StoredValue value, Completion done = {}) {
        return Write(key, std::move(value), std::move(done));
    }
    // Copies the value under one key to another, keeping its type and bytes exactly.
    StoreResult Copy(const std::string& from, const std::string& to, Completion done = {});
    StoreResult DeleteKey(const std::string& key, Completion done = {});
    StoreResult DeleteAll(Completion done = {});
    // Calls `done` once every write queued so far is settled: ok, or the failure of one of them that
    // the writes after it shared (what was read may then hold a change that never reached the disk).
    void AfterWrites(Completion done);
    // Delivers the completions of finished writes; the main loop calls it once per frame.
    void Pump();
    // Waits for every queued write and delivers all completions (those that queue more too); gives
    // LastResult(). For start-up, tools and tests; a frame never calls it.
    StoreResult Drain();
    // Queued writes whose completion has not been delivered.
    std::size_t Pending() const;
    // In the browser nothing can wait for the page's storage: an end-of-frame Pump() that found
    // answers still being written owes them, and the frame after it must not run before CatchUp()
    // has delivered them (true once nothing is owed). Elsewhere nothing is ever owed.
    bool CatchUp();

    // How long one attempt waits for a lock, and how many attempts a call makes (tests shorten them).
    void SetLockWait(int milliseconds, int attempts);

    // The store the game uses; the app opens it in the data dir.
    static SettingsStore& Main();

  private:
    // One typed value, written or queued.
    StoreResult Write(const std::string& key, StoredValue value, Completion done);

    std::unique_ptr<StoreBackend> _impl;
};

} // namespace engine
