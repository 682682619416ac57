// Durable key-value settings over SQLite: one table prefs(key, value) using SQLite's own types.
//
// Failures are told apart: only a file that is not a database (or fails its integrity check) is moved
// aside; a locked, read-only, full or failing store leaves the file untouched, reports what happened on
// every call and is opened again on the next call, so the game picks up where it left off once the
// cause goes away.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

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
    bool durable() const { return ok(); }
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
};

class SettingsStore {
  public:
    // An in-memory store until Open() succeeds, so code never has to check for a store.
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens or creates the database file. A file that is not a database, or fails its integrity check,
    // is moved aside under a numbered name that never overwrites ("<path>.corrupt", ".corrupt.1", ...)
    // and a fresh store is created. A locked database is waited for and retried. Any other failure keeps
    // the file as it is; the store then tries again on each later call and reports the failure until
    // then. A file that can only be read is opened for reading.
    StoreResult Open(const std::string& path);
    void Close();
    const std::string& Path() const { return _path; }
    // Where an unusable file was moved by the last Open(); empty when nothing was moved.
    const std::string& MovedAside() const { return _movedAside; }
    // The state of the last call: ok, or why the store cannot be used right now.
    const StoreResult& LastResult() const { return _last; }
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

    // Every write is durable when it answers ok; otherwise nothing was changed.
    StoreResult SetInt(const std::string& key, int value);
    StoreResult SetFloat(const std::string& key, float value);
    StoreResult SetString(const std::string& key, const std::string& value);
    // Copies the value under one key to another, keeping its type and bytes exactly.
    StoreResult Copy(const std::string& from, const std::string& to);
    StoreResult DeleteKey(const std::string& key);
    StoreResult DeleteAll();
    // Writes are already durable; kept for callers that flush explicitly.
    StoreResult Save() { return _last; }

    // How long one attempt waits for a lock, and how many attempts a call makes (tests shorten them).
    void SetLockWait(int milliseconds, int attempts);

    // The store the game uses; the app opens it in the data dir.
    static SettingsStore& Main();

  private:
    StoreResult OpenDatabase(const std::string& path, bool readOnly, bool immutable);
    StoreResult OpenFile(int attempts);
    StoreResult CheckIntegrity();
    StoreResult MoveAside();
    // Opens the file again when an earlier failure closed it; false when it still cannot be used.
    bool EnsureOpen(bool forWrite);
    StoreResult Step(sqlite3_stmt* s, const char* what);
    StoreResult Fail(int code, const std::string& what);
    bool Prepare();
    void Finalize();
    void CloseDb();
    sqlite3_stmt* Select(const std::string& key);

    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    sqlite3_stmt* _copy = nullptr;
    sqlite3_stmt* _same = nullptr;
    std::string _path; // the file (empty for a store kept in memory)
    std::string _movedAside;
    bool _readOnly = false;
    StoreResult _last;
    int _lockWaitMs = 2000;
    int _attempts = 3;
};

} // namespace engine
