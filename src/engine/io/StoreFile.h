// The settings store's SQLite file: one table prefs(key, value) using SQLite's own types, written
// durably (synchronous, fsync'd) on every call. The settings store uses it on the calling thread, or
// leaves it to its writer thread, which then is the only thread that touches it.
//
// Failures are told apart: only a file that is not a database (or fails its integrity check) is moved
// aside; a locked, read-only, full or failing store leaves the file untouched, reports what happened on
// every call and is opened again on the next call, so the game picks up where it left off once the
// cause goes away.
#pragma once

#include "engine/io/SettingsStore.h"

#include <cstdint>
#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class StoreFile {
  public:
    // An in-memory database until Open() succeeds.
    StoreFile();
    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    StoreResult Open(const std::string& path);
    void Close();
    const std::string& Path() const { return _path; }
    const std::string& MovedAside() const { return _movedAside; }
    const StoreResult& LastResult() const { return _last; }
    bool Readable();
    bool IsOpen() const { return _db != nullptr; }
    // True while the file is open for reading only.
    bool ReadOnly() const { return _db && _readOnly; }

    StoreResult Read(const std::string& key, StoredValue& out);
    // The whole table; empty unless the result is ok.
    StoreResult ReadAll(std::map<std::string, StoredValue>& out);
    bool SameValue(const std::string& a, const std::string& b);

    StoreResult SetInteger(const std::string& key, std::int64_t value);
    StoreResult SetReal(const std::string& key, double value);
    StoreResult SetString(const std::string& key, const std::string& value);
    // An integer, real or text value with its type.
    StoreResult Write(const std::string& key, const StoredValue& value);
    StoreResult Copy(const std::string& from, const std::string& to);
    StoreResult DeleteKey(const std::string& key);
    StoreResult DeleteAll();

    void SetLockWait(int milliseconds, int attempts);

  private:
    StoreResult OpenDatabase(const std::string& path, bool readOnly, bool immutable);
    StoreResult OpenFile(int attempts);
    StoreResult CheckIntegrity();
    StoreResult MoveAside();
    // Opens the file again when an earlier failure closed it; false when it still cannot be used.
    bool EnsureOpen(bool forWrite);
    // Notices the file deleted, replaced or its folder removed under the open connection, and writes
    // what the connection still holds to a new file at the path. False when that fails.
    bool RecreateIfGone();
    void RememberIdentity();
    StoreResult ReadRows(std::map<std::string, StoredValue>& out);
    StoreResult WriteRows(const std::map<std::string, StoredValue>& rows);
    StoreResult Step(sqlite3_stmt* s, const char* what);
    StoreResult Fail(int code, const std::string& what);
    bool Prepare();
    void Finalize();
    void CloseDb();

    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    sqlite3_stmt* _copy = nullptr;
    sqlite3_stmt* _same = nullptr;
    sqlite3_stmt* _all = nullptr;
    std::string _path; // the file (empty for a store kept in memory)
    std::string _movedAside;
    bool _readOnly = false;
    bool _identity = false; // the file's device and inode as opened are known
    std::uint64_t _device = 0;
    std::uint64_t _inode = 0;
    StoreResult _last;
    int _lockWaitMs = 2000;
    int _attempts = 3;
};

} // namespace engine
