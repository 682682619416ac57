// Schema, migrations and the statements of the server's storage, shared by both databases.
#include "server/Storage.h"

#include <algorithm>
#include <exception>

namespace server {

namespace {
// Each entry takes the schema from the version before it to its own; never edit one once shipped.
const char* const kMigrations[][6] = {
    {"CREATE TABLE players (id TEXT PRIMARY KEY NOT NULL, record TEXT NOT NULL, version BIGINT NOT NULL, "
     "created BIGINT NOT NULL)",
     "CREATE TABLE tokens (token_hash TEXT PRIMARY KEY NOT NULL, player_id TEXT NOT NULL REFERENCES players(id), "
     "created BIGINT NOT NULL)",
     "CREATE INDEX tokens_player ON tokens(player_id)",
     "CREATE TABLE transfer_codes (code_hash TEXT PRIMARY KEY NOT NULL, "
     "player_id TEXT NOT NULL UNIQUE REFERENCES players(id), expires BIGINT NOT NULL)",
     "CREATE TABLE requests (player_id TEXT NOT NULL REFERENCES players(id), request_id TEXT NOT NULL, "
     "op TEXT NOT NULL, response TEXT NOT NULL, applied BIGINT NOT NULL, PRIMARY KEY (player_id, request_id))",
     nullptr},
    // Rate limits every server process over the database shares (millionths of a request, milliseconds).
    {"CREATE TABLE rate_buckets (bucket TEXT PRIMARY KEY NOT NULL, tokens BIGINT NOT NULL, updated BIGINT NOT NULL)",
     "CREATE INDEX rate_buckets_updated ON rate_buckets(updated)", nullptr},
};
// Adding an entry without raising SchemaVersion stops the build. Each entry must end in nullptr,
// which Migrate looks for.
constexpr int kMigrationCount = static_cast<int>(sizeof kMigrations / sizeof kMigrations[0]);
static_assert(kMigrationCount == Storage::SchemaVersion);

// Thrown inside Commit's transaction to force the rollback, and caught there, so callers see only
// the outcome.
struct VersionConflict {};

// Runs body inside a transaction, rolled back when it throws.
template <typename F> auto InTransaction(SqlConnection& c, F&& body) {
    // Begin stands outside the try: when it fails there is no transaction to roll back.
    c.Begin();
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            c.Commit();
        } else {
            // The result is held until the commit succeeds; a failing commit throws and the caller
            // never gets it.
            auto out = body();
            c.Commit();
            return out;
        }
    } catch (...) {
        c.Rollback();
        throw;
    }
}
} // namespace

// Chooses the database by the prefix of the spec, fills the pool and migrates before returning, so
// the other methods can count on the current schema.
std::unique_ptr<Storage> Storage::Open(const std::string& spec, int connections) {
    std::function<std::unique_ptr<SqlConnection>()> open;
    std::string kind;
    if (spec.rfind("sqlite:", 0) == 0) {
        const std::string path = spec.substr(7);
        if (path.empty()) throw StorageError("sqlite: needs a file path");
        kind = "sqlite";
        // The path is captured by value because the function is kept in the Storage, beyond this
        // scope.
        open = [path] { return OpenSqlite(path); };
        // One writer at a time in SQLite anyway: a single connection keeps the lock waits out.
        connections = 1;
    } else if (spec.rfind("postgresql://", 0) == 0 || spec.rfind("postgres://", 0) == 0) {
        kind = "postgresql";
        open = [spec] { return OpenPostgres(spec); };
    } else {
        throw StorageError("--db takes sqlite:PATH or postgresql://...");
    }
    // At least one connection, or the first lease would wait forever.
    std::unique_ptr<Storage> s(new Storage(kind, std::move(open), connections < 1 ? 1 : connections));
    s->Migrate();
    return s;
}

// Opens every connection up front, so an unreachable database fails at start and not during a
// request.
Storage::Storage(std::string kind, std::function<std::unique_ptr<SqlConnection>()> open, int connections)
    : _kind(std::move(kind)), _open(std::move(open)) {
    for (int i = 0; i < connections; ++i)
        _pool.push_back(_open());
}

// Blocks without a time limit until a connection is free. A method must not take a second lease
// while holding one: with SQLite's pool of one it would wait for itself.
Storage::Lease::Lease(Storage& s) : _s(s) {
    std::unique_lock lock(s._mutex);
    s._free.wait(lock, [&] { return !s._pool.empty(); });
    _conn = std::move(s._pool.back());
    s._pool.pop_back();
}

// Runs on exceptions too. InTransaction has finished its rollback by then, so the connection goes
// back without an open transaction.
Storage::Lease::~Lease() {
    std::lock_guard lock(_s._mutex);
    _s._pool.push_back(std::move(_conn));
    _s._free.notify_one();
}

// All steps and the version number share one transaction: a failure midway leaves the schema as it
// was.
void Storage::Migrate() {
    Lease c(*this);
    InTransaction(*c.operator->(), [&] {
        // Two processes starting at once over one database: the second waits for the first.
        if (c->Shared()) c->Run("lock", "SELECT pg_advisory_xact_lock(7210424)", {});
        c->Run("schema", "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", {});
        SqlResult r = c->Run("schema_read", "SELECT version FROM schema_version", {});
        // A new database counts as version 0 and gets every entry; one at version 1 gets only
        // kMigrations[1].
        int version = 0;
        if (r.rows.empty())
            c->Run("schema_init", "INSERT INTO schema_version (version) VALUES (0)", {});
        else
            version = std::stoi(r.rows[0][0]);
        if (version > SchemaVersion)
            throw StorageError("the database has schema version " + std::to_string(version) +
                               ", newer than this server's " + std::to_string(SchemaVersion));
        for (int v = version; v < SchemaVersion; ++v) {
            int step = 0;
            for (const char* const* sql = kMigrations[v]; *sql; ++sql) {
                // Each step needs its own name, such as "migrate_1_2", because a connection may
                // keep prepared statements by name.
                const std::string name = "migrate_" + std::to_string(v + 1) + "_" + std::to_string(++step);
                c->Run(name.c_str(), *sql, {});
            }
            c->Run("schema_set", "UPDATE schema_version SET version = $1", {std::int64_t{v + 1}});
        }
    });
}

// Relies on the table that Migrate created; an empty one reads as version 0.
int Storage::StoredSchemaVersion() {
    Lease c(*this);
    SqlResult r = c->Run("schema_read", "SELECT version FROM schema_version", {});
    return r.rows.empty() ? 0 : std::stoi(r.rows[0][0]);
}

// The player goes in before the token, which references it, and neither stays without the other.
// The record starts at version 1, the first value Commit can expect.
void Storage::CreatePlayer(const std::string& id, const std::string& tokenHash, const std::string& record,
                           std::int64_t now) {
    Lease c(*this);
    InTransaction(*c.operator->(), [&] {
        c->Run("player_new", "INSERT INTO players (id, record, version, created) VALUES ($1, $2, 1, $3)",
               {id, record, now});
        c->Run("token_new", "INSERT INTO tokens (token_hash, player_id, created) VALUES ($1, $2, $3)",
               {tokenHash, id, now});
    });
}

void Storage::AddToken(const std::string& playerId, const std::string& tokenHash, std::int64_t now) {
    Lease c(*this);
    c->Run("token_new", "INSERT INTO tokens (token_hash, player_id, created) VALUES ($1, $2, $3)",
           {tokenHash, playerId, now});
}

// An unknown player and one without tokens both give an empty list. The order is unspecified.
std::vector<std::string> Storage::TokenHashes(const std::string& playerId) {
    Lease c(*this);
    SqlResult r = c->Run("token_list", "SELECT token_hash FROM tokens WHERE player_id = $1", {playerId});
    std::vector<std::string> out;
    for (auto& row : r.rows)
        out.push_back(std::move(row[0]));
    return out;
}

std::optional<PlayerRow> Storage::LoadPlayer(const std::string& id) {
    Lease c(*this);
    SqlResult r = c->Run("player_get", "SELECT record, version FROM players WHERE id = $1", {id});
    if (r.rows.empty()) return std::nullopt;
    return PlayerRow{id, std::move(r.rows[0][0]), std::stoll(r.rows[0][1])};
}

// The left join returns the player even when the request is not stored, and one query shows both
// as of the same moment. `applied` is written only when the request is found, so pass it in empty.
std::optional<PlayerRow> Storage::LoadPlayer(const std::string& id, const std::string* requestId,
                                             std::optional<AppliedRequest>* applied) {
    // Delegates before taking a lease, since the other overload takes its own.
    if (!requestId) return LoadPlayer(id);
    Lease c(*this);
    SqlResult r = c->Run("player_get_request",
                         "SELECT p.record, p.version, r.op, r.response FROM players p LEFT JOIN requests r "
                         "ON r.player_id = p.id AND r.request_id = $2 WHERE p.id = $1",
                         {id, *requestId});
    if (r.rows.empty()) return std::nullopt;
    auto& row = r.rows[0];
    // The columns of an unmatched request are NULL and arrive as empty text, so an empty op means
    // not applied. Stored ops must therefore never be empty.
    if (applied && row.size() == 4 && !row[2].empty()) *applied = AppliedRequest{std::move(row[2]), std::move(row[3])};
    return PlayerRow{id, std::move(row[0]), std::stoll(row[1])};
}

std::optional<AppliedRequest> Storage::FindRequest(const std::string& playerId, const std::string& requestId) {
    Lease c(*this);
    SqlResult r = c->Run("request_get", "SELECT op, response FROM requests WHERE player_id = $1 AND request_id = $2",
                         {playerId, requestId});
    if (r.rows.empty()) return std::nullopt;
    return AppliedRequest{std::move(r.rows[0][0]), std::move(r.rows[0][1])};
}

// Optimistic locking: if two writers loaded version 7, the first makes it 8, and the second's
// update matches no row and ends as Conflict. Its request row is rolled back too, so the same id
// can be sent again with a fresh version. The check uses `expectedVersion`; `updated.version` is
// not read.
CommitOutcome Storage::Commit(const PlayerRow& updated, std::int64_t expectedVersion, const std::string& requestId,
                              const std::string& op, const std::string& response, std::int64_t now) {
    Lease c(*this);
    try {
        return InTransaction(*c.operator->(), [&] {
            // The request first: a duplicate stops here, before the record is touched.
            c->Run("request_new",
                   "INSERT INTO requests (player_id, request_id, op, response, applied) VALUES ($1, $2, $3, $4, $5)",
                   {updated.id, requestId, op, response, now});
            SqlResult u = c->Run("player_put",
                                 "UPDATE players SET record = $1, version = version + 1 WHERE id = $2 AND version = $3",
                                 {updated.record, updated.id, expectedVersion});
            if (u.affected != 1) throw VersionConflict();
            return CommitOutcome::Done;
        });
    } catch (const VersionConflict&) {
        return CommitOutcome::Conflict;
    } catch (const UniqueViolation&) {
        return CommitOutcome::Duplicate;
    }
}

void Storage::SetTransferCode(const std::string& playerId, const std::string& codeHash, std::int64_t expires) {
    Lease c(*this);
    InTransaction(*c.operator->(), [&] {
        // The old code must go first because player_id is unique in this table. If the insert
        // fails, the rollback brings the old code back.
        c->Run("code_drop", "DELETE FROM transfer_codes WHERE player_id = $1", {playerId});
        c->Run("code_new", "INSERT INTO transfer_codes (code_hash, player_id, expires) VALUES ($1, $2, $3)",
               {codeHash, playerId, expires});
    });
}

std::optional<std::string> Storage::TakeTransferCode(const std::string& codeHash, std::int64_t now) {
    Lease c(*this);
    // The return type is spelled out because the lambda returns both nullopt and a string.
    return InTransaction(*c.operator->(), [&]() -> std::optional<std::string> {
        SqlResult r = c->Run("code_get", "SELECT player_id, expires FROM transfer_codes WHERE code_hash = $1", {codeHash});
        if (r.rows.empty()) return std::nullopt;
        c->Run("code_use", "DELETE FROM transfer_codes WHERE code_hash = $1", {codeHash});
        // Returning nullopt is no exception, so the delete above is still committed and an expired
        // code is gone. A code whose expiry equals `now` is accepted.
        if (std::stoll(r.rows[0][1]) < now) return std::nullopt;
        return r.rows[0][0];
    });
}

namespace {
// The bucket refilled for the time since it was last touched (never for a clock gone back), capped
// at the burst: $2 burst, $3 now, $4 refill per millisecond.
const std::string kNow = "CAST($3 AS BIGINT)";
// These strings are built at start-up in the order written, so each must stay below the ones it
// uses.
const std::string kBurst = "CAST($2 AS BIGINT)";
// With 200000 stored, 500 ms passed and a refill of 1000, this gives 700000, still short of the
// 1000000 one request costs.
const std::string kRefilled = "rate_buckets.tokens + (CASE WHEN " + kNow + " > rate_buckets.updated THEN " + kNow +
                              " - rate_buckets.updated ELSE 0 END) * CAST($4 AS BIGINT)";
const std::string kCapped = "(CASE WHEN " + kRefilled + " > " + kBurst + " THEN " + kBurst + " ELSE " + kRefilled + " END)";
// One statement, so two processes taking from one bucket at once never both see it full; a bucket
// that has less than one request left is not touched and nothing is returned.
const std::string kTakeToken =
    "INSERT INTO rate_buckets (bucket, tokens, updated) VALUES ($1, " + kBurst + " - 1000000, " + kNow + ") "
    "ON CONFLICT (bucket) DO UPDATE SET tokens = " + kCapped + " - 1000000, "
    "updated = CASE WHEN " + kNow + " > rate_buckets.updated THEN " + kNow + " ELSE rate_buckets.updated END "
    "WHERE " + kCapped + " >= 1000000 RETURNING tokens";
} // namespace

// A returned row means the request was taken. The parameters follow the SQL numbering, with the
// time as $3 and the refill as $4, not the order of the arguments. A new bucket with a burst of
// 5000000 starts at 4000000.
bool Storage::TakeToken(const std::string& bucket, std::int64_t burst, std::int64_t perMs, std::int64_t nowMs) {
    Lease c(*this);
    SqlResult r = c->Run("rate_take", kTakeToken.c_str(), {bucket, burst, nowMs, perMs});
    return !r.rows.empty();
}

// Repeats the refill sum of kTakeToken in C++, so the two must change together. The answer is only
// a snapshot: another caller may take the last request before TakeToken runs.
bool Storage::HasToken(const std::string& bucket, std::int64_t burst, std::int64_t perMs, std::int64_t nowMs) {
    Lease c(*this);
    SqlResult r = c->Run("rate_peek", "SELECT tokens, updated FROM rate_buckets WHERE bucket = $1", {bucket});
    // A bucket without a row has not been used or was swept, and counts as full.
    if (r.rows.empty()) return true;
    const std::int64_t tokens = std::stoll(r.rows[0][0]), updated = std::stoll(r.rows[0][1]);
    // A clock gone back counts as no time passed, as in the SQL.
    const std::int64_t since = nowMs > updated ? nowMs - updated : 0;
    // Past the point where the bucket is full the product no longer matters (and must not overflow).
    if (since >= (burst - tokens) / std::max<std::int64_t>(perMs, 1) + 1) return true;
    // With 400000 left and a refill of 1000, 600 ms reach exactly 1000000 and pass, while 599 ms
    // give 999000 and do not.
    return tokens + since * perMs >= 1000000;
}

// A deleted bucket starts full again, so the cutoff must lie at least a whole refill back: a burst
// of 5000000 at 1000 per ms needs 5000 ms. Otherwise sweeping would hand out requests early.
void Storage::SweepTokens(const std::string& prefix, std::int64_t olderThanMs) {
    Lease c(*this);
    c->Run("rate_sweep", "DELETE FROM rate_buckets WHERE bucket LIKE $1 AND updated < CAST($2 AS BIGINT)",
           {prefix + "%", olderThanMs});
}

// Groups by player as well, so an id used by two players gives two entries. The primary key of
// requests holds each count at 1.
std::vector<std::pair<std::string, long long>> Storage::CountRequests(const std::string& op) {
    Lease c(*this);
    SqlResult r = c->Run("request_count",
                         "SELECT request_id, COUNT(*) FROM requests WHERE op = $1 GROUP BY player_id, request_id",
                         {op});
    std::vector<std::pair<std::string, long long>> out;
    for (auto& row : r.rows)
        out.emplace_back(std::move(row[0]), std::stoll(row[1]));
    return out;
}

std::vector<std::tuple<std::string, std::string, long long>> Storage::CountRequestsByPlayer(const std::string& op) {
    Lease c(*this);
    SqlResult r = c->Run("request_count_player",
                         "SELECT player_id, request_id, COUNT(*) FROM requests WHERE op = $1 "
                         "GROUP BY player_id, request_id",
                         {op});
    std::vector<std::tuple<std::string, std::string, long long>> out;
    for (auto& row : r.rows)
        out.emplace_back(std::move(row[0]), std::move(row[1]), std::stoll(row[2]));
    return out;
}

} // namespace server
