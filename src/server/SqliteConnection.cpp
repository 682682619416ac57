// The embedded database: one SQLite file (WAL, synchronous FULL), statements prepared once and kept.
#include "server/SqlConnection.h"

#include <sqlite3.h>

#include <map>

namespace server {

namespace {
// Owns one database handle and the statements prepared on it. NOMUTEX turns off SQLite's own
// locking of the handle, so only one thread may use an object at a time; Storage ensures that with
// its leases.
class SqliteConnection final : public SqlConnection {
  public:
    explicit SqliteConnection(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // A failed open can still leave a handle, which holds the message and must be closed;
            // it is null only when memory ran out.
            const std::string why = _db ? sqlite3_errmsg(_db) : "out of memory";
            sqlite3_close(_db);
            _db = nullptr;
            throw StorageError("cannot open " + path + ": " + why);
        }
        sqlite3_busy_timeout(_db, 5000);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
        // SQLite enforces REFERENCES only on connections that ask for it.
        Exec("PRAGMA foreign_keys=ON");
    }
    ~SqliteConnection() override {
        // Statements go first: sqlite3_close refuses a handle that still has some.
        for (auto& [name, st] : _statements)
            sqlite3_finalize(st);
        sqlite3_close(_db);
    }

    SqlResult Run(const char* name, const char* sql, const std::vector<SqlValue>& params) override {
        sqlite3_stmt* st = Prepare(name, sql);
        sqlite3_reset(st);
        // A reset keeps the old bindings, and a cached statement must not see values of its
        // previous run.
        sqlite3_clear_bindings(st);
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            if (const auto* text = std::get_if<std::string>(&params[i]))
                sqlite3_bind_text(st, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(st, index, std::get<std::int64_t>(params[i]));
        }
        SqlResult out;
        for (;;) {
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                // Message and code are read before the reset, since later calls on the handle may
                // replace them.
                const std::string why = sqlite3_errmsg(_db);
                const int ext = sqlite3_extended_errcode(_db);
                sqlite3_reset(st);
                if (ext == SQLITE_CONSTRAINT_PRIMARYKEY || ext == SQLITE_CONSTRAINT_UNIQUE) throw UniqueViolation(why);
                throw StorageError(why);
            }
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                // The text is asked for first because that may convert the value; the byte count
                // then fits the converted text. NULL becomes an empty string.
                const unsigned char* v = sqlite3_column_text(st, c);
                row.emplace_back(v ? reinterpret_cast<const char*>(v) : "",
                                 static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
            }
            out.rows.push_back(std::move(row));
        }
        out.affected = sqlite3_changes(_db);
        sqlite3_reset(st);
        return out;
    }
    // IMMEDIATE: the write lock is taken at once, so two writers never both read and then clash.
    void Begin() override { Exec("BEGIN IMMEDIATE"); }
    void Commit() override { Exec("COMMIT"); }
    void Rollback() override {
        // SQLite ends the transaction itself after some errors, and autocommit is then on again.
        // The result is ignored so the first error is the one reported.
        if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool Shared() const override { return false; }

  private:
    void Exec(const char* sql) {
        char* msg = nullptr;
        if (sqlite3_exec(_db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            const std::string why = msg ? msg : "failed";
            sqlite3_free(msg);
            throw StorageError(std::string(sql) + ": " + why);
        }
    }
    sqlite3_stmt* Prepare(const char* name, const char* sql) {
        // The name alone is the key: a second text under a used name would run the first one.
        auto it = _statements.find(name);
        if (it != _statements.end()) return it->second;
        // The statements are written with $N; SQLite's own form of a numbered parameter is ?N.
        std::string text(sql);
        // Turns "$2" into "?2". Every dollar sign is replaced, even inside a literal, so
        // statements may use it for parameters only.
        for (auto& c : text)
            if (c == '$') c = '?';
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(_db, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            throw StorageError(std::string("prepare ") + name + ": " + sqlite3_errmsg(_db));
        _statements.emplace(name, st);
        return st;
    }

    sqlite3* _db = nullptr;
    std::map<std::string, sqlite3_stmt*> _statements;
};
} // namespace

std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path) { return std::make_unique<SqliteConnection>(path); }

} // namespace server
