// bowkeep-server's HTTP front: accounts, transfer codes and the provider's requests as JSON over
// HTTP/1.1, each authenticated, bounded and checked before the game's rules run.
#pragma once

#include "game/backend/GameDataScriptable.h"
#include "server/RateLimiter.h"
#include "server/RuleRunner.h"
#include "server/SessionLimits.h"
#include "server/Storage.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>
#include <string>

namespace httplib {
class Server;
}

namespace server {

struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 8080; // 0: any free port
    int threads = 8;
    std::size_t maxBodyBytes = 64 * 1024;
    int maxJsonDepth = 16;
    double playerRate = 20, playerBurst = 60;        // requests per second of one player
    double addressRate = 200, addressBurst = 400;    // of one address, every player behind it together
    double signupRate = 0.2, signupBurst = 20;       // new players per second of one address
    double linkRate = 0.1, linkBurst = 5;            // transfer-code attempts per second of one address
    double linkFailRate = 1, linkFailBurst = 30;     // wrong codes per second, all addresses together
    int codeMinutes = 60;                            // how long a transfer code is good for
    bool allowDebug = false;                         // the debug requests grant for free: off on a real server
    std::string tlsCert, tlsKey;                     // both set: HTTPS directly
    std::string allowOrigin;                         // the web game's origin (CORS); empty: none
};

class GameServer {
  public:
    GameServer(ServerSettings settings, std::unique_ptr<Storage> storage,
               std::shared_ptr<const BackendCore::GameDataScriptable> config,
               std::shared_ptr<const BackendCore::IClock> clock);
    ~GameServer();

    // Binds the address; false (with a log line) when it cannot. The port chosen is Port().
    bool Bind();
    // Serves until Stop(); blocks.
    void Run();
    void Stop();
    int Port() const { return _port; }
    Storage& Store() { return *_storage; }

  private:
    void Routes();

    ServerSettings _settings;
    std::unique_ptr<Storage> _storage;
    std::shared_ptr<const BackendCore::GameDataScriptable> _config;
    RuleRunner _rules;
    SessionLimits _limits;
    // Requests of a player or an address, counted by each process (a flood guard; a proxy in front
    // of N processes lets N times through).
    RateLimiter _perPlayer, _perAddress;
    // New players and transfer-code tries, counted in the database for all processes together.
    SharedRateLimiter _signups, _links, _linkFailures;
    std::unique_ptr<httplib::Server> _http;
    std::mutex _tokensMutex;
    std::unordered_map<std::string, std::vector<std::string>> _tokens; // token hashes by player
    int _port = 0;
    std::atomic<bool> _finished{false};
};

} // namespace server
