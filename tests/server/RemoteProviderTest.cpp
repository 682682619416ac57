// The game's remote provider against a real server in this process: the outbox survives a restart
// and a lost answer, the server's record replaces an edited copy, and a change the server refuses
// gives way to the server's record.
#include "engine/io/Resources.h"
#include "engine/io/SettingsStore.h"
#include "game/backend/BackendProviderRemote.h"
#include "game/backend/GameData.h"
#include "game/backend/SaveFormat.h"
#include "server/GameServer.h"
#include "server/Secrets.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <thread>

namespace {

using namespace BackendCore;

// Plain HTTP to the test server; answers wait for Poll() as they do in the game. `dropNext` loses
// the next answer after the server has handled the request (a connection cut on the way back).
class TestHttp final : public IHttpClient {
  public:
    explicit TestHttp(int port) : _port(port) {}
    int dropNext = 0;
    bool down = false;
    void Send(const std::string& method, const std::string& path, const std::string& body, const std::string& auth,
              std::function<void(const HttpReply&)> done) override {
        HttpReply reply;
        if (!down) {
            httplib::Client c("127.0.0.1", _port);
            httplib::Headers h;
            if (!auth.empty()) h.emplace("Authorization", auth);
            auto r = method == "GET" ? c.Get(path.c_str(), h) : c.Post(path.c_str(), h, body, "application/json");
            if (r) reply = {r->status, r->body};
            if (dropNext > 0 && path == "/v1/call") --dropNext, reply = {};
        }
        _ready.emplace_back(std::move(done), reply);
    }
    void Poll() override {
        auto ready = std::move(_ready);
        _ready.clear();
        for (auto& [done, reply] : ready)
            done(reply);
    }

  private:
    int _port;
    std::deque<std::pair<std::function<void(const HttpReply&)>, HttpReply>> _ready;
};

class RemoteProviderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server::secrets::Init();
        if (const char* assets = std::getenv("BOWKEEP_ASSETS")) engine::Resources::SetRoot(assets);
        config = GameDataScriptable::Load("Scriptables/GameDataConfig");
        GameData::ResetForTests();
        GameData::SetConfig(config);
        dir = std::filesystem::temp_directory_path() / ("bowkeep-remote-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        server::ServerSettings settings;
        settings.port = 0;
        srv = std::make_unique<server::GameServer>(settings, server::Storage::Open("sqlite:" + (dir / "s.db").string(), 1),
                                                   config, SystemClock::Shared());
        ASSERT_TRUE(srv->Bind());
        thread = std::thread([this] { srv->Run(); });
        http = std::make_shared<TestHttp>(srv->Port());
    }
    void TearDown() override {
        GameData::ResetForTests();
        srv->Stop();
        thread.join();
        std::filesystem::remove_all(dir);
    }
    // A start of the game on this device: the facade over a fresh remote provider.
    BackendProviderRemote& Start() {
        remote = std::make_shared<BackendProviderRemote>(http, &store, SystemClock::Shared());
        GameData::UseProvider(remote);
        GameData::InitializeGameData(BackendProviderType::Remote, config);
        Settle();
        return *remote;
    }
    // Pumps like the game's frames until the outbox is sent (a retry waits out its pause) or the
    // server cannot be reached.
    void Settle() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until && remote->OutboxSize() > 0 && !http->down) {
            remote->Pump();
            store.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int i = 0; i < 10; ++i) {
            remote->Pump();
            store.Pump();
        }
    }
    engine::Json ServerRecord() {
        httplib::Client c("127.0.0.1", srv->Port());
        auto r = c.Get("/v1/record", {{"Authorization", "Bearer " + remote->PlayerId() + ":" +
                                                            store.GetString(BackendProviderRemote::TokenKey)}});
        return r && r->status == 200 ? engine::Json::parse(r->body)["record"] : engine::Json();
    }
    static SessionResult Win() {
        SessionResult s;
        s.levelComplete = true;
        s.killedEnemies = 8;
        s.coins = 30;
        s.hpPercentLeft = 0.9f;
        return s;
    }

    std::shared_ptr<GameDataScriptable> config;
    std::filesystem::path dir;
    std::unique_ptr<server::GameServer> srv;
    std::thread thread;
    std::shared_ptr<TestHttp> http;
    engine::SettingsStore store;
    std::shared_ptr<BackendProviderRemote> remote;
};

TEST_F(RemoteProviderTest, OfflineResultsWaitInTheOutboxAndCountOnceAfterALostAnswer) {
    Start();
    ASSERT_TRUE(remote->Registered());
    http->down = true;
    for (int i = 0; i < 3; ++i)
        GameData::PushSessionResult(Win());
    Settle();
    EXPECT_EQ(remote->OutboxSize(), 3u);
    EXPECT_EQ(GameData::User()->lastUnlockedLevel, 3) << "the device plays on offline";
    // The game stops and starts again; the server is back, and the first answer is lost on the way.
    GameData::ResetForTests();
    GameData::SetConfig(config);
    http->down = false;
    http->dropNext = 1;
    Start();
    Settle();
    EXPECT_EQ(remote->OutboxSize(), 0u);
    EXPECT_EQ(ServerRecord()["lastUnlockedLevel"], 3);
    EXPECT_EQ(GameData::User()->lastUnlockedLevel, 3);
}

TEST_F(RemoteProviderTest, TheServersRecordReplacesAnEditedCopyAndARefusedPurchase) {
    Start();
    GameData::PushSessionResult(Win());
    Settle();
    const int coins = ServerRecord()["wallet"]["softCurrency"];
    // Coins edited into the device's copy buy nothing that lasts.
    auto user = SaveFormat::Read(store.GetString("PLAYER_SAVE")).user;
    user->wallet.softCurrency = 999999;
    store.SetString("PLAYER_SAVE", SaveFormat::Write(*user));
    GameData::ResetForTests();
    GameData::SetConfig(config);
    Start();
    EXPECT_EQ(GameData::User()->wallet.softCurrency, coins) << "start-up takes the server's record";
    GameData::User()->wallet.softCurrency = 999999;
    http->down = true;
    user->wallet.softCurrency = 999999;
    store.SetString("PLAYER_SAVE", SaveFormat::Write(*user));
    bool bought = false;
    GameData::UpgradeInventoryItem(InventoryItemType::Castle, [&](const UpgradeItemResponse& r) { bought = r.success; });
    Settle();
    EXPECT_TRUE(bought) << "offline the device's rules answer";
    http->down = false;
    Settle();
    EXPECT_EQ(remote->OutboxSize(), 0u);
    EXPECT_EQ(GameData::User()->wallet.softCurrency, coins);
    EXPECT_EQ(GameData::User()->inventory.GetItem(InventoryItemType::Castle)->level, 0);
    EXPECT_EQ(ServerRecord()["wallet"]["softCurrency"], coins);
}

} // namespace
