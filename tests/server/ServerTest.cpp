// bowkeep-server end to end over HTTP: accounts, transfer codes, idempotent requests, hostile
// requests and two servers over one database. Runs on SQLite, and on PostgreSQL too when
// BOWKEEP_TEST_POSTGRES holds a connection URI (scripts/test starts a cluster for it).
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "game/backend/BackendWire.h"
#include "game/backend/GameData.h"
#include "server/GameServer.h"
#include "server/Secrets.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using engine::Json;
using namespace server;

// PostgreSQL ignores name, so all its tests share one database, while each SQLite test gets its
// own file in a directory named after the process id. The variable must be set before the
// postgresql branch runs, since a std::string cannot be built from a null pointer; SetUp skips the
// test first when it is missing.
std::string Db(const std::string& kind, const std::string& name) {
    if (kind == "postgresql") return std::getenv("BOWKEEP_TEST_POSTGRES");
    const auto dir = std::filesystem::temp_directory_path() / ("bowkeep-server-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return "sqlite:" + (dir / (name + ".db")).string();
}

// One server on a free port of 127.0.0.1, serving from its own thread.
struct Running {
    // The serving thread holds this object's address, so a Running has to stay where it was built.
    // The unique_ptr member and the declared destructor leave it neither copyable nor movable.
    std::unique_ptr<GameServer> server;
    std::thread thread;
    Running(const std::string& db, std::shared_ptr<const BackendCore::IClock> clock, ServerSettings settings = {}) {
        // Port 0 lets the system choose, so two servers can run side by side. Whatever the caller
        // set is overwritten, and Client asks the server which port it got.
        settings.port = 0;
        server = std::make_unique<GameServer>(settings, Storage::Open(db, 4), BackendCore::GameData::ConfigPtr(),
                                              std::move(clock));
        // Binding comes before the thread starts, so the port is known by the time the constructor
        // returns and a test can connect at once.
        EXPECT_TRUE(server->Bind());
        thread = std::thread([this] { server->Run(); });
    }
    ~Running() {
        // Stop has to come before join, which would otherwise wait for a Run that does not return.
        // The join is needed too: destroying a thread that is still joinable ends the program.
        server->Stop();
        thread.join();
    }
    httplib::Client Client() const {
        httplib::Client c("127.0.0.1", server->Port());
        c.set_read_timeout(20, 0);
        return c;
    }
};

struct Player {
    std::string id, token;
    httplib::Headers Auth() const { return {{"Authorization", "Bearer " + id + ":" + token}}; }
};

// Text that does not parse becomes a null Json, so a check such as contains("error") simply comes
// out false.
Json Parse(const std::string& text) {
    auto j = engine::json::Parse(text);
    return j ? *j : Json();
}

// Builds the session through the game's own wire conversion. Fields not set here keep the defaults
// of SessionResult.
Json Session(bool win, int kills, int coins) {
    BackendCore::SessionResult s;
    s.levelComplete = win;
    s.killedEnemies = kills;
    s.coins = coins;
    s.hpPercentLeft = 0.9f;
    return BackendCore::wire::ToJson(s);
}

class ServerTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        secrets::Init();
        if (const char* assets = std::getenv("BOWKEEP_ASSETS")) engine::Resources::SetRoot(assets);
        // Each test sets the configuration again: another test in this program may have reset it.
        std::shared_ptr<const BackendCore::GameDataScriptable> config =
            BackendCore::GameDataScriptable::Load("Scriptables/GameDataConfig");
        // This must happen before a Running is made, because its constructor hands the current
        // configuration to the server.
        BackendCore::GameData::SetConfig(config);
        // The skip leaves SetUp before clock, db and running are set. TearDown still runs
        // afterwards: resetting an empty pointer does nothing, and the directory is removed for
        // SQLite alone.
        if (GetParam() == "postgresql" && !std::getenv("BOWKEEP_TEST_POSTGRES"))
            GTEST_SKIP() << "BOWKEEP_TEST_POSTGRES not set";
        // Every server a test starts is given this same clock, so two servers over one database
        // agree on the time.
        clock = std::make_shared<BackendCore::ManualClock>(BackendCore::ticks::FromDate(2026, 3, 1, 12));
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterised test's name holds a slash, which would point the SQLite file into a
        // directory nobody created: "SomeTest/sqlite" becomes "SomeTest_sqlite".
        for (char& ch : name)
            if (ch == '/') ch = '_';
        db = Db(GetParam(), name);
        ServerSettings settings;
        // One address sends all the requests, so these limits are set far above what the tests
        // need. Tests about limiting replace this server with one of their own.
        settings.linkRate = 1000, settings.linkBurst = 1000;
        settings.signupRate = 1000, settings.signupBurst = 1000;
        running = std::make_unique<Running>(db, clock, settings);
        // The database keeps its rate limits from test to test (PostgreSQL's from run to run): every
        // test starts with full buckets, whatever ran before it.
        auto raw = GetParam() == "sqlite" ? OpenSqlite(db.substr(7)) : OpenPostgres(db);
        // This runs after the server has opened the database, as a new SQLite file has no tables
        // before that. substr(7) cuts off the "sqlite:" prefix, leaving the plain path.
        raw->Run("clear", "DELETE FROM rate_buckets", {});
    }
    void TearDown() override {
        // The server goes first, so that its thread has ended before the files are deleted. The
        // whole directory of this process is removed, and Db creates it again for the next test.
        running.reset();
        if (GetParam() == "sqlite") std::filesystem::remove_all(std::filesystem::path(db.substr(7)).parent_path());
    }

    Player NewPlayer() {
        auto c = running->Client();
        auto r = c.Post("/v1/players", "{}", "application/json");
        EXPECT_TRUE(r && r->status == 201);
        Json j = Parse(r ? r->body : "");
        return {j.value("playerId", ""), j.value("token", "")};
    }
    httplib::Result Call(const Player& p, const std::string& op, const std::string& requestId, Json args = Json::object()) {
        Json body{{"op", op}, {"args", std::move(args)}};
        // An empty id leaves the field out altogether, which is how the hostile cases send a
        // request without one.
        if (!requestId.empty()) body["requestId"] = requestId;
        return running->Client().Post("/v1/call", p.Auth(), body.dump(), "application/json");
    }
    Json Record(const Player& p) {
        // Any answer but 200 gives a null Json, which differs from a real record when the two are
        // compared.
        auto r = running->Client().Get("/v1/record", p.Auth());
        return r && r->status == 200 ? Parse(r->body)["record"] : Json();
    }

    std::shared_ptr<BackendCore::ManualClock> clock;
    std::string db;
    std::unique_ptr<Running> running;
};

TEST_P(ServerTest, CareerCountsEachWinOnceWhateverIsRetried) {
    Player p = NewPlayer();
    ASSERT_EQ(Call(p, "InitializeRequest", "init")->status, 200);
    for (int i = 0; i < 5; ++i) {
        const std::string rid = "win-" + std::to_string(i);
        auto first = Call(p, "PushSessionResult", rid, {{"session", Session(true, 20, 100)}});
        ASSERT_EQ(first->status, 200) << first->body;
        // The answer was lost on the way: the retry is told what happened the first time.
        auto again = Call(p, "PushSessionResult", rid, {{"session", Session(true, 20, 100)}});
        ASSERT_EQ(again->status, 409);
        EXPECT_EQ(Parse(again->body)["response"], Parse(first->body)["response"]);
    }
    const Json record = Record(p);
    // Ten requests were sent for five wins, so a retry that counted would push the level past 5.
    EXPECT_EQ(record["lastUnlockedLevel"], 5);
    // Five wins of 100 coins make 500. This is only a lower bound; the exact count rests on the
    // level above.
    EXPECT_EQ(record["wallet"]["softCurrency"].get<int>() >= 500, true);
    // A purchase the record cannot afford is the rules' refusal, answered as the game shows it.
    auto hero = Call(p, "PurchaseHero", "hero", {{"heroId", "warden"}});
    ASSERT_EQ(hero->status, 200);
    EXPECT_FALSE(Parse(hero->body)["response"]["success"].get<bool>());
}

TEST_P(ServerTest, HostileRequestsAreRefusedAndLeaveTheRecordAlone) {
    Player p = NewPlayer();
    ASSERT_EQ(Call(p, "InitializeRequest", "init")->status, 200);
    ASSERT_EQ(Call(p, "PushSessionResult", "played", {{"session", Session(true, 10, 40)}})->status, 200);
    // Taken after the "played" win, whose request id is replayed below. Every case is compared
    // with this one snapshot, so a change that slips through also fails the cases after it.
    const Json before = Record(p);
    // The brackets balance, so the text is well-formed JSON and its refusal cannot be put down to
    // a syntax error.
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    const Json goodSession{{"session", Session(true, 10, 40)}};
    struct Case {
        const char* what;
        int status;
        // Held as a function so that each request goes out inside the loop, after the previous
        // case has been checked.
        std::function<httplib::Result()> send;
    };
    auto raw = [&](httplib::Headers h, std::string body) {
        // Headers and body are captured by value because the parameters of raw are gone by the
        // time the loop calls this.
        return [this, h, body] { return running->Client().Post("/v1/call", h, body, "application/json"); };
    };
    // The player id is real, so the refusal depends on the token alone.
    Player wrong{p.id, std::string(64, 'a')};
    // Among the statuses, 422 marks a well-formed battle result that the rules reject, and 400 a
    // request that is malformed or unknown. The number out of range is 2 to the power 32, which
    // cut to 32 bits would turn into 0 and pass for a small type.
    const Case cases[] = {
        {"no token", 401, raw({}, Json{{"op", "Debug_AddCurrencies"}, {"requestId", "a"}}.dump())},
        {"a wrong token", 401, [&] { return Call(wrong, "PushSessionResult", "w", goodSession); }},
        {"a replayed request id", 409, [&] { return Call(p, "PushSessionResult", "played", goodSession); }},
        {"10,000 kills at level 1", 422,
         [&] { return Call(p, "PushSessionResult", "k", {{"session", Session(true, 10000, 10)}}); }},
        {"coins beyond the kills", 422,
         [&] { return Call(p, "PushSessionResult", "c", {{"session", Session(true, 5, 999999)}}); }},
        {"a 10 MB body", 413, raw(p.Auth(), std::string(10 * 1024 * 1024, ' '))},
        {"10,000 nested arrays", 400, raw(p.Auth(), deep)},
        {"a field of the wrong type", 400,
         [&] { return Call(p, "UpgradeInventoryItemRequest", "t", {{"type", "0"}}); }},
        {"a number out of range", 400,
         [&] { return Call(p, "UpgradeInventoryItemRequest", "r", {{"type", 4294967296LL}}); }},
        {"SQL in a string", 400,
         [&] { return Call(p, "PurchaseHero", "s", {{"heroId", "x'; DROP TABLE players; --"}}); }},
        {"SQL in a request id", 400,
         [&] { return Call(p, "PurchaseHero", "x'); DELETE FROM requests; --", {{"heroId", "warden"}}); }},
        {"an unknown field", 400, [&] { return Call(p, "ConsumeLive", "u", {{"lives", 6}}); }},
        {"an unknown request", 400, [&] { return Call(p, "DropEverything", "d"); }},
        {"a debug grant", 403, [&] { return Call(p, "Debug_AddCurrencies", "g", {{"sc", 5000}, {"hc", 5000}}); }},
        {"no request id", 400, [&] { return Call(p, "ConsumeLive", ""); }},
    };
    for (const Case& c : cases) {
        auto r = c.send();
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
        EXPECT_TRUE(Parse(r->body).contains("error")) << c.what << ": " << r->body;
        EXPECT_EQ(Record(p), before) << c.what;
    }
    // The server runs in this process, so its log can be read directly. Filtering by the start of
    // the player id keeps out lines about other players; the two expected are the 422 cases.
    int named = 0;
    for (const auto& line : engine::Log::Lines())
        named += line.text.find("battle result of player " + p.id.substr(0, 8) + " refused") != std::string::npos;
    EXPECT_EQ(named, 2) << "each refused result is logged with its player";
}

TEST_P(ServerTest, TransferCodeMovesThePlayerOnceAndExpires) {
    Player p = NewPlayer();
    // The win sets this record apart from a new player's, which gives the comparison after linking
    // something to show.
    ASSERT_EQ(Call(p, "PushSessionResult", "w1", {{"session", Session(true, 10, 40)}})->status, 200);
    auto code = [&] { return Parse(running->Client().Post("/v1/transfer-code", p.Auth(), "{}", "application/json")->body)["code"].get<std::string>(); };
    auto link = [&](const std::string& c) {
        return running->Client().Post("/v1/link", Json{{"code", c}}.dump(), "application/json");
    };
    const std::string old = code();
    const std::string fresh = code();
    EXPECT_EQ(link(old)->status, 404) << "a new code replaces the old";
    // Typed as a person might: lower case, with a dash.
    std::string typed = fresh.substr(0, 4) + "-" + fresh.substr(4);
    // The cast matters because tolower is undefined for negative char values.
    for (char& ch : typed) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    auto linked = link(typed);
    ASSERT_EQ(linked->status, 200);
    Player second{Parse(linked->body)["playerId"], Parse(linked->body)["token"]};
    EXPECT_EQ(second.id, p.id);
    // Both tokens are in use here: if just one of them were refused, its record would be null and
    // the comparison would fail.
    EXPECT_EQ(Record(second), Record(p));
    EXPECT_EQ(link(fresh)->status, 404) << "a code is used once";
    const std::string late = code();
    // Moves time on by 3,601 seconds, just past an hour, without waiting.
    clock->Advance(BackendCore::ticks::PerHour + BackendCore::ticks::PerSecond);
    EXPECT_EQ(link(late)->status, 404) << "an expired code";
    EXPECT_EQ(link("'; DROP TABLE--")->status, 404);
}

TEST_P(ServerTest, GuessingCodesIsSlowedDown) {
    // The generous server from SetUp would hide the limit, so one with default settings takes its
    // place on the same database.
    running.reset();
    running = std::make_unique<Running>(db, clock);
    int limited = 0;
    for (int i = 0; i < 20; ++i) {
        auto r = running->Client().Post("/v1/link", Json{{"code", secrets::NewTransferCode()}}.dump(), "application/json");
        limited += r && r->status == 429;
    }
    EXPECT_GE(limited, 10);
}

TEST_P(ServerTest, GuessesAndNewPlayersAreLimitedForAllProcessesTogether) {
    running.reset();
    ServerSettings strict;
    // Small buckets with a slow refill keep the number of requests let through close to the burst.
    strict.linkRate = 0.1, strict.linkBurst = 5;
    strict.signupRate = 0.1, strict.signupBurst = 3;
    // Two server processes behind one address: each has only the database in common with the other.
    Running a(db, clock, strict), b(db, clock, strict);
    int guesses = 0, players = 0;
    for (int i = 0; i < 20; ++i) {
        // The servers take turns, ten rounds each, which is enough for either to empty a bucket of
        // its own.
        const Running& to = i % 2 ? a : b;
        auto r = to.Client().Post("/v1/link", Json{{"code", secrets::NewTransferCode()}}.dump(), "application/json");
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->status == 404 || r->status == 429) << r->status;
        guesses += r->status == 404;
        auto p = to.Client().Post("/v1/players", "{}", "application/json");
        ASSERT_TRUE(p);
        players += p->status == 201;
    }
    // Shared buckets let through the burst of 5, with room for one refill during the loop.
    // Separate buckets would give about 10 guesses and 6 players.
    EXPECT_GE(guesses, 5);
    EXPECT_LE(guesses, 6) << "two processes let no more guesses through than one";
    EXPECT_GE(players, 3);
    EXPECT_LE(players, 4) << "nor more new players";
}

TEST_P(ServerTest, WrongCodesFromEveryAddressTogetherAreBoundedAndRightOnesPass) {
    running.reset();
    ServerSettings s;
    s.linkRate = 1000, s.linkBurst = 1000, s.signupRate = 1000, s.signupBurst = 1000;
    // The general link limit stays high, so a 429 in this test comes from the bucket for failed
    // codes, which holds 3.
    s.linkFailRate = 0.01, s.linkFailBurst = 3;
    running = std::make_unique<Running>(db, clock, s);
    auto link = [&](const std::string& c) {
        return running->Client().Post("/v1/link", Json{{"code", c}}.dump(), "application/json")->status;
    };
    // Asks for a new code every time, since a code works once.
    auto codeOf = [&](const Player& p) {
        return Parse(running->Client().Post("/v1/transfer-code", p.Auth(), "{}", "application/json")->body)["code"]
            .get<std::string>();
    };
    const Player p = NewPlayer();
    // Five successes are more than the failure bucket holds, so they would run into the limit if
    // they were counted.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(link(codeOf(p)), 200) << "right codes use up nothing";
    std::vector<int> wrong;
    for (int i = 0; i < 5; ++i)
        wrong.push_back(link(secrets::NewTransferCode()));
    EXPECT_EQ(wrong, (std::vector<int>{404, 404, 404, 429, 429}));
    EXPECT_EQ(link(codeOf(p)), 429) << "while guessing is stopped, every try waits";
}

TEST_P(ServerTest, TwoServersOverOneDatabaseNeverLoseAWin) {
    Running other(db, clock);
    Player p = NewPlayer();
    std::atomic<int> acknowledged{0};
    auto play = [&](const Running& server, const std::string& prefix) {
        for (int i = 0; i < 15; ++i) {
            // The prefixes "a" and "b" make 30 distinct request ids, so no win is mistaken for a
            // retry of the other thread's.
            Json body{{"op", "PushSessionResult"}, {"requestId", prefix + std::to_string(i)},
                      {"args", {{"session", Session(true, 5, 10)}}}};
            auto r = server.Client().Post("/v1/call", p.Auth(), body.dump(), "application/json");
            if (r && r->status == 200)
                ++acknowledged;
            else
                ADD_FAILURE() << (r ? std::to_string(r->status) + " " + r->body : "no answer");
        }
    };
    // std::cref is needed because a thread copies its arguments and a Running cannot be copied.
    std::thread a(play, std::cref(*running), "a"), b(play, std::cref(other), "b");
    a.join();
    b.join();
    EXPECT_EQ(acknowledged.load(), 30);
    // Each acknowledged win must unlock one level. If one server overwrote the other's update, the
    // level would end below 30.
    EXPECT_EQ(Record(p)["lastUnlockedLevel"], 30);
}

TEST_P(ServerTest, SchemaIsVersionedAndANewerOneIsRefused) {
    EXPECT_EQ(running->server->Store().StoredSchemaVersion(), Storage::SchemaVersion);
    EXPECT_NO_THROW(Storage::Open(db, 1)) << "opening again migrates nothing";
    auto raw = GetParam() == "sqlite" ? OpenSqlite(db.substr(7)) : OpenPostgres(db);
    raw->Run("newer", "UPDATE schema_version SET version = $1", {std::int64_t{Storage::SchemaVersion + 1}});
    EXPECT_THROW(Storage::Open(db, 1), StorageError);
    // The PostgreSQL database outlives this test, and a newer version left in it would make the
    // next SetUp fail to open it. The check above is an EXPECT, so this line is reached even when
    // that check fails.
    raw->Run("back", "UPDATE schema_version SET version = $1", {std::int64_t{Storage::SchemaVersion}});
}

// These strings both name the test instances and select the branches in Db, SetUp and TearDown, so
// they have to change together.
INSTANTIATE_TEST_SUITE_P(Databases, ServerTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

} // namespace
