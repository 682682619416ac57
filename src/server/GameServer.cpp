/*
 * Answers the game's HTTP or HTTPS requests with JSON, keeping player records in the storage and
 * leaving changes to them to the rules. A request first passes the limit per address; on the
 * routes that need a signed-in player it then passes the token check and the limit per player. A
 * call runs the rules on the record just read and commits the result against the version it read,
 * starting over when another writer came first. Handlers run on several pool threads and share the
 * storage, the rules, the limiters and the token cache, which has its own mutex. Bind must succeed
 * before Run, which blocks its thread until Stop is called from another one.
 */
#include "server/GameServer.h"

#include "engine/io/Log.h"
#include "game/backend/BackendWire.h"
#include "game/backend/SaveFormat.h"
#include "server/Secrets.h"

#include <httplib.h>
#include <sodium.h>

#include <chrono>
#include <thread>

namespace server {

using engine::Json;
using engine::Log;

namespace {

void Reply(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}
void Fail(httplib::Response& res, int status, const std::string& error) { Reply(res, status, Json{{"error", error}}); }

// Refuses nesting deeper than the limit while reading, before any value is built.
struct DepthCheck : nlohmann::json_sax<Json> {
    // Containers open at this point of the text. With a limit of 2, [[1]] passes and [[[1]]] stops
    // at its third bracket.
    int depth = 0, limit = 0;
    bool tooDeep = false;
    bool Enter() {
        if (++depth <= limit) return true;
        // A syntax error ends the parse with false too; this flag lets Body give the two cases
        // different messages.
        tooDeep = true;
        return false;
    }
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t&) override { return true; }
    // The comma operator lowers the depth and then returns true to go on. Without the decrement
    // siblings would add up: [[],[]] would count 3 instead of 2.
    bool end_object() override { return --depth, true; }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return --depth, true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

// The body as a JSON object, or a 4xx already given.
std::optional<Json> Body(const httplib::Request& req, httplib::Response& res, int maxDepth) {
    // Reads the body twice: the first pass only measures depth and builds nothing, the second
    // builds the value. Callers return at once on nullopt, because the answer is already written.
    DepthCheck check;
    check.limit = maxDepth;
    const bool ok = Json::sax_parse(req.body, &check, nlohmann::detail::input_format_t::json, false);
    if (check.tooDeep) {
        Fail(res, 400, "JSON nested deeper than " + std::to_string(maxDepth));
        return std::nullopt;
    }
    std::optional<Json> body = ok ? engine::json::Parse(req.body) : std::nullopt;
    if (!body || !body->is_object()) {
        Fail(res, 400, "the body must be a JSON object");
        return std::nullopt;
    }
    return body;
}

// Text that does not parse becomes an empty object, so a replayed answer can still be sent.
Json RecordJson(const std::string& text) {
    std::optional<Json> j = engine::json::Parse(text);
    return j ? *j : Json::object();
}

// The answer with the stored record spliced in as it is: the record is the largest part of most
// answers, and reading it only to write it out again was a good share of a request's time. The
// stored text is always one the rules wrote.
void ReplyWithRecord(httplib::Response& res, int status, const Json& body, const std::string& record) {
    // Works on text: the body {"serverTime":5} with the record {"a":1} gives
    // {"serverTime":5,"record":{"a":1}}. The body must be a JSON object, since its last character
    // is cut off unchecked.
    std::string text = body.dump();
    text.pop_back(); // the object's closing brace
    // The 12 extra bytes cover the ten characters of the key with its comma and quotes, and the
    // closing brace.
    text.reserve(text.size() + record.size() + 12);
    // An empty body leaves just the opening brace, where a leading comma would make the JSON
    // invalid.
    text += body.empty() ? "\"record\":" : ",\"record\":";
    text += record.empty() ? "{}" : record;
    text += '}';
    res.status = status;
    res.set_content(std::move(text), "application/json");
}

// Keeps full player ids out of the log. An id shorter than 8 characters comes back whole.
std::string ShortId(const std::string& id) { return id.substr(0, 8); }
} // namespace

// The limiters read the members _settings and _storage, because the parameters have been moved
// from. Members are initialised in the order the class declares them, so those two must be
// declared before the limiters.
GameServer::GameServer(ServerSettings settings, std::unique_ptr<Storage> storage,
                       std::shared_ptr<const BackendCore::GameDataScriptable> config,
                       std::shared_ptr<const BackendCore::IClock> clock)
    : _settings(std::move(settings)), _storage(std::move(storage)), _config(std::move(config)),
      _rules(std::move(clock)), _perPlayer(_settings.playerRate, _settings.playerBurst),
      _perAddress(_settings.addressRate, _settings.addressBurst),
      _signups(*_storage, "signup", _settings.signupRate, _settings.signupBurst),
      _links(*_storage, "link", _settings.linkRate, _settings.linkBurst),
      _linkFailures(*_storage, "link-all", _settings.linkFailRate, _settings.linkFailBurst) {
    // TLS needs both paths; with either one empty the server speaks plain HTTP.
    if (!_settings.tlsCert.empty() && !_settings.tlsKey.empty())
        _http = std::make_unique<httplib::SSLServer>(_settings.tlsCert.c_str(), _settings.tlsKey.c_str());
    else
        _http = std::make_unique<httplib::Server>();
    Routes();
}

GameServer::~GameServer() = default;

bool GameServer::Bind() {
    if (!_http->is_valid()) {
        Log::Error("Server: the TLS certificate or key cannot be used");
        return false;
    }
    // Port 0 lets the system pick a free port, and _port then holds the real one. A failure in
    // either branch leaves a value that is not positive, so one check below covers both.
    if (_settings.port == 0)
        _port = _http->bind_to_any_port(_settings.host);
    else
        _port = _http->bind_to_port(_settings.host, _settings.port) ? _settings.port : -1;
    if (_port <= 0) {
        Log::Error("Server: cannot listen on " + _settings.host + ":" + std::to_string(_settings.port));
        return false;
    }
    return true;
}

void GameServer::Run() {
    _http->listen_after_bind();
    // Set however the loop ended, so that a Stop still waiting for it to start does not wait for
    // ever.
    _finished = true;
}

void GameServer::Stop() {
    // A stop asked for before the loop has started would be lost: wait for it to run first.
    while (!_finished && !_http->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    _http->stop();
}

void GameServer::Routes() {
    httplib::Server& http = *_http;
    const int threads = _settings.threads;
    // The HTTP library calls this when it starts to listen and owns the pool it gets back.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http.set_payload_max_length(_settings.maxBodyBytes);
    http.set_read_timeout(10, 0);
    http.set_write_timeout(10, 0);
    // A kept connection holds a pool thread while it lasts, so these two limits and the thread
    // count should be tuned together.
    http.set_keep_alive_max_count(10000);
    http.set_keep_alive_timeout(30);
    // Small answers go out at once, not after the peer's delayed acknowledgement.
    http.set_tcp_nodelay(true);

    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        std::string why = "unknown";
        try {
            // Rethrowing is how the type is recovered from the pointer. A storage failure becomes
            // 503, which invites a retry; the rest become 500, with the cause in the log only.
            std::rethrow_exception(ep);
        } catch (const StorageError& e) {
            Log::Error(std::string("Server: storage failed: ") + e.what());
            return Fail(res, 503, "storage unavailable, try again");
        } catch (const std::exception& e) {
            why = e.what();
        } catch (...) {
        }
        Log::Error("Server: request failed: " + why);
        Fail(res, 500, "internal error");
    });
    // Errors without a body of their own (no route, a body over the limit) still answer JSON.
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Answers written by Fail already have a body and must stay as they are.
        if (!res.body.empty()) return;
        Fail(res, res.status, res.status == 413 ? "body too large" : res.status == 404 ? "no such path" : "bad request");
    });
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // Runs before a route is chosen, so health checks, browser preflights and unknown paths
        // use up the address's allowance too.
        if (!_perAddress.Allow(req.remote_addr)) {
            Fail(res, 429, "too many requests from this address");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // Who is asking: "Authorization: Bearer <player id>:<token>", checked against the stored hashes.
    auto authenticate = [this](const httplib::Request& req, httplib::Response& res) -> std::optional<std::string> {
        const std::string header = req.get_header_value("Authorization");
        const std::string prefix = "Bearer ";
        // Searching starts behind the prefix. In "Bearer ab:cd" the colon is at 9, so the id is
        // the 2 characters from 7 and the token starts at 10.
        const std::size_t colon = header.find(':', prefix.size());
        if (header.rfind(prefix, 0) != 0 || colon == std::string::npos) {
            Fail(res, 401, "sign-in required");
            return std::nullopt;
        }
        const std::string id = header.substr(prefix.size(), colon - prefix.size());
        const std::string token = header.substr(colon + 1);
        // Malformed credentials are turned away here, before they cost a hash or a trip to the
        // storage.
        if (!secrets::IsPlainId(id) || token.size() != 64) {
            Fail(res, 401, "sign-in required");
            return std::nullopt;
        }
        const std::string hash = secrets::Hash(token);
        auto matches = [&hash](const std::vector<std::string>& hashes) {
            bool known = false;
            for (const std::string& stored : hashes)
                known = secrets::SameHash(hash, stored) || known;
            return known;
        };
        // Known devices are kept in memory; a device linked through another process is looked up.
        bool known = false;
        {
            // The lock covers only the lookup. It is released before the storage is asked, so a
            // slow read does not hold up other players.
            std::lock_guard lock(_tokensMutex);
            auto it = _tokens.find(id);
            known = it != _tokens.end() && matches(it->second);
        }
        if (!known) {
            std::vector<std::string> stored = _storage->TokenHashes(id);
            // Must come before the list is moved into the cache below, which would leave nothing
            // to compare.
            known = matches(stored);
            std::lock_guard lock(_tokensMutex);
            // Bounds the memory used. Dropping the whole map costs only one storage read per
            // player, on the next request.
            if (_tokens.size() > 100000) _tokens.clear();
            _tokens[id] = std::move(stored);
        }
        if (!known) {
            Fail(res, 401, "unknown player or token");
            return std::nullopt;
        }
        // Comes after the token check, so a caller with a wrong token cannot use up the player's
        // allowance.
        if (!_perPlayer.Allow(id)) {
            Fail(res, 429, "too many requests, slow down");
            return std::nullopt;
        }
        return id;
    };

    // The browser game calls from the page's own origin: that origin, and only it, may read answers.
    if (!_settings.allowOrigin.empty()) {
        const std::string origin = _settings.allowOrigin;
        http.set_post_routing_handler([origin](const httplib::Request&, httplib::Response& res) {
            // Vary tells caches that the answer depends on the asking origin.
            res.set_header("Access-Control-Allow-Origin", origin);
            res.set_header("Vary", "Origin");
        });
        // A browser sends this preflight without the Authorization header, so the route must not
        // ask for sign-in. It may reuse the answer for 600 seconds.
        http.Options(R"(/v1/.*)", [origin](const httplib::Request&, httplib::Response& res) {
            res.set_header("Access-Control-Allow-Methods", "GET, POST");
            res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
            res.set_header("Access-Control-Max-Age", "600");
            res.status = 204;
        });
    }

    http.Get("/health", [this](const httplib::Request&, httplib::Response& res) {
        Reply(res, 200, Json{{"ok", true}, {"storage", _storage->Kind()}, {"schema", _storage->StoredSchemaVersion()}});
    });

    http.Post("/v1/players", [this](const httplib::Request& req, httplib::Response& res) {
        if (!_signups.Allow(req.remote_addr)) return Fail(res, 429, "too many new players from this address");
        const std::string id = secrets::NewPlayerId();
        const std::string token = secrets::NewToken();
        // Only the token's hash is stored; the answer below is the one time the token itself is
        // sent, and the client has to keep it.
        _storage->CreatePlayer(id, secrets::Hash(token), _rules.NewPlayerRecord(), _rules.Now());
        Log::Info("Server: new player " + ShortId(id));
        Reply(res, 201, Json{{"playerId", id}, {"token", token}, {"serverTime", _rules.Now()}});
    });

    http.Post("/v1/transfer-code", [this, authenticate](const httplib::Request& req, httplib::Response& res) {
        const auto id = authenticate(req, res);
        if (!id) return;
        const std::string code = secrets::NewTransferCode();
        const BackendCore::Ticks expires =
            BackendCore::ticks::Add(_rules.Now(), BackendCore::ticks::PerMinute * _settings.codeMinutes);
        _storage->SetTransferCode(*id, secrets::Hash(code), expires);
        Log::Info("Server: transfer code made for player " + ShortId(*id));
        // Both lifetimes come from codeMinutes: 10 would give an expiry ten minutes from now and
        // 600 seconds here.
        Reply(res, 200, Json{{"code", code}, {"expiresInSeconds", _settings.codeMinutes * 60}});
    });

    // Needs no sign-in, as the new device has no token yet: the code stands in for it.
    http.Post("/v1/link", [this](const httplib::Request& req, httplib::Response& res) {
        if (!_links.Allow(req.remote_addr)) return Fail(res, 429, "too many attempts, wait a minute");
        const auto body = Body(req, res, _settings.maxJsonDepth);
        if (!body) return;
        const auto it = body->find("code");
        // A missing code or one that is not a string becomes nullopt and ends in the same 404 as a
        // wrong one, counted as a failure as well.
        const auto code = it != body->end() && it->is_string() ? secrets::NormalizeCode(it->get<std::string>())
                                                               : std::nullopt;
        // Wrong codes from many addresses together are bounded too (right ones never use it up).
        if (!_linkFailures.HasRoom("all")) return Fail(res, 429, "too many attempts, wait a minute");
        const auto player = code ? _storage->TakeTransferCode(secrets::Hash(*code), _rules.Now()) : std::nullopt;
        if (!player) {
            _linkFailures.Allow("all");
            return Fail(res, 404, "unknown or expired code");
        }
        const std::string token = secrets::NewToken();
        // A cached hash list of this player lacks the new hash, so the device's first request
        // misses in authenticate, which then reloads the list.
        _storage->AddToken(*player, secrets::Hash(token), _rules.Now());
        Log::Info("Server: a device linked to player " + ShortId(*player));
        Reply(res, 200, Json{{"playerId", *player}, {"token", token}});
    });

    http.Get("/v1/record", [this, authenticate](const httplib::Request& req, httplib::Response& res) {
        const auto id = authenticate(req, res);
        if (!id) return;
        const auto row = _storage->LoadPlayer(*id);
        if (!row) return Fail(res, 404, "no such player");
        ReplyWithRecord(res, 200, Json{{"serverTime", _rules.Now()}}, row->record);
    });

    http.Post("/v1/call", [this, authenticate](const httplib::Request& req, httplib::Response& res) {
        const auto id = authenticate(req, res);
        if (!id) return;
        const auto body = Body(req, res, _settings.maxJsonDepth);
        if (!body) return;
        const auto opIt = body->find("op");
        // The order matters: the type is checked before get, which throws on a value that is not a
        // string.
        if (opIt == body->end() || !opIt->is_string() || !BackendCore::wire::IsOperation(opIt->get<std::string>()))
            return Fail(res, 400, "op must name a request");
        const std::string op = opIt->get<std::string>();
        if (op.rfind("Debug_", 0) == 0 && !_settings.allowDebug) return Fail(res, 403, "debug requests are off");
        const auto argsIt = body->find("args");
        const Json args = argsIt == body->end() ? Json::object() : *argsIt;
        // Decides the rest of the path: a changing operation needs a request id and a commit,
        // while a reading one is answered straight from the loaded row.
        const bool changes = BackendCore::wire::Changes(op);
        std::string requestId;
        if (changes) {
            const auto rid = body->find("requestId");
            if (rid == body->end() || !rid->is_string() || !secrets::IsPlainId(rid->get<std::string>()))
                return Fail(res, 400, "requestId must be 1 to 64 of A-Z a-z 0-9 - _");
            requestId = rid->get<std::string>();
        }
        // Gives a repeated request its first response together with the current record, so a
        // client that lost the answer can catch up without applying the change twice. Without a
        // row from the caller it loads one.
        auto replay = [&](const AppliedRequest& applied, std::optional<PlayerRow> row) {
            if (!row) row = _storage->LoadPlayer(*id);
            ReplyWithRecord(res, 409,
                            Json{{"error", "request already applied"},
                                 {"op", applied.op},
                                 {"response", RecordJson(applied.response)},
                                 {"serverTime", _rules.Now()}},
                            row ? row->record : "");
        };
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (attempt > 0) {
                // Lost a race with another writer of this record: step aside a little, at random, so
                // the two do not meet again.
                std::this_thread::sleep_for(std::chrono::microseconds(200 * attempt + randombytes_uniform(1000)));
            }
            // The record, and the request when it was applied already, in one trip to the database.
            std::optional<AppliedRequest> applied;
            // The request id is looked up on the first try only; if a twin is applied later,
            // Commit reports it as Duplicate.
            const auto row = _storage->LoadPlayer(*id, changes && attempt == 0 ? &requestId : nullptr, &applied);
            if (applied) return replay(*applied, row);
            if (!row) return Fail(res, 404, "no such player");
            if (op == "PushSessionResult") {
                BackendCore::SessionResult session;
                std::string error;
                const auto s = args.is_object() ? args.find("session") : args.end();
                // The is_object test comes first, so the iterator is compared and read only when
                // args really is an object.
                if (!args.is_object() || s == args.end() || !BackendCore::wire::ReadSession(*s, session, &error))
                    return Fail(res, 400, error.empty() ? "session missing" : error);
                // Checked inside the loop because after a conflict the player's record may differ
                // from the one checked before. Without a readable user or a configuration the text
                // stays empty and the rules decide alone.
                const auto user = BackendCore::SaveFormat::Read(row->record).user;
                const std::string refused = user && _config ? _limits.Check(session, *user, *_config) : "";
                if (!refused.empty()) {
                    Log::Warning("Server: battle result of player " + ShortId(*id) + " refused: " + refused);
                    return Fail(res, 422, "battle result refused: " + refused);
                }
            }
            // Works on the text of the record and stores nothing, so a refused or outrun attempt
            // can simply be dropped.
            RuleOutcome outcome = _rules.Run(row->record, op, args);
            if (!outcome.accepted) return Fail(res, 400, outcome.error);
            Json reply{{"response", outcome.response}, {"serverTime", _rules.Now()}};
            if (!changes) {
                return ReplyWithRecord(res, 200, reply, row->record);
            }
            // An accepted request that changed nothing is committed too, with the old record, so
            // that its id and response are handed to the storage like any other.
            PlayerRow updated{*id, outcome.changed ? outcome.record : row->record, row->version};
            switch (_storage->Commit(updated, row->version, requestId, op, outcome.response.dump(), _rules.Now())) {
            case CommitOutcome::Done:
                return ReplyWithRecord(res, 200, reply, updated.record);
            case CommitOutcome::Duplicate:
                // A twin with the same id got in between the load and the commit, so its stored
                // response is the answer to give.
                if (const auto applied = _storage->FindRequest(*id, requestId)) return replay(*applied, std::nullopt);
                return Fail(res, 409, "request already applied");
            case CommitOutcome::Conflict:
                continue; // another device or process wrote first: read again and rerun the rules
            }
        }
        // Reached only after 20 conflicts in a row. None of these tries was committed, so the
        // client can send the same request id again.
        Fail(res, 503, "the record is busy, try again");
    });
}

} // namespace server
