#include "engine/io/SettingsStore.h"

#include "engine/io/Log.h"
#include "engine/platform/Browser.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

namespace engine {

namespace {
bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        Log::Error(std::string("Settings store: ") + (err ? err : "unknown error"));
        sqlite3_free(err);
        return false;
    }
    return true;
}

void LogFailure(sqlite3* db, const char* what) {
    Log::Error(std::string("Settings store: ") + what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}
} // namespace

SettingsStore::SettingsStore() { OpenDatabase(":memory:"); }

SettingsStore::~SettingsStore() { Close(); }

SettingsStore& SettingsStore::Main() {
    static SettingsStore store;
    return store;
}

void SettingsStore::Finalize() {
    for (sqlite3_stmt** s : {&_select, &_upsert, &_delete, &_deleteAll}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

void SettingsStore::Close() {
    Finalize();
    if (_db) sqlite3_close(_db);
    _db = nullptr;
    _path.clear();
}

bool SettingsStore::OpenDatabase(const std::string& path) {
    Close();
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        LogFailure(_db, "cannot open");
        if (_db) sqlite3_close(_db);
        _db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(_db, 2000);
    if (!Exec(_db, "PRAGMA journal_mode=WAL;") || !Exec(_db, "PRAGMA synchronous=FULL;") ||
        !Exec(_db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);") ||
        !Prepare()) {
        Finalize();
        sqlite3_close(_db);
        _db = nullptr;
        return false;
    }
    _path = path;
    return true;
}

bool SettingsStore::Open(const std::string& path) {
    if (OpenDatabase(path)) return true;
    // Not a database we can use: keep it for inspection and start with a fresh one.
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        // Never overwrite an earlier unreadable file: each one gets a name of its own.
        std::string aside = path + ".corrupt";
        for (int n = 1; std::filesystem::exists(aside, ec) && n < 1000; ++n) aside = path + ".corrupt." + std::to_string(n);
        std::filesystem::rename(path, aside, ec);
        for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
        Log::Error("Settings store: unreadable file kept as " + aside);
        if (OpenDatabase(path)) return true;
    }
    Log::Error("Settings store: falling back to memory for " + path);
    OpenDatabase(":memory:");
    return false;
}

bool SettingsStore::Prepare() {
    return sqlite3_prepare_v2(_db, "SELECT value FROM prefs WHERE key = ?1;", -1, &_select, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(_db,
                              "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
                              -1, &_upsert, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(_db, "DELETE FROM prefs WHERE key = ?1;", -1, &_delete, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(_db, "DELETE FROM prefs;", -1, &_deleteAll, nullptr) == SQLITE_OK;
}

// Leaves the statement stepped onto the row; the caller reads it and resets.
sqlite3_stmt* SettingsStore::Select(const std::string& key) const {
    if (!_select) return nullptr;
    sqlite3_reset(_select);
    sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(_select) != SQLITE_ROW) {
        sqlite3_reset(_select);
        return nullptr;
    }
    return _select;
}

int SettingsStore::GetInt(const std::string& key, int fallback) const {
    sqlite3_stmt* s = Select(key);
    if (!s) return fallback;
    int value = fallback;
    if (sqlite3_column_type(s, 0) == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(s, 0);
        if (v >= INT32_MIN && v <= INT32_MAX) value = static_cast<int>(v);
    }
    sqlite3_reset(s);
    return value;
}

float SettingsStore::GetFloat(const std::string& key, float fallback) const {
    sqlite3_stmt* s = Select(key);
    if (!s) return fallback;
    float value = fallback;
    if (sqlite3_column_type(s, 0) == SQLITE_FLOAT) value = static_cast<float>(sqlite3_column_double(s, 0));
    sqlite3_reset(s);
    return value;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& fallback) const {
    sqlite3_stmt* s = Select(key);
    if (!s) return fallback;
    std::string value = fallback;
    if (sqlite3_column_type(s, 0) == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        value.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    }
    sqlite3_reset(s);
    return value;
}

bool SettingsStore::HasKey(const std::string& key) const {
    sqlite3_stmt* s = Select(key);
    if (!s) return false;
    sqlite3_reset(s);
    return true;
}

namespace {
void Run(sqlite3* db, sqlite3_stmt* s, const char* what) {
    if (!s) return;
    if (sqlite3_step(s) != SQLITE_DONE)
        LogFailure(db, what);
    else
        platform::PersistData();
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}
} // namespace

void SettingsStore::SetInt(const std::string& key, int value) {
    if (!_upsert) return;
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(_upsert, 2, value);
    Run(_db, _upsert, "write failed");
}

void SettingsStore::SetFloat(const std::string& key, float value) {
    if (!_upsert) return;
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(_upsert, 2, static_cast<double>(value));
    Run(_db, _upsert, "write failed");
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
    if (!_upsert) return;
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(_upsert, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    Run(_db, _upsert, "write failed");
}

void SettingsStore::DeleteKey(const std::string& key) {
    if (!_delete) return;
    sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    Run(_db, _delete, "delete failed");
}

void SettingsStore::DeleteAll() { Run(_db, _deleteAll, "delete all failed"); }

} // namespace engine
