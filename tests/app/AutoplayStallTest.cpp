// A run of the built-in player that cannot play the battles it was asked for ends with exit status 3
// and a log line that says why, instead of a clean stop.
#include "app/App.h"
#include "app/AutoplayBackendProbe.h"
#include "app/CommandLine.h"
#include "engine/io/Log.h"
#include "game/backend/GameData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

using namespace BackendCore;

namespace {

// Answers everything as the real provider does, but never saves a battle (a full disk, a lost server).
class RefusesBattleResults final : public autoplay::BackendProbe {
  public:
    using BackendProbe::BackendProbe;
    void PushSessionResult(const SessionResult&, Callback<SessionResultResponse> callback) override {
        if (callback) callback(SessionResultResponse(false));
    }
};

std::string FreshDataDir(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("bowkeep_stall_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

int LinesWith(std::string_view part, engine::LogLevel level) {
    int n = 0;
    for (const engine::LogLine& line : engine::Log::Lines())
        if (line.level == level && line.text.find(part) != std::string::npos) ++n;
    return n;
}

CommandLine Headless(const std::string& dataDir, int battles) {
    CommandLine o;
    o.headless = true;
    o.autoplay = true;
    o.seed = 7;
    o.battles = battles;
    o.dataDir = dataDir;
    return o;
}

TEST(AutoplayStall, RefusedBattleResultEndsTheRunWithStatusThree) {
    engine::Subscription swap = GameData::onBackendInitialized.Subscribe([](bool ok) {
        if (ok)
            GameData::SetApi(std::make_shared<RefusesBattleResults>(GameData::ApiPtr(),
                                                                    autoplay::BackendProbe::Listener{}));
    });
    CommandLine o = Headless(FreshDataDir("refused"), 2);
    o.report = o.dataDir + "/report.jsonl";
    EXPECT_EQ(RunGame(o), 3);
    EXPECT_TRUE(engine::Log::Contains(
        "Autoplay stalled after 0 of 2 battle(s): the backend refused PushSessionResult"));
    // The battle was played and reported, but nothing after it.
    EXPECT_EQ(LinesWith("Autoplay report: ", engine::LogLevel::Info), 1);
}

TEST(AutoplayStall, TimeLimitShorterThanTheBattlesIsAFailedRun) {
    CommandLine o = Headless(FreshDataDir("limit"), 3);
    o.seconds = 30.0;
    EXPECT_EQ(RunGame(o), 3);
    EXPECT_EQ(LinesWith("battle(s): the frame or time limit came first", engine::LogLevel::Error), 1);
}

// Opened on the menu of a folder with progress, the player without --battles still goes to a battle,
// as a person would press PLAY, and the run ends after it.
TEST(AutoplayStall, PlayerWithoutABattleCountStartsOneFromTheMenu) {
    const std::string dir = FreshDataDir("menu");
    ASSERT_EQ(RunGame(Headless(dir, 2)), 0);
    CommandLine o = Headless(dir, 0);
    o.battles.reset();
    o.report = dir + "/menu-report.jsonl";
    EXPECT_EQ(RunGame(o), 0);
    std::ifstream report(o.report);
    int lines = 0;
    for (std::string line; std::getline(report, line);) lines += line.find("\"level\":3") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

} // namespace
