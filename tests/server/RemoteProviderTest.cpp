// The game's remote provider against a real server in this process: the outbox survives a restart
// and a lost answer, the server's record replaces an edited copy, and a change the server refuses
// gives way to the server's record.
#include "engine/io/Resources.h"
#include "engine/io/SettingsStore.h"
#include "game/backend/BackendProviderRemote.h"
#include "game/backend/GameData.h"
#include "game/backend/SaveFormat.h"
#include "game/backend/TransferCode.h"
#include "server/GameServer.h"
#include "server/Secrets.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <optional>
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
    BackendProviderRemote& Start() { return Start(store); }
    BackendProviderRemote& Start(engine::SettingsStore& device) {
        remote = std::make_shared<BackendProviderRemote>(http, &device, SystemClock::Shared());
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

TEST_F(RemoteProviderTest, ACodeTypedOnAnotherDeviceLinksItOnceAndSaysWhyNot) {
    Start();
    for (int i = 0; i < 2; ++i)
        GameData::PushSessionResult(Win());
    Settle();
    const std::string first = remote->PlayerId();
    std::string code;
    remote->RequestTransferCode([&](const std::string& c, const std::string&) { code = c; });
    Settle();
    ASSERT_EQ(code.size(), transfer_code::kLength);

    // The other device has a player of its own until the code is typed there.
    GameData::ResetForTests();
    GameData::SetConfig(config);
    engine::SettingsStore other;
    Start(other);
    ASSERT_NE(remote->PlayerId(), first);
    using Outcome = BackendProviderRemote::LinkOutcome;
    auto link = [&](const std::string& typed) {
        std::optional<Outcome> outcome;
        remote->Link(typed, [&](Outcome o) { outcome = o; });
        Settle();
        return outcome;
    };
    EXPECT_EQ(link("ZZZZZZZZ"), Outcome::UnknownCode);
    EXPECT_EQ(GameData::User()->lastUnlockedLevel, 0) << "a wrong code changes nothing";
    std::string typed = transfer_code::Format(code);
    for (char& c : typed)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(link(typed), Outcome::Linked) << "as typed: " << typed;
    EXPECT_EQ(remote->PlayerId(), first);
    EXPECT_EQ(other.GetString(BackendProviderRemote::PlayerIdKey), first) << "kept for the next start";
    EXPECT_EQ(GameData::User()->lastUnlockedLevel, 2) << "the first device's record replaces this one's";
    EXPECT_EQ(link(code), Outcome::UnknownCode) << "a code links once";
    std::optional<Outcome> guessed;
    for (int i = 0; i < 10 && guessed != Outcome::TooManyTries; ++i)
        guessed = link("ZZZZZZZZ");
    EXPECT_EQ(guessed, Outcome::TooManyTries);
    http->down = true;
    EXPECT_EQ(link(code), Outcome::Offline);
    EXPECT_EQ(remote->PlayerId(), first) << "a link that failed keeps the player";
}

TEST(TransferCodeTest, TypedTextKeepsTheCodesCharacters) {
    struct Case {
        const char* typed;
        const char* code;
        bool lookAlike, other;
        bool whole;
    } cases[] = {
        {"abcd-efgh", "ABCDEFGH", false, false, true},
        {"  ABCD EFGH\n", "ABCDEFGH", false, false, true}, // a paste with its spaces and line end
        {"ABCD-EFGHJK", "ABCDEFGH", false, false, false},   // too long: the field stops at 8
        {"AB0O-1IL2", "AB2", true, false, false},          // look-alikes are in no code
        {"AB\xC3\xA9#", "AB", false, true, false},          // neither a letter nor a digit of a code
        {"", "", false, false, false},
    };
    for (const Case& c : cases) {
        const auto read = transfer_code::Read(c.typed);
        EXPECT_EQ(read.code, c.code) << c.typed;
        EXPECT_EQ(read.lookAlike, c.lookAlike) << c.typed;
        EXPECT_EQ(read.other, c.other) << c.typed;
        EXPECT_EQ(transfer_code::Normalize(c.typed).has_value(), c.whole) << c.typed;
    }
    EXPECT_EQ(transfer_code::Format("ABCDEFGH"), "ABCD-EFGH");
    EXPECT_EQ(transfer_code::Format("ABC"), "ABC") << "half a code is shown as typed";
    EXPECT_EQ(transfer_code::Normalize("abcd-efgh"), "ABCDEFGH") << "the server reads it as the field does";
}

} // namespace
