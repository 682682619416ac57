// One connection to the server's database, SQLite or PostgreSQL, behind the few calls the storage
// needs. Every statement is prepared with numbered parameters ($1, $2, ...): values never become SQL.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace server {

using SqlValue = std::variant<std::string, std::int64_t>;

struct SqlResult {
    std::vector<std::vector<std::string>> rows; // every column as text
    long long affected = 0;
};

// A failure of the database itself (gone, full, broken); the request is answered 503.
struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A second row with the same key: the caller decides what it means.
struct UniqueViolation : StorageError {
    using StorageError::StorageError;
};

class SqlConnection {
  public:
    virtual ~SqlConnection() = default;
    // Runs one statement; `sql` is the same text every time for the same `name`.
    virtual SqlResult Run(const char* name, const char* sql, const std::vector<SqlValue>& params) = 0;
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // True for PostgreSQL, where the schema is guarded by an advisory lock between processes.
    virtual bool Shared() const = 0;
};

std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path);
std::unique_ptr<SqlConnection> OpenPostgres(const std::string& uri);

} // namespace server
