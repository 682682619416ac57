// PostgreSQL through libpqxx: statements prepared once per connection, one transaction per write.
#include "server/SqlConnection.h"

#include <pqxx/pqxx>

#include <optional>
#include <set>

namespace server {

namespace {
// One database session with at most one open transaction. Begin opens it, Run then works inside
// it, and Commit or Rollback ends it.
class PostgresConnection final : public SqlConnection {
  public:
    explicit PostgresConnection(const std::string& uri) : _uri(uri) {
        try {
            _conn = std::make_unique<pqxx::connection>(uri);
        } catch (const std::exception& e) {
            throw StorageError(std::string("cannot connect to PostgreSQL: ") + e.what());
        }
    }

    // A name must stand for the same SQL throughout: once it is prepared, the sql argument is
    // ignored. Failures leave as UniqueViolation or StorageError, and a failed statement is not
    // tried again here.
    SqlResult Run(const char* name, const char* sql, const std::vector<SqlValue>& params) override {
        try {
            if (!_prepared.count(name)) {
                _conn->prepare(name, sql);
                // Noted only after prepare succeeded, so a failed prepare is attempted again next
                // time.
                _prepared.insert(name);
            }
            std::vector<std::string> text;
            text.reserve(params.size());
            // Integers are sent as decimal text, and PostgreSQL converts them to the parameter
            // types of the statement.
            for (const auto& p : params)
                text.push_back(std::holds_alternative<std::string>(p) ? std::get<std::string>(p)
                                                                       : std::to_string(std::get<std::int64_t>(p)));
            pqxx::result r;
            if (_work) {
                r = _work->exec_prepared(name, pqxx::prepare::make_dynamic_params(text));
            } else {
                // Outside Begin and Commit the statement takes effect on its own at once.
                pqxx::nontransaction once(*_conn);
                r = once.exec_prepared(name, pqxx::prepare::make_dynamic_params(text));
            }
            SqlResult out;
            for (const auto& row : r) {
                std::vector<std::string> cols;
                // NULL and an empty string both come out as "", so callers cannot tell them apart.
                for (const auto& field : row)
                    cols.emplace_back(field.is_null() ? "" : field.c_str());
                out.rows.push_back(std::move(cols));
            }
            out.affected = static_cast<long long>(r.affected_rows());
            return out;
        } catch (const pqxx::unique_violation& e) {
            // Inside a transaction, PostgreSQL refuses further statements after this error until
            // Rollback.
            throw UniqueViolation(e.what());
        } catch (const pqxx::broken_connection& e) {
            Reconnect();
            throw StorageError(e.what());
        } catch (const StorageError&) {
            throw;
        } catch (const std::exception& e) {
            throw StorageError(e.what());
        }
    }
    void Begin() override {
        try {
            if (!_conn->is_open()) Reconnect();
            _work.emplace(*_conn);
        } catch (const std::exception& e) {
            Reconnect();
            throw StorageError(e.what());
        }
    }
    void Commit() override {
        try {
            // Needs an open transaction from Begin. It is cleared on both paths, since a
            // connection takes one transaction at a time and Run looks at it to choose its mode.
            _work->commit();
            _work.reset();
        } catch (const std::exception& e) {
            _work.reset();
            throw StorageError(e.what());
        }
    }
    void Rollback() override {
        try {
            if (_work) _work->abort();
        } catch (...) {
        }
        _work.reset();
    }
    bool Shared() const override { return true; }

  private:
    // A restarted database drops every connection: the next request opens a new one.
    void Reconnect() {
        // The transaction refers to the old connection and must go first. Prepared statements
        // belong to the lost session, so their names are forgotten too.
        _work.reset();
        _prepared.clear();
        try {
            // If this throws, the old closed connection stays in place, so the pointer is never
            // null and the next Begin tries again.
            _conn = std::make_unique<pqxx::connection>(_uri);
        } catch (...) {
        }
    }

    std::string _uri;
    std::unique_ptr<pqxx::connection> _conn;
    // Declared after the connection so that it is destroyed before it.
    std::optional<pqxx::work> _work;
    std::set<std::string> _prepared;
};
} // namespace

std::unique_ptr<SqlConnection> OpenPostgres(const std::string& uri) {
    return std::make_unique<PostgresConnection>(uri);
}

} // namespace server
