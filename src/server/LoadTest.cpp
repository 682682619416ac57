// bowkeep-loadtest: K simulated players against one or more bowkeep-server processes, for a bounded
// time. Each player replays the request stream of a career (start-up, battle results, purchases,
// lives, the clock) at its own pace over one kept-alive connection. Prints requests per second,
// latency percentiles and errors, then checks in the database that every acknowledged battle result
// is stored exactly once.
#include "engine/io/Json.h"
#include "server/Storage.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Json;
using Clock = std::chrono::steady_clock;

// What one run is told to do. The database spec must name the store behind the listed servers,
// because the final check reads that store directly instead of asking a server.
struct Options {
    std::vector<int> ports;
    int players = 100;
    double seconds = 20;
    double rate = 1000; // requests per second, all players together
    std::string db;
};

// Shared by all player threads, which take the mutex once, when they finish. After the joins the
// main thread reads it without locking.
struct Totals {
    std::mutex mutex;
    std::vector<double> latenciesMs;
    // Request ids are unique only within a player, so the pair is the key. It is compared with
    // what the database holds once the load is over.
    std::set<std::pair<std::string, std::string>> acknowledged; // (player, request id) of battle results
    long long requests = 0, errors = 0;
};

// Makes up one plausible battle: 5 to 12 kills at 2 coins each, won about four times in five, with
// 0.5 to 0.99 of the health left.
Json Session(std::mt19937& rng, int level) {
    const int kills = 5 + static_cast<int>(rng() % 8);
    return Json{{"levelComplete", rng() % 5 != 0}, {"coins", kills * 2}, {"gems", 0}, {"coinBonus", 0},
                {"killedEnemies", kills}, {"hpPercentLeft", 0.5 + (rng() % 50) / 100.0}, {"nextLootBoxGoal", 0},
                {"nextLootBoxValue", level}};
}

// Body of one player thread: sign up, then send requests on a fixed schedule until the end time.
// Results gather in local variables and are merged at the end, so players don't wait on each
// other's lock while latency is being measured.
void Player(int index, const Options& o, Clock::time_point end, Totals& totals) {
    // Players are dealt over the ports in turn: with two ports, player 5 goes to the second.
    const int port = o.ports[static_cast<std::size_t>(index) % o.ports.size()];
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_read_timeout(10, 0);
    // A fixed seed per index gives every player its own random sequence and repeats it on the next
    // run.
    std::mt19937 rng(static_cast<unsigned>(index) * 7919u + 1u);
    std::vector<double> latencies;
    std::vector<std::pair<std::string, std::string>> acked;
    long long requests = 0, errors = 0;
    // Sends one request and records its full round trip, failed ones included. No answer, a 5xx or
    // a 429 counts as an error; other 4xx answers do not, as the server did reply.
    auto timed = [&](auto&& send) {
        const auto t0 = Clock::now();
        auto r = send();
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        ++requests;
        if (!r || r->status >= 500 || r->status == 429) ++errors;
        return r;
    };
    auto created = timed([&] { return client.Post("/v1/players", "{}", "application/json"); });
    // Without an account there is no id or token to go on with, so the player leaves after adding
    // its counts.
    if (!created || created->status != 201) {
        std::lock_guard lock(totals.mutex);
        totals.errors += errors;
        totals.requests += requests;
        return;
    }
    const Json who = Json::parse(created->body);
    const std::string id = who["playerId"];
    const httplib::Headers auth{{"Authorization", "Bearer " + id + ":" + who["token"].get<std::string>()}};
    // Every player makes its share of the total rate.
    const auto gap = std::chrono::duration<double>(o.players / o.rate);
    // The first request falls at a random point within one gap, which keeps the players from
    // firing together. With 100 players and 1000 requests per second the gap is 0.1 s.
    auto next = Clock::now() + std::chrono::duration_cast<Clock::duration>(gap * ((rng() % 1000) / 1000.0));
    int step = 0, level = 0;
    const char* stream[] = {"PushSessionResult", "GetServerTime", "PushSessionResult", "PurchaseInventoryItemRequest",
                            "PushSessionResult", "ConsumeLive", "GetUserDataRequest", "RefillLivesForVideo"};
    while (Clock::now() < end) {
        std::this_thread::sleep_until(next);
        // The schedule moves on from the planned time, not from now. After a slow answer the
        // player sends without waiting until it has caught up, so the total rate holds.
        next += std::chrono::duration_cast<Clock::duration>(gap);
        // The start-up request is sent once, in place of the first stream entry. Steps 1 to 7 take
        // entries 1 to 7, and step 8 wraps round to entry 0.
        const std::string op = step == 0 ? "InitializeRequest" : stream[step % 8];
        ++step;
        // The step was just raised, so ids run from 1 and none repeats within a player. That lets
        // the final check tell one result stored twice from two results.
        const std::string rid = id.substr(0, 8) + "-" + std::to_string(step);
        Json args = Json::object();
        if (op == "PushSessionResult") args["session"] = Session(rng, level);
        if (op == "PurchaseInventoryItemRequest") args["type"] = 4;
        const Json body{{"op", op}, {"requestId", rid}, {"args", args}};
        auto r = timed([&] { return client.Post("/v1/call", auth, body.dump(), "application/json"); });
        // Only a 200 puts a result on the list that must be found later. A request that timed out
        // may or may not have been stored, so it is left out.
        if (r && r->status == 200 && op == "PushSessionResult") {
            acked.emplace_back(id, rid);
            ++level;
        }
    }
    std::lock_guard lock(totals.mutex);
    totals.latenciesMs.insert(totals.latenciesMs.end(), latencies.begin(), latencies.end());
    totals.acknowledged.insert(acked.begin(), acked.end());
    totals.requests += requests;
    totals.errors += errors;
}

// Picks the value at rank p percent of the count: for 200 samples p95 is index 190 of the sorted
// order. The minimum keeps p = 100 inside the vector. It reorders the caller's vector, which does
// not disturb later calls.
double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    const std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(p / 100.0 * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--ports") {
            // Walks a comma-separated list: "8080,8081" yields 8080, moves to position 5, yields
            // 8081 and then jumps to the end.
            for (std::size_t p = 0; p < v.size();) {
                const std::size_t comma = v.find(',', p);
                o.ports.push_back(std::stoi(v.substr(p, comma - p)));
                p = comma == std::string::npos ? v.size() : comma + 1;
            }
        } else if (a == "--players") {
            o.players = std::max(1, std::stoi(v));
        } else if (a == "--seconds") {
            o.seconds = std::stod(v);
        } else if (a == "--rate") {
            o.rate = std::stod(v);
        } else if (a == "--db") {
            o.db = v;
        } else {
            std::fprintf(stderr, "usage: bowkeep-loadtest --ports P[,P...] [--players K] [--seconds S] [--rate R] --db SPEC\n");
            return 2;
        }
    }
    if (o.ports.empty() || o.db.empty()) {
        std::fprintf(stderr, "bowkeep-loadtest: --ports and --db are needed\n");
        return 2;
    }
    Totals totals;
    const auto start = Clock::now();
    // All players share this one end time. It is checked before the wait, so a player may still
    // send one request shortly after it.
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
    std::vector<std::thread> players;
    for (int i = 0; i < o.players; ++i)
        players.emplace_back(Player, i, std::cref(o), end, std::ref(totals));
    // Joining every thread comes before reading the totals and opening the database, so no player
    // is still adding to either.
    for (auto& t : players)
        t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double>& l = totals.latenciesMs;
    std::printf("servers %zu  players %d  requests %lld  %.0f req/s  p50 %.2f ms  p95 %.2f ms  p99 %.2f ms  "
                "errors %lld\n",
                o.ports.size(), o.players, totals.requests, static_cast<double>(totals.requests) / elapsed,
                Percentile(l, 50), Percentile(l, 95), Percentile(l, 99), totals.errors);
    // Every acknowledged battle result is in the database, and none twice.
    auto storage = server::Storage::Open(o.db, 1);
    std::set<std::pair<std::string, std::string>> stored;
    long long twice = 0;
    // Each row gives a player, a request id and how often that id is stored; a count above 1 is a
    // result applied twice.
    for (const auto& [player, rid, count] : storage->CountRequestsByPlayer("PushSessionResult")) {
        stored.emplace(player, rid);
        twice += count > 1;
    }
    long long missing = 0;
    for (const auto& a : totals.acknowledged)
        missing += !stored.count(a);
    std::printf("acknowledged battle results %zu  missing in the database %lld  stored twice %lld\n",
                totals.acknowledged.size(), missing, twice);
    // Exit code 0 needs all three counts at zero, 1 means the run failed, and 2 above is for bad
    // options.
    return missing == 0 && twice == 0 && totals.errors == 0 ? 0 : 1;
}
