// bowkeep-server: the game's record keeper. Options in UsageText.
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "game/backend/GameData.h"
#include "server/GameServer.h"
#include "server/Secrets.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* UsageText() {
    return "usage: bowkeep-server [options]\n"
           "  --listen HOST:PORT   address to serve (default 127.0.0.1:8080; port 0 = any free port)\n"
           "  --db SPEC            sqlite:PATH (default sqlite:bowkeep-server.db) or postgresql://...\n"
           "  --assets DIR         the game's asset folder (its progression configuration)\n"
           "  --threads N          request threads (default 32)\n"
           "  --db-connections N   PostgreSQL connections (default 8)\n"
           "  --tls-cert FILE --tls-key FILE   serve HTTPS directly\n"
           "  --rate-player R  --rate-address R  --rate-signup R   requests per second allowed\n"
           "  --port-file FILE     write the port served to FILE once listening\n"
           "  --allow-origin URL   the origin of the web game's page (lets the browser read answers)\n"
           "  --allow-debug        answer the debug requests (a test server only)\n";
}

// Accepts a number only if it fills the whole text: "20x", an empty string, negatives, infinity
// and NaN all fail. Fractions pass, and the callers that need an integer cut them off.
bool Number(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && out >= 0 && out < 1e9;
}

} // namespace

// Reads the options, prepares the rules and the storage, then serves until a signal. Exit code 2
// is for bad options, 1 for a failed start and 0 for a normal stop.
int main(int argc, char** argv) {
    using engine::Log;
    server::ServerSettings settings;
    std::string db = "sqlite:bowkeep-server.db", portFile;
    int connections = 8;
    std::vector<std::string> args(argv + 1, argv + argc);
    // A branch that accepts its option continues the loop. An unknown option, a missing value or a
    // number out of range falls through to the usage message.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the following argument and steps past it. Each branch tests the option name first,
        // so a value is consumed only by the option it belongs to.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        double n = 0;
        if (a == "--help" || a == "-h") {
            std::fputs(UsageText(), stdout);
            return 0;
        } else if (a == "--listen" && value(v) && v.rfind(':') != std::string::npos) {
            settings.host = v.substr(0, v.rfind(':'));
            if (!Number(v.substr(v.rfind(':') + 1), n) || n > 65535) break;
            settings.port = static_cast<int>(n);
            continue;
        } else if (a == "--db" && value(db)) {
            continue;
        } else if (a == "--assets" && value(v)) {
            engine::Resources::SetRoot(v);
            continue;
        } else if (a == "--threads" && value(v) && Number(v, n) && n >= 1 && n <= 1024) {
            settings.threads = static_cast<int>(n);
            continue;
        } else if (a == "--db-connections" && value(v) && Number(v, n) && n >= 1 && n <= 256) {
            connections = static_cast<int>(n);
            continue;
        } else if (a == "--tls-cert" && value(settings.tlsCert)) {
            continue;
        } else if (a == "--tls-key" && value(settings.tlsKey)) {
            continue;
        } else if (a == "--rate-player" && value(v) && Number(v, n) && n > 0) {
            // The burst follows the rate: 10 requests per second allow 30 at once.
            settings.playerRate = n, settings.playerBurst = n * 3;
            continue;
        } else if (a == "--rate-address" && value(v) && Number(v, n) && n > 0) {
            settings.addressRate = n, settings.addressBurst = n * 2;
            continue;
        } else if (a == "--rate-signup" && value(v) && Number(v, n) && n > 0) {
            // The burst never drops below 20, so a slow rate still lets a group behind one address
            // sign up: 0.2 gives 20, and 5 gives 50.
            settings.signupRate = n, settings.signupBurst = std::max(20.0, n * 10);
            continue;
        } else if (a == "--port-file" && value(portFile)) {
            continue;
        } else if (a == "--allow-origin" && value(settings.allowOrigin)) {
            continue;
        } else if (a == "--allow-debug") {
            settings.allowDebug = true;
            continue;
        }
        // The name still refers to the option itself, even when its value was already taken.
        std::fprintf(stderr, "bowkeep-server: bad option %s\n%s", a.c_str(), UsageText());
        return 2;
    }
    if (settings.tlsCert.empty() != settings.tlsKey.empty()) {
        std::fprintf(stderr, "bowkeep-server: --tls-cert and --tls-key go together\n");
        return 2;
    }

    // SIGINT/SIGTERM are taken by one thread that stops the server; the others never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before any thread is started, because new threads inherit this mask. A thread
    // without it could receive the signal, and its default action would end the process with no
    // orderly stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        // Comes first, as ids, tokens and codes need libsodium running.
        server::secrets::Init();
        auto config = BackendCore::GameDataScriptable::Load("Scriptables/GameDataConfig");
        if (!config) {
            Log::Error("Server: the progression configuration cannot be loaded (use --assets DIR)");
            return 1;
        }
        std::shared_ptr<const BackendCore::GameDataScriptable> shared = std::move(config);
        // The rules read the configuration through the facade, as they do in the game.
        BackendCore::GameData::SetConfig(shared);
        auto storage = server::Storage::Open(db, connections);
        // Read now, because the storage is moved into the server on the next line.
        const std::string kind = storage->Kind();
        server::GameServer srv(settings, std::move(storage), shared, BackendCore::SystemClock::Shared());
        if (!srv.Bind()) return 1;
        const std::string scheme = settings.tlsCert.empty() ? "http" : "https";
        // Printed only after Bind, when Port() holds the real port even if 0 was asked for.
        std::printf("bowkeep-server listening on %s://%s:%d (%s)\n", scheme.c_str(), settings.host.c_str(), srv.Port(),
                    kind.c_str());
        // Output to a pipe or file is buffered, so without this a program waiting for the line
        // might not see it while the server runs.
        std::fflush(stdout);
        if (!portFile.empty()) {
            // The unnamed stream closes at the end of this statement, so the file is complete
            // before it is renamed. A reader waiting for the final name never finds it half
            // written.
            std::ofstream(portFile + ".tmp") << srv.Port() << "\n";
            std::rename((portFile + ".tmp").c_str(), portFile.c_str());
        }
        std::thread stopper([&] {
            int sig = 0;
            // Waits for one of the blocked signals and takes it as a return value, so Stop runs in
            // an ordinary thread and not in a signal handler.
            sigwait(&stopSignals, &sig);
            Log::Info("Server: stopping");
            srv.Stop();
        });
        srv.Run();
        // If Run returned without a signal, the stopper is still waiting and the join would hang;
        // this wakes it. If it has already woken, the extra signal stays blocked and does no harm.
        // The join also ends its use of the server before that is destroyed.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    } catch (const std::exception& e) {
        Log::Error(std::string("Server: ") + e.what());
        return 1;
    }
    return 0;
}
