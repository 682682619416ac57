// The server's records: players, their device tokens (hashed), transfer codes (hashed) and the
// requests already applied (so a retry is answered, never applied twice). The same schema and
// migrations for SQLite and PostgreSQL; every write is one transaction with a version check.
#pragma once

#include "server/SqlConnection.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace server {

struct PlayerRow {
    std::string id;
    std::string record; // the stored player record text
    std::int64_t version = 0;
};

struct AppliedRequest {
    std::string op;
    std::string response; // the answer given then, as JSON text
};

enum class CommitOutcome { Done, Conflict, Duplicate };

class Storage {
  public:
    // "sqlite:PATH" or "postgresql://..." (also "postgres://..."); throws StorageError when the
    // database cannot be opened or its schema is newer than this server knows.
    static std::unique_ptr<Storage> Open(const std::string& spec, int connections);
    static constexpr int SchemaVersion = 2;

    int StoredSchemaVersion();
    const std::string& Kind() const { return _kind; }

    void CreatePlayer(const std::string& id, const std::string& tokenHash, const std::string& record,
                      std::int64_t now);
    void AddToken(const std::string& playerId, const std::string& tokenHash, std::int64_t now);
    std::vector<std::string> TokenHashes(const std::string& playerId);
    std::optional<PlayerRow> LoadPlayer(const std::string& id);
    // The same, and when `requestId` is given the request of that id if it was applied already.
    std::optional<PlayerRow> LoadPlayer(const std::string& id, const std::string* requestId,
                                        std::optional<AppliedRequest>* applied);
    std::optional<AppliedRequest> FindRequest(const std::string& playerId, const std::string& requestId);
    // Writes the new record when the stored one still has `expectedVersion`, together with the
    // request and its answer. Conflict: another writer came first (nothing written). Duplicate: the
    // request id is applied already (nothing written).
    CommitOutcome Commit(const PlayerRow& updated, std::int64_t expectedVersion, const std::string& requestId,
                         const std::string& op, const std::string& response, std::int64_t now);
    // One code per player: a new one replaces the old.
    void SetTransferCode(const std::string& playerId, const std::string& codeHash, std::int64_t expires);
    // The player of a code that has not expired; the code is used up either way.
    std::optional<std::string> TakeTransferCode(const std::string& codeHash, std::int64_t now);
    // Takes one request from a token bucket shared by every process over this database: false when
    // the bucket is empty. Amounts in millionths of a request; the refill is per millisecond.
    bool TakeToken(const std::string& bucket, std::int64_t burst, std::int64_t perMs, std::int64_t nowMs);
    // Whether the bucket has one request left, taking nothing.
    bool HasToken(const std::string& bucket, std::int64_t burst, std::int64_t perMs, std::int64_t nowMs);
    // Forgets buckets of that prefix untouched since then (they are full again by then).
    void SweepTokens(const std::string& prefix, std::int64_t olderThanMs);
    // How many times each request id of an operation is stored (checks of the load test).
    std::vector<std::pair<std::string, long long>> CountRequests(const std::string& op);
    // (player, request id, how many times stored) of every request of an operation.
    std::vector<std::tuple<std::string, std::string, long long>> CountRequestsByPlayer(const std::string& op);

  private:
    Storage(std::string kind, std::function<std::unique_ptr<SqlConnection>()> open, int connections);
    void Migrate();

    // A connection for the duration of one call.
    class Lease {
      public:
        explicit Lease(Storage& s);
        ~Lease();
        SqlConnection* operator->() { return _conn.get(); }

      private:
        Storage& _s;
        std::unique_ptr<SqlConnection> _conn;
    };

    std::string _kind;
    std::function<std::unique_ptr<SqlConnection>()> _open;
    std::mutex _mutex;
    std::condition_variable _free;
    std::vector<std::unique_ptr<SqlConnection>> _pool;
};

} // namespace server
