#include "engine/io/SettingsStore.h"

#include "engine/io/Log.h"
#include "engine/platform/Browser.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/statvfs.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <linux/fs.h>
#endif

namespace engine {

namespace fs = std::filesystem;

const char* ToString(StoreStatus status) {
    switch (status) {
    case StoreStatus::Ok:
        return "ok";
    case StoreStatus::Busy:
        return "locked by another process";
    case StoreStatus::Full:
        return "disk full";
    case StoreStatus::ReadOnly:
        return "read-only";
    case StoreStatus::IoError:
        return "disk I/O error";
    case StoreStatus::Corrupt:
        return "damaged";
    case StoreStatus::Closed:
        return "not open";
    }
    return "unknown";
}

const char* StoredValue::TypeName(Type type) {
    switch (type) {
    case Type::Missing:
        return "missing";
    case Type::Integer:
        return "INTEGER";
    case Type::Real:
        return "REAL";
    case Type::Text:
        return "TEXT";
    case Type::Blob:
        return "BLOB";
    case Type::Null:
        return "NULL";
    }
    return "unknown";
}

namespace {
bool FolderReadOnly(const std::string& path) {
    struct statvfs info {};
    const std::string dir =
        fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path().string();
    return statvfs(dir.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

StoreStatus Classify(int code, const std::string& path) {
    switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
        return StoreStatus::Ok;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return StoreStatus::Corrupt;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreStatus::Busy;
    case SQLITE_FULL:
        return StoreStatus::Full;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return StoreStatus::ReadOnly;
    case SQLITE_CANTOPEN:
        return !path.empty() && FolderReadOnly(path) ? StoreStatus::ReadOnly : StoreStatus::IoError;
    default:
        return StoreStatus::IoError;
    }
}

// Renames without ever replacing an existing file.
bool RenameNoReplace(const std::string& from, const std::string& to, std::error_code& ec) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) {
        ec.assign(errno, std::generic_category());
        return false;
    }
#endif
    if (fs::exists(to, ec)) {
        ec = std::make_error_code(std::errc::file_exists);
        return false;
    }
    fs::rename(from, to, ec);
    return !ec;
}
} // namespace

SettingsStore::SettingsStore() { OpenDatabase(":memory:", false, false); }

SettingsStore::~SettingsStore() { Close(); }

SettingsStore& SettingsStore::Main() {
    static SettingsStore store;
    return store;
}

void SettingsStore::SetLockWait(int milliseconds, int attempts) {
    _lockWaitMs = milliseconds < 0 ? 0 : milliseconds;
    _attempts = attempts < 1 ? 1 : attempts;
    if (_db) sqlite3_busy_timeout(_db, _lockWaitMs);
}

void SettingsStore::Finalize() {
    for (sqlite3_stmt** s : {&_select, &_upsert, &_delete, &_deleteAll, &_copy, &_same}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

void SettingsStore::CloseDb() {
    Finalize();
    if (_db) sqlite3_close(_db);
    _db = nullptr;
    _readOnly = false;
}

void SettingsStore::Close() {
    CloseDb();
    _path.clear();
    _movedAside.clear();
    _last = StoreResult::Done();
}

StoreResult SettingsStore::Fail(int code, const std::string& what) {
    StoreResult r;
    r.status = Classify(code, _path);
    if (r.status == StoreStatus::Ok) r.status = StoreStatus::IoError;
    r.reason =
        what + ": " + ToString(r.status) + " (" + (_db ? sqlite3_errmsg(_db) : sqlite3_errstr(code)) + ")";
    return r;
}

StoreResult SettingsStore::CheckIntegrity() {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(_db, "PRAGMA quick_check;", -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        return Fail(rc, "integrity check");
    }
    std::string first;
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        first = text ? text : "";
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        }
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return Fail(rc, "integrity check");
    if (first != "ok") return {StoreStatus::Corrupt, "integrity check: " + first};
    return StoreResult::Done();
}

StoreResult SettingsStore::OpenDatabase(const std::string& path, bool readOnly, bool immutable) {
    CloseDb();
    int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    std::string name = path;
    if (immutable) {
        // A disk nobody can write: SQLite may read the file without its shared-memory index.
        flags |= SQLITE_OPEN_URI;
        name = "file:";
        for (char c : path) {
            if (c == '?' || c == '#' || c == '%') {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
                name += hex;
            } else {
                name += c;
            }
        }
        name += "?immutable=1";
    }
    int rc = sqlite3_open_v2(name.c_str(), &_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        StoreResult r = Fail(rc, "open");
        CloseDb();
        return r;
    }
    sqlite3_busy_timeout(_db, _lockWaitMs);
    StoreResult r = CheckIntegrity();
    auto exec = [&](const char* sql, const char* what) {
        if (!r) return;
        rc = sqlite3_exec(_db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) r = Fail(rc, what);
    };
    const bool canWrite = !readOnly && !sqlite3_db_readonly(_db, "main");
    if (canWrite) {
        exec("PRAGMA journal_mode=WAL;", "journal mode");
        exec("PRAGMA synchronous=FULL;", "synchronous mode");
        exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);",
             "create table");
    } else if (r) {
        // A file that cannot be written: reads still work when the table is there.
        exec("SELECT 1 FROM prefs LIMIT 0;", "read table");
    }
    if (r && !Prepare()) r = Fail(sqlite3_errcode(_db), "prepare");
    if (!r) {
        CloseDb();
        return r;
    }
    _readOnly = !canWrite;
    if (_readOnly) return {StoreStatus::ReadOnly, "open: " + path + " can only be read"};
    return r;
}

StoreResult SettingsStore::OpenFile(int attempts) {
    StoreResult r;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        r = OpenDatabase(_path, false, false);
        if (r.status != StoreStatus::Busy) break;
    }
    std::error_code ec;
    if ((r.status == StoreStatus::ReadOnly || r.status == StoreStatus::IoError) && !_db &&
        fs::exists(_path, ec)) {
        // A file on a read-only disk: keep reading it, report every write.
        StoreResult ro = OpenDatabase(_path, true, false);
        // Without a journal beside it (a clean close) the file alone holds everything: read it as it is.
        const bool noJournal = !fs::exists(_path + "-wal", ec) || fs::file_size(_path + "-wal", ec) == 0;
        if (!_db && noJournal && FolderReadOnly(_path)) ro = OpenDatabase(_path, true, true);
        if (_db) r = ro;
    }
    return r;
}

StoreResult SettingsStore::MoveAside() {
    CloseDb();
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        const std::string aside = n == 0 ? _path + ".corrupt" : _path + ".corrupt." + std::to_string(n);
        if (fs::exists(aside, ec) || fs::exists(aside + "-wal", ec)) continue;
        if (!RenameNoReplace(_path, aside, ec)) {
            if (ec == std::errc::file_exists) continue;
            return {StoreStatus::Corrupt, "the damaged file could not be moved aside (" + ec.message() + ")"};
        }
        // The journal belongs to the damaged file; it goes with it.
        if (fs::exists(_path + "-wal", ec)) RenameNoReplace(_path + "-wal", aside + "-wal", ec);
        fs::remove(_path + "-shm", ec);
        _movedAside = aside;
        return StoreResult::Done();
    }
    return {StoreStatus::Corrupt, "no free name to move the damaged file to"};
}

StoreResult SettingsStore::Open(const std::string& path) {
    Close();
    if (path == ":memory:") {
        _last = OpenDatabase(path, false, false);
        return _last;
    }
    _path = path;
    StoreResult r = OpenFile(_attempts);
    if (r.status == StoreStatus::Corrupt) {
        const std::string why = r.reason;
        r = MoveAside();
        if (r) {
            Log::Error("Settings store: unreadable file kept as " + _movedAside);
            Log::Warning("Settings store: " + path + " was " + why);
            r = OpenFile(_attempts);
        }
    }
    if (!r) Log::Error("Settings store: " + path + ": " + r.reason);
    _last = r;
    return r;
}

bool SettingsStore::EnsureOpen(bool forWrite) {
    if (_db && (!forWrite || !_readOnly)) return true;
    if (_path.empty()) {
        if (!_db) _last = {StoreStatus::Closed, "no database"};
        return _db != nullptr;
    }
    // Try again: the lock, the full disk or the read-only mount may be gone. Never moves anything.
    // One wait only: every call of a game that cannot save must not stall it for long.
    const StoreStatus before = _last.status;
    StoreResult r = OpenFile(1);
    if (r) {
        if (before != StoreStatus::Ok) Log::Info("Settings store: " + _path + " can be written again");
        _last = r;
        return true;
    }
    if (r.status != before) Log::Error("Settings store: " + _path + ": " + r.reason);
    _last = r;
    return _db != nullptr && !forWrite;
}

bool SettingsStore::Readable() { return EnsureOpen(false); }

bool SettingsStore::Prepare() {
    return sqlite3_prepare_v2(_db, "SELECT value FROM prefs WHERE key = ?1;", -1, &_select, nullptr) ==
               SQLITE_OK &&
           sqlite3_prepare_v2(_db,
                              "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
                              -1, &_upsert, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(_db, "DELETE FROM prefs WHERE key = ?1;", -1, &_delete, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(_db, "DELETE FROM prefs;", -1, &_deleteAll, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(_db,
                              "INSERT INTO prefs(key, value) SELECT ?2, value FROM prefs WHERE key = ?1 "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
                              -1, &_copy, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(_db,
                              "SELECT a.value IS b.value AND typeof(a.value) = typeof(b.value) FROM prefs a, "
                              "prefs b WHERE a.key = ?1 AND b.key = ?2;",
                              -1, &_same, nullptr) == SQLITE_OK;
}

StoreResult SettingsStore::Read(const std::string& key, StoredValue& out) {
    out = StoredValue{};
    if (!EnsureOpen(false)) return _last;
    sqlite3_stmt* s = _select;
    StoreResult r;
    for (int attempt = 0; attempt < _attempts; ++attempt) {
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            switch (sqlite3_column_type(s, 0)) {
            case SQLITE_INTEGER:
                out.type = StoredValue::Type::Integer;
                out.integer = sqlite3_column_int64(s, 0);
                break;
            case SQLITE_FLOAT:
                out.type = StoredValue::Type::Real;
                out.real = sqlite3_column_double(s, 0);
                break;
            case SQLITE_TEXT: {
                out.type = StoredValue::Type::Text;
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                out.bytes.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
                break;
            }
            case SQLITE_BLOB: {
                out.type = StoredValue::Type::Blob;
                const auto* blob = static_cast<const char*>(sqlite3_column_blob(s, 0));
                out.bytes.assign(blob ? blob : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
                break;
            }
            default:
                out.type = StoredValue::Type::Null;
                break;
            }
            r = StoreResult::Done();
            break;
        }
        if (rc == SQLITE_DONE) {
            r = StoreResult::Done();
            break;
        }
        r = Fail(rc, "read " + key);
        if (r.status != StoreStatus::Busy) break;
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (!r) {
        if (r.status != _last.status) Log::Error("Settings store: " + r.reason);
        _last = r;
        if (r.status == StoreStatus::IoError || r.status == StoreStatus::Corrupt) CloseDb();
    }
    return r;
}

int SettingsStore::GetInt(const std::string& key, int fallback) {
    StoredValue v;
    if (!Read(key, v) || v.type != StoredValue::Type::Integer) return fallback;
    return v.integer >= INT32_MIN && v.integer <= INT32_MAX ? static_cast<int>(v.integer) : fallback;
}

float SettingsStore::GetFloat(const std::string& key, float fallback) {
    StoredValue v;
    if (!Read(key, v) || v.type != StoredValue::Type::Real) return fallback;
    return static_cast<float>(v.real);
}

std::string SettingsStore::GetString(const std::string& key, const std::string& fallback) {
    StoredValue v;
    if (!Read(key, v) || v.type != StoredValue::Type::Text) return fallback;
    return v.bytes;
}

bool SettingsStore::HasKey(const std::string& key) {
    StoredValue v;
    return Read(key, v) && v.type != StoredValue::Type::Missing;
}

bool SettingsStore::SameValue(const std::string& a, const std::string& b) {
    if (!EnsureOpen(false)) return false;
    sqlite3_reset(_same);
    sqlite3_bind_text(_same, 1, a.data(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(_same, 2, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    const bool same = sqlite3_step(_same) == SQLITE_ROW && sqlite3_column_int(_same, 0) == 1;
    sqlite3_reset(_same);
    sqlite3_clear_bindings(_same);
    return same;
}

StoreResult SettingsStore::Step(sqlite3_stmt* s, const char* what) {
    StoreResult r;
    for (int attempt = 0; attempt < _attempts; ++attempt) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
            r = StoreResult::Done();
            break;
        }
        r = Fail(rc, what);
        if (r.status != StoreStatus::Busy) break;
    }
    sqlite3_clear_bindings(s);
    if (r) {
        // In the browser the written file still has to reach the page's storage.
        platform::PersistData();
        if (_last.status != StoreStatus::Ok) Log::Info("Settings store: writes reach the disk again");
    } else {
        if (r.status != _last.status) Log::Error("Settings store: " + r.reason);
        // Reopen on the next call: the disk may come back, or be mounted for reading only.
        if (r.status == StoreStatus::IoError || r.status == StoreStatus::ReadOnly ||
            r.status == StoreStatus::Corrupt)
            if (!_path.empty()) CloseDb();
    }
    _last = r;
    return r;
}

#define BOWKEEP_STORE_WRITE(stmt)                                                                            \
    if (!EnsureOpen(true)) return _last;                                                                     \
    sqlite3_stmt* s = stmt

StoreResult SettingsStore::SetInt(const std::string& key, int value) {
    BOWKEEP_STORE_WRITE(_upsert);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 2, value);
    return Step(s, "write");
}

StoreResult SettingsStore::SetFloat(const std::string& key, float value) {
    BOWKEEP_STORE_WRITE(_upsert);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(s, 2, static_cast<double>(value));
    return Step(s, "write");
}

StoreResult SettingsStore::SetString(const std::string& key, const std::string& value) {
    BOWKEEP_STORE_WRITE(_upsert);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return Step(s, "write");
}

StoreResult SettingsStore::Copy(const std::string& from, const std::string& to) {
    BOWKEEP_STORE_WRITE(_copy);
    sqlite3_bind_text(s, 1, from.data(), static_cast<int>(from.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, to.data(), static_cast<int>(to.size()), SQLITE_TRANSIENT);
    return Step(s, "copy");
}

StoreResult SettingsStore::DeleteKey(const std::string& key) {
    BOWKEEP_STORE_WRITE(_delete);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return Step(s, "delete");
}

StoreResult SettingsStore::DeleteAll() {
    BOWKEEP_STORE_WRITE(_deleteAll);
    return Step(s, "delete all");
}

#undef BOWKEEP_STORE_WRITE

} // namespace engine
