/*
 * Maps keyed reads and writes onto cached SQLite statements and turns SQLite codes into a
 * StoreResult. An open runs through OpenFile and OpenDatabase, which checks integrity, sets up the
 * table and prepares the statements. Later calls first pass EnsureOpen, which reopens a closed
 * file and, before a write, checks that the file at the path is still the one opened. Single-key
 * changes and DeleteAll then end in Step, which retries, logs changes of state and closes the
 * connection after some failures. _path outlives such a close, so the next call can open the file
 * again, and _last carries the latest reported state between calls.
 */
#include "engine/io/StoreFile.h"

#include "engine/io/DataFile.h"
#include "engine/io/Log.h"
#include "engine/platform/Browser.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <linux/fs.h>
#endif

namespace engine {

namespace {
// The store holds the device's sign-in to the game server: only its owner may read it (SQLite makes
// its journal with the same permissions). A file of another owner is left as it is, and so is one
// root writes (a run with sudo): the player's own account must still read that save afterwards.
void KeepPrivate(const std::string& path) {
    struct stat st {};
    if (::geteuid() == 0) return;
    // Nothing to do when the file is missing, already closed to group and others, or owned by
    // someone else. Otherwise only the owner's bits are kept: 0644 becomes 0600.
    if (::stat(path.c_str(), &st) != 0 || (st.st_mode & 077) == 0 || st.st_uid != ::geteuid()) return;
    ::chmod(path.c_str(), st.st_mode & 0700);
}
} // namespace

namespace fs = std::filesystem;

namespace {
// A read-only disk, or a folder (or file) this user may not write: the usual case after the game
// was once run by another user, such as root.
bool FolderReadOnly(const std::string& path) {
    struct statvfs info {};
    // A bare file name has no parent part, so "save.db" is looked up in the current folder.
    const std::string dir =
        fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path().string();
    if (statvfs(dir.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0) return true;
    // Only EACCES counts as a refusal. A file that does not exist yet gives ENOENT on the last
    // test and so is not taken for a read-only one.
    if (::access(dir.c_str(), W_OK) != 0 && errno == EACCES) return true;
    return ::access(path.c_str(), W_OK) != 0 && errno == EACCES;
}

// The low byte is the primary code, so extended codes fall in with their family: 517 (a kind of
// SQLITE_BUSY) & 0xff is 5, SQLITE_BUSY. The choice matters to callers: Busy is retried, and only
// Corrupt makes Open move the file.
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
        // SQLite gives the same code for a forbidden folder and for other open failures, so the
        // file system is asked which it is. An in-memory store has no path to ask about.
        return !path.empty() && FolderReadOnly(path) ? StoreStatus::ReadOnly : StoreStatus::IoError;
    default:
        return StoreStatus::IoError;
    }
}

// Renames without ever replacing an existing file.
bool RenameNoReplace(const std::string& from, const std::string& to, std::error_code& ec) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(RENAME_NOREPLACE)
    // The kernel tests the target and renames in one step. EINVAL and ENOSYS mean this file system
    // or kernel lacks the flag, and only then is the portable way below tried; other errors, such
    // as an existing target, go back to the caller.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) {
        ec.assign(errno, std::generic_category());
        return false;
    }
#endif
    // fs::rename replaces an existing target, so the target has to be looked for first.
    if (fs::exists(to, ec)) {
        ec = std::make_error_code(std::errc::file_exists);
        return false;
    }
    fs::rename(from, to, ec);
    return !ec;
}
} // namespace

namespace {
// The stored type decides which member of out is filled; the others keep what they held, so
// callers pass a fresh value.
void ColumnValue(sqlite3_stmt* s, int column, StoredValue& out) {
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
        out.type = StoredValue::Type::Integer;
        out.integer = sqlite3_column_int64(s, column);
        break;
    case SQLITE_FLOAT:
        out.type = StoredValue::Type::Real;
        out.real = sqlite3_column_double(s, column);
        break;
    case SQLITE_TEXT: {
        out.type = StoredValue::Type::Text;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        // The length is asked for after the text pointer, since fetching the text may convert the
        // value and change its size. Passing the length keeps zero bytes inside the text.
        out.bytes.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
        break;
    }
    case SQLITE_BLOB: {
        out.type = StoredValue::Type::Blob;
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(s, column));
        // SQLite returns a null pointer for a blob of length zero; the empty literal stands in,
        // because assign needs a valid pointer.
        out.bytes.assign(blob ? blob : "", static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
        break;
    }
    default:
        out.type = StoredValue::Type::Null;
        break;
    }
}
// SQLITE_TRANSIENT makes SQLite copy the bytes, so value need not outlive the call. A null value
// can be bound, but the prefs table refuses it with its NOT NULL rule.
void BindValue(sqlite3_stmt* s, int column, const StoredValue& value) {
    switch (value.type) {
    case StoredValue::Type::Integer:
        sqlite3_bind_int64(s, column, value.integer);
        break;
    case StoredValue::Type::Real:
        sqlite3_bind_double(s, column, value.real);
        break;
    case StoredValue::Type::Text:
        sqlite3_bind_text(s, column, value.bytes.data(), static_cast<int>(value.bytes.size()),
                          SQLITE_TRANSIENT);
        break;
    case StoredValue::Type::Blob:
        sqlite3_bind_blob(s, column, value.bytes.data(), static_cast<int>(value.bytes.size()),
                          SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_bind_null(s, column);
        break;
    }
}
} // namespace

// _path stays empty here, which is how the other methods recognise a store that has no file to
// reopen, move or watch.
StoreFile::StoreFile() { OpenDatabase(":memory:", false, false); }

StoreFile::~StoreFile() { Close(); }

// The two limits multiply: 2000 ms and 3 attempts can hold a caller for about 6 seconds on a
// locked file. Negative waits become 0, and at least one attempt is kept because the retry loops
// would otherwise never run. The wait belongs to a connection, so OpenDatabase sets it again on
// each new one.
void StoreFile::SetLockWait(int milliseconds, int attempts) {
    _lockWaitMs = milliseconds < 0 ? 0 : milliseconds;
    _attempts = attempts < 1 ? 1 : attempts;
    if (_db) sqlite3_busy_timeout(_db, _lockWaitMs);
}

// Finalizing a null statement does nothing, so this also suits a Prepare that stopped halfway. The
// pointers are cleared so that a second call is harmless.
void StoreFile::Finalize() {
    for (sqlite3_stmt** s : {&_select, &_upsert, &_delete, &_deleteAll, &_copy, &_same, &_all}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

void StoreFile::CloseDb() {
    // Statements go first: sqlite3_close refuses with SQLITE_BUSY while one is left, and the
    // connection would stay open.
    Finalize();
    if (_db) sqlite3_close(_db);
    _db = nullptr;
    _readOnly = false;
}

// Unlike CloseDb, this forgets the path too, so EnsureOpen no longer reopens the file.
void StoreFile::Close() {
    CloseDb();
    _path.clear();
    _movedAside.clear();
    _last = StoreResult::Done();
}

// Must run before the next SQLite call on this connection and before CloseDb, as the message is
// read from the connection's last error. Without a connection the general text for the code is
// used.
StoreResult StoreFile::Fail(int code, const std::string& what) {
    StoreResult r;
    r.status = Classify(code, _path);
    // A caller that got here has failed, so a code that maps to Ok is reported as IoError rather
    // than as success.
    if (r.status == StoreStatus::Ok) r.status = StoreStatus::IoError;
    r.reason =
        what + ": " + ToString(r.status) + " (" + (_db ? sqlite3_errmsg(_db) : sqlite3_errstr(code)) + ")";
    return r;
}

// Opening a file does not yet read it, so this is where a file that is no database first shows.
// quick_check answers with the single row "ok", or with a row for each problem, of which the first
// becomes the reason.
StoreResult StoreFile::CheckIntegrity() {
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
        // The remaining rows are stepped through so that rc ends as SQLITE_DONE or as the error
        // that broke off the check.
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        }
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return Fail(rc, "integrity check");
    if (first != "ok") return {StoreStatus::Corrupt, "integrity check: " + first};
    return StoreResult::Done();
}

// On return _db is set only if the store can at least be read. A file open for reading only gives
// status ReadOnly with _db set, so callers must look at both.
StoreResult StoreFile::OpenDatabase(const std::string& path, bool readOnly, bool immutable) {
    CloseDb();
    int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    std::string name = path;
    if (immutable) {
        // A disk nobody can write: SQLite may read the file without its shared-memory index.
        flags |= SQLITE_OPEN_URI;
        name = "file:";
        for (char c : path) {
            // These characters have a meaning in a URI and must be escaped to stay part of the
            // name: "a#b.db" becomes "file:a%23b.db?immutable=1".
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
        // SQLite usually hands out a connection even when the open fails; its message is read
        // first, then it is closed.
        StoreResult r = Fail(rc, "open");
        CloseDb();
        return r;
    }
    // Set before the integrity check, so that the check already waits for a lock held by another
    // process.
    sqlite3_busy_timeout(_db, _lockWaitMs);
    StoreResult r = CheckIntegrity();
    // Each statement is skipped once r has failed, so r keeps the first failure.
    auto exec = [&](const char* sql, const char* what) {
        if (!r) return;
        rc = sqlite3_exec(_db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) r = Fail(rc, what);
    };
    // Asked for read and write access, SQLite may still open a protected file for reading only and
    // report success, so the connection itself is asked.
    const bool canWrite = !readOnly && !sqlite3_db_readonly(_db, "main");
    if (canWrite) {
        // Done before WAL mode is set, because new journal files take over the database file's
        // permissions. The two calls further down tighten journals that were there already.
        KeepPrivate(path);
        // A database that cannot use WAL, such as one in memory, answers with the mode it keeps
        // and no error, so this passes there too.
        exec("PRAGMA journal_mode=WAL;", "journal mode");
        KeepPrivate(path + "-wal");
        KeepPrivate(path + "-shm");
        // In WAL mode FULL syncs the journal at each commit; NORMAL would leave the latest commits
        // open to loss in a power cut.
        exec("PRAGMA synchronous=FULL;", "synchronous mode");
        // The value column has no declared type, so SQLite converts nothing: the integer 1 and the
        // text "1" stay different values.
        exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);",
             "create table");
    } else if (r) {
        // A file that cannot be written: reads still work when the table is there.
        exec("SELECT 1 FROM prefs LIMIT 0;", "read table");
    }
    // Preparing the statements doubles as the layout test: it fails if key or value is missing, or
    // if key is not unique, which ON CONFLICT(key) needs.
    if (r && !Prepare()) {
        // A database of another program, or an old layout: not ours to change or to move.
        r = Fail(sqlite3_errcode(_db), "open");
        r.reason = "open: " + path + " holds a table prefs of another layout (" + sqlite3_errmsg(_db) + ")";
    }
    if (!r) {
        CloseDb();
        return r;
    }
    // Set only now, since CloseDb at the top has reset it.
    _readOnly = !canWrite;
    RememberIdentity();
    if (_readOnly) return {StoreStatus::ReadOnly, "open: " + path + " can only be read"};
    return r;
}

StoreResult StoreFile::OpenFile(int attempts) {
    StoreResult r;
    // Only Busy is worth another try. There is no pause in the loop because SQLite has already
    // waited inside the call.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        r = OpenDatabase(_path, false, false);
        if (r.status != StoreStatus::Busy) break;
    }
    std::error_code ec;
    // A ReadOnly result with _db set can be read already and needs no second open.
    if ((r.status == StoreStatus::ReadOnly || r.status == StoreStatus::IoError) && !_db &&
        fs::exists(_path, ec)) {
        // A file on a read-only disk: keep reading it, report every write.
        StoreResult ro = OpenDatabase(_path, true, false);
        // Without a journal beside it (a clean close) the file alone holds everything: read it as it is.
        const bool noJournal = !fs::exists(_path + "-wal", ec) || fs::file_size(_path + "-wal", ec) == 0;
        // immutable makes SQLite skip locks and change detection, so it is used only where the
        // folder or file cannot be written.
        if (!_db && noJournal && FolderReadOnly(_path)) ro = OpenDatabase(_path, true, true);
        // If reading fails as well, r still tells why the normal open failed.
        if (_db) r = ro;
    }
    return r;
}

// Tries "x.corrupt", then "x.corrupt.1" up to "x.corrupt.999". If no move succeeds, the damaged
// file stays at its path and the result is not ok, so Open does not go on to create a new one.
StoreResult StoreFile::MoveAside() {
    CloseDb();
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        const std::string aside = n == 0 ? _path + ".corrupt" : _path + ".corrupt." + std::to_string(n);
        // The journal's name must be free too: SQLite finds a journal by name and would pair the
        // moved file with a stranger's.
        if (fs::exists(aside, ec) || fs::exists(aside + "-wal", ec)) continue;
        if (!RenameNoReplace(_path, aside, ec)) {
            // The name was taken after the check above, so the next number is tried.
            if (ec == std::errc::file_exists) continue;
            return {StoreStatus::Corrupt, "the damaged file could not be moved aside (" + ec.message() + ")"};
        }
        // The journal belongs to the damaged file; it goes with it.
        if (fs::exists(_path + "-wal", ec)) RenameNoReplace(_path + "-wal", aside + "-wal", ec);
        // The -shm file is only an index over the journal, which SQLite can build again, so it is
        // not kept.
        fs::remove(_path + "-shm", ec);
        _movedAside = aside;
        return StoreResult::Done();
    }
    return {StoreStatus::Corrupt, "no free name to move the damaged file to"};
}

StoreResult StoreFile::Open(const std::string& path) {
    Close();
    if (path == ":memory:") {
        _last = OpenDatabase(path, false, false);
        return _last;
    }
    // Set before the open, since OpenFile and Fail both work from _path.
    _path = path;
    // SQLite would wait for ever on a pipe and cannot use a directory or a device: only a regular
    // file (or nothing) may be where the database and its journals go.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        DataFile::MakeRoomForFile(path + suffix);
    StoreResult r = OpenFile(_attempts);
    if (r.status == StoreStatus::Corrupt) {
        const std::string why = r.reason;
        r = MoveAside();
        if (r) {
            Log::Error("Settings store: unreadable file kept as " + _movedAside);
            Log::Warning("Settings store: " + path + " was " + why);
            // The path is free now, so this creates an empty database. A second failure is
            // reported and nothing more is moved.
            r = OpenFile(_attempts);
        }
    }
    if (!r) Log::Error("Settings store: " + path + ": " + r.reason);
    _last = r;
    return r;
}

// An inode number is unique only within its device, so both are kept. With no path or a failed
// stat, _identity stays false and RecreateIfGone has nothing to compare.
void StoreFile::RememberIdentity() {
    _identity = false;
    struct stat st {};
    if (_path.empty() || ::stat(_path.c_str(), &st) != 0) return;
    _identity = true;
    _device = static_cast<std::uint64_t>(st.st_dev);
    _inode = static_cast<std::uint64_t>(st.st_ino);
}

bool StoreFile::RecreateIfGone() {
    // True here means there is nothing to recreate: no known file, no connection, or one that does
    // not write.
    if (!_identity || !_db || _readOnly) return true;
    struct stat st {};
    const bool gone = ::stat(_path.c_str(), &st) != 0;
    if (!gone && static_cast<std::uint64_t>(st.st_dev) == _device &&
        static_cast<std::uint64_t>(st.st_ino) == _inode)
        return true;
    // The open connection still reads the file it opened, deleted or not: that is the game's copy.
    std::map<std::string, StoredValue> rows;
    // Must come before CloseDb: once the last handle on a deleted file closes, its contents are
    // gone.
    StoreResult read = ReadRows(rows);
    CloseDb();
    _identity = false;
    std::error_code ec;
    std::string what = "was deleted";
    if (!gone) {
        // Whatever was put in its place is kept, never written over.
        const auto aside = DataFile::MoveAside(_path, ".replaced");
        if (aside) {
            if (DataFile::KindOf(_path + "-wal") == DataFile::Kind::Regular)
                DataFile::MoveAside(_path + "-wal", ".replaced");
            fs::remove(_path + "-shm", ec);
        }
        what = "was replaced (the new file kept as " + aside.value_or("nothing: it could not be moved") + ")";
    } else if (!fs::is_directory(fs::path(_path).parent_path(), ec)) {
        what = "and its folder were removed";
        fs::create_directories(fs::path(_path).parent_path(), ec);
    }
    // After a failed read nothing is opened or written, so an incomplete table never passes for
    // the whole one.
    StoreResult r = read ? OpenDatabase(_path, false, false) : read;
    if (r && !_readOnly) r = WriteRows(rows);
    if (r) {
        Log::Warning("Settings store: " + _path + " " + what +
                     " while in use; written again from the game's copy");
        _last = r;
        return true;
    }
    Log::Error("Settings store: " + _path + " " + what +
               " while in use and cannot be written again: " + r.reason);
    CloseDb();
    _last = r;
    return false;
}

StoreResult StoreFile::ReadRows(std::map<std::string, StoredValue>& out) {
    out.clear();
    sqlite3_reset(_all);
    int rc;
    while ((rc = sqlite3_step(_all)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(_all, 0));
        StoredValue value;
        ColumnValue(_all, 1, value);
        out[std::string(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(_all, 0)))] =
            std::move(value);
    }
    // Ends the read; a statement left in the middle of its rows would hold its snapshot and keep
    // the journal from being fully reset.
    sqlite3_reset(_all);
    if (rc == SQLITE_DONE) return StoreResult::Done();
    // Rows read before the error are dropped, so the caller gets the whole table or nothing.
    out.clear();
    return Fail(rc, "read all");
}

StoreResult StoreFile::WriteRows(const std::map<std::string, StoredValue>& rows) {
    // One transaction makes the rows land together or not at all, with one commit to sync instead
    // of one per row. IMMEDIATE takes the write lock now, so a busy file shows before the first
    // row.
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail(sqlite3_errcode(_db), "write again");
    for (const auto& [key, value] : rows) {
        sqlite3_reset(_upsert);
        sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        BindValue(_upsert, 2, value);
        const int rc = sqlite3_step(_upsert);
        sqlite3_reset(_upsert);
        sqlite3_clear_bindings(_upsert);
        if (rc != SQLITE_DONE) {
            // The reason is taken before ROLLBACK, which would replace the connection's error
            // message.
            StoreResult r = Fail(rc, "write again");
            sqlite3_exec(_db, "ROLLBACK;", nullptr, nullptr, nullptr);
            return r;
        }
    }
    if (const int rc = sqlite3_exec(_db, "COMMIT;", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        StoreResult r = Fail(rc, "write again");
        // A COMMIT refused as busy leaves the transaction open, so it has to be ended here.
        sqlite3_exec(_db, "ROLLBACK;", nullptr, nullptr, nullptr);
        return r;
    }
    return StoreResult::Done();
}

// Whenever this returns false, _last holds the reason, which is why callers simply return _last.
bool StoreFile::EnsureOpen(bool forWrite) {
    // Reads skip this check, as the open connection can go on reading a deleted file.
    if (_db && forWrite && !RecreateIfGone()) return false;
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
        // Messages are logged only when the status changes, so a game that keeps trying to save
        // does not fill the log.
        if (before != StoreStatus::Ok) Log::Info("Settings store: " + _path + " can be written again");
        _last = r;
        return true;
    }
    if (r.status != before) Log::Error("Settings store: " + _path + ": " + r.reason);
    _last = r;
    // A file that can only be read serves readers and refuses writers.
    return _db != nullptr && !forWrite;
}

bool StoreFile::Readable() { return EnsureOpen(false); }

bool StoreFile::Prepare() {
    // Copying a missing key selects no row, so it inserts nothing and still succeeds; its WHERE
    // also keeps SQLite from reading ON CONFLICT as a join condition. The comparison adds typeof
    // because SQLite holds 1 and 1.0 to be equal, while here they count as different.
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
                              -1, &_same, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(_db, "SELECT key, value FROM prefs;", -1, &_all, nullptr) == SQLITE_OK;
}

// A missing key is no error: the result is ok and out is a default StoredValue. A good read leaves
// _last alone, so an earlier write failure stays visible there.
StoreResult StoreFile::Read(const std::string& key, StoredValue& out) {
    out = StoredValue{};
    if (!EnsureOpen(false)) return _last;
    // Taken after EnsureOpen, which may have reopened the file and prepared new statements.
    sqlite3_stmt* s = _select;
    StoreResult r;
    for (int attempt = 0; attempt < _attempts; ++attempt) {
        // A statement that has been stepped must be reset before it accepts new bindings.
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            ColumnValue(s, 0, out);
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
        // Busy keeps the connection for the next call; these two drop it so that EnsureOpen starts
        // afresh.
        if (r.status == StoreStatus::IoError || r.status == StoreStatus::Corrupt) CloseDb();
    }
    return r;
}

StoreResult StoreFile::ReadAll(std::map<std::string, StoredValue>& out) {
    out.clear();
    if (!EnsureOpen(false)) return _last;
    StoreResult r;
    for (int attempt = 0; attempt < _attempts; ++attempt) {
        // Each attempt clears out first, so a retry never mixes two readings.
        r = ReadRows(out);
        if (r.status != StoreStatus::Busy) break;
    }
    if (!r) {
        if (r.status != _last.status) Log::Error("Settings store: " + r.reason);
        _last = r;
        if (r.status == StoreStatus::IoError || r.status == StoreStatus::Corrupt) CloseDb();
    }
    return r;
}

StoreResult StoreFile::Write(const std::string& key, const StoredValue& value) {
    switch (value.type) {
    case StoredValue::Type::Integer:
        return SetInteger(key, value.integer);
    case StoredValue::Type::Real:
        return SetReal(key, value.real);
    case StoredValue::Type::Text:
        return SetString(key, value.bytes);
    default:
        // Blobs and nulls are refused here without touching the file or _last.
        return {StoreStatus::IoError, "write " + key + ": no value to write"};
    }
}

bool StoreFile::SameValue(const std::string& a, const std::string& b) {
    if (!EnsureOpen(false)) return false;
    sqlite3_reset(_same);
    sqlite3_bind_text(_same, 1, a.data(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(_same, 2, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    // If either key is missing the join gives no row, so the answer is false, as it is after a
    // read error.
    const bool same = sqlite3_step(_same) == SQLITE_ROW && sqlite3_column_int(_same, 0) == 1;
    sqlite3_reset(_same);
    sqlite3_clear_bindings(_same);
    return same;
}

// Expects a statement whose parameters are already bound. Resetting keeps the bindings, so a retry
// after Busy repeats the same change; they are cleared once the loop is over.
StoreResult StoreFile::Step(sqlite3_stmt* s, const char* what) {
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
        // Compared with the previous status before _last is replaced below, so a lasting failure
        // is logged once.
        if (r.status != _last.status) Log::Error("Settings store: " + r.reason);
        // Reopen on the next call: the disk may come back, or be mounted for reading only.
        if (r.status == StoreStatus::IoError || r.status == StoreStatus::ReadOnly ||
            r.status == StoreStatus::Corrupt)
            if (!_path.empty()) CloseDb();
    }
    _last = r;
    return r;
}

StoreResult StoreFile::SetInteger(const std::string& key, std::int64_t value) {
    if (!EnsureOpen(true)) return _last;
    sqlite3_stmt* s = _upsert;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 2, value);
    return Step(s, "write");
}

// SQLite binds NaN as NULL, which the NOT NULL column refuses, so such a write fails.
StoreResult StoreFile::SetReal(const std::string& key, double value) {
    if (!EnsureOpen(true)) return _last;
    sqlite3_stmt* s = _upsert;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(s, 2, value);
    return Step(s, "write");
}

StoreResult StoreFile::SetString(const std::string& key, const std::string& value) {
    if (!EnsureOpen(true)) return _last;
    sqlite3_stmt* s = _upsert;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // Bound with its length, so zero bytes inside the text are kept and an empty string is stored
    // as empty text, not as NULL.
    sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return Step(s, "write");
}

StoreResult StoreFile::Copy(const std::string& from, const std::string& to) {
    if (!EnsureOpen(true)) return _last;
    sqlite3_stmt* s = _copy;
    sqlite3_bind_text(s, 1, from.data(), static_cast<int>(from.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, to.data(), static_cast<int>(to.size()), SQLITE_TRANSIENT);
    return Step(s, "copy");
}

// Deleting a key that is not there also succeeds, since the statement finishes without touching a
// row.
StoreResult StoreFile::DeleteKey(const std::string& key) {
    if (!EnsureOpen(true)) return _last;
    sqlite3_stmt* s = _delete;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return Step(s, "delete");
}

// Empties the table but keeps it, so the prepared statements remain valid.
StoreResult StoreFile::DeleteAll() {
    if (!EnsureOpen(true)) return _last;
    sqlite3_stmt* s = _deleteAll;
    return Step(s, "delete all");
}

} // namespace engine
