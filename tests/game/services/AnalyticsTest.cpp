// Analytics: progression from the game event bus, the JSON-lines file of the desktop service, and
// the developer's screenshot names.
#include "FakeServices.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "game/backend/GameData.h"
#include "game/backend/ServerTimeSimulator.h"
#include "game/core/GameManager.h"
#include "game/services/AnalyticsInitialization.h"
#include "game/services/AnalyticsJsonLines.h"
#include "game/services/PlatformServices.h"
#include "game/services/ScreenShoot.h"
#include "game/services/SocialIntegration.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace services_test {

namespace fs = std::filesystem;
using namespace BackendCore;
using engine::Log;

// Checks four separate services that share little but static state: progression events sent from
// the game event bus to a recording service, the JSON-lines sink read back from disk, the log left
// by desktop sign-in, and screenshot file names. The constructor and destructor both reset the
// game's statics, since these outlive a single test. Files go into a temporary folder that is
// created before the test body and removed after it. Times in the output are predictable because
// tests set the server time or install a manual clock before producing anything.
class AnalyticsTest : public ::testing::Test {
  protected:
    AnalyticsTest() {
        Log::ClearCaptured();
        GameData::ResetForTests();
        GameManager::ResetStatics();
        fs::create_directories(dir);
    }
    ~AnalyticsTest() override {
        // One more frame runs while the test's services and game data are still in place; the
        // resets follow it.
        engine.Tick(1 / 60.f);
        PlatformServices::ResetForTests();
        GameData::ResetForTests();
        GameManager::ResetStatics();
        ServerTimeSimulator::ResetForTests();
        fs::remove_all(dir);
    }
    std::vector<std::string> Lines(const std::string& file) const {
        std::vector<std::string> out;
        // The file is opened afresh on each call, so the result holds just what has reached the
        // file so far. A missing file gives an empty list.
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    engine::Engine engine;
    // The process id keeps test processes that run at the same time out of each other's folder,
    // which matters because the destructor deletes it whole.
    std::string dir =
        (fs::temp_directory_path() / ("bowkeep-analytics-" + std::to_string(getpid()))).string();
};

TEST_F(AnalyticsTest, ProgressionStartsCarryTheLevelsWonBeforeTheBattle) {
    auto analytics = std::make_shared<RecordingAnalytics>();
    PlatformServices::SetAnalytics(analytics);
    engine.CreateObject("Analytics", nullptr)->AddComponent<AnalyticsInitialization>();
    engine.Tick(1 / 60.f);
    EXPECT_EQ(analytics->initialized, 1);
    // Sent while no user is set, which is the case that must fall back to level 0 instead of
    // failing.
    GameManager::onGameEvent.Invoke(GameEventType::OnGamePrepared);
    auto user = std::make_shared<User>();
    user->lastUnlockedLevel = 4;
    GameData::SetUser(user);
    // Of these seven events just three may produce a record. With the one sent before the user
    // existed that makes four, each of the last three carrying lastUnlockedLevel as its name.
    for (GameEventType e : {GameEventType::OnPrepareNewGame, GameEventType::OnGamePrepared,
                            GameEventType::OnGameStart, GameEventType::OnGameWin, GameEventType::OnGameFail,
                            GameEventType::OnGameCancel, GameEventType::OnPause})
        GameManager::onGameEvent.Invoke(e);
    ASSERT_EQ(analytics->events.size(), 4u);
    EXPECT_EQ(analytics->events[0].name, "0") << "no record yet: level 0";
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(analytics->events[i].kind, "progression");
        EXPECT_EQ(analytics->events[i].status, "Start");
        EXPECT_EQ(analytics->events[i].name, "4");
    }
}

TEST_F(AnalyticsTest, TheFileGetsOneFlushedLinePerEvent) {
    // The fixed server time becomes the "t" field, in seconds since the Unix epoch. A fraction of
    // .25 is exact in binary, so the text can be compared literally.
    ServerTimeSimulator::SetServerTime(ticks::Add(ticks::UnixEpoch, ticks::FromSeconds(1000.25)));
    const std::string file = dir + "/analytics.jsonl";
    AnalyticsJsonLines sink(file);
    // Sent before Initialize on purpose, and must leave no line behind.
    sink.NewDesignEvent("early", 1.0f);
    sink.Initialize();
    sink.NewProgressionEvent(ProgressionStatus::Start, "3");
    // Read while the writer still lives: each line is on disk as soon as it is sent.
    auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 1u) << "events before the start are dropped";
    EXPECT_EQ(lines[0], R"({"t":1000.25,"kind":"progression","name":"3","status":"Start"})");
    sink.NewDesignEvent("upgrade_Castle", 2.0f);
    sink.NewDesignEvent("no_lives", std::nullopt);
    // A raw line break here would split the record in two and make the count below 5 instead of 4.
    sink.NewDesignEvent("odd \"name\"\n", 0.5f);
    lines = Lines(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], R"({"t":1000.25,"kind":"design","name":"upgrade_Castle","value":2})");
    EXPECT_EQ(lines[2], R"({"t":1000.25,"kind":"design","name":"no_lives","value":null})");
    // Exceptions are turned off, so a broken line gives a discarded value instead of throwing out
    // of the parser.
    const nlohmann::json odd = nlohmann::json::parse(lines[3], nullptr, false);
    EXPECT_EQ(odd["name"], "odd \"name\"\n") << "names are escaped, one line each";
    EXPECT_EQ(odd["value"], 0.5);

    // A second sink on the same path plays the next run of the game. Four earlier lines plus one
    // new one make five, whereas truncating on open would leave one.
    AnalyticsJsonLines second(file);
    second.Initialize();
    second.NewDesignEvent("buy_ranger", 1.0f);
    EXPECT_EQ(Lines(file).size(), 5u) << "a new run appends";
}

TEST_F(AnalyticsTest, AnUnwritableFileDropsEventsWithOneLine) {
    AnalyticsJsonLines sink(dir + "/no/such/folder/analytics.jsonl");
    sink.Initialize();
    sink.NewDesignEvent("no_lives", std::nullopt);
    // Both Initialize and the event meet the missing folder, yet the message must appear once, so
    // the log does not grow with the number of dropped events.
    EXPECT_EQ(Log::Count("Analytics: cannot write " + dir +
                         "/no/such/folder/analytics.jsonl; events are dropped for this run"),
              1);
}

TEST_F(AnalyticsTest, DesktopSignInIsNotAvailableAndTheGameCarriesOn) {
    PlatformServices::SetSocial(std::make_shared<DesktopSignIn>());
    engine.CreateObject("Social", nullptr)->AddComponent<SocialIntegration>();
    // Checked without running a frame, so the sign-in attempt must be made while the component is
    // being added. A missing SDK counts as a warning, and the loop below makes sure nothing was
    // logged as an error.
    EXPECT_TRUE(Log::Contains("Failed to Initialize the social sign-in SDK (not available)",
                              engine::LogLevel::Warning));
    for (const auto& line : Log::Lines())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

TEST_F(AnalyticsTest, ScreenshotNamesUseTheTwelveHourClockAndNeverReplaceAnEarlierShot) {
    struct Case {
        int hour, minute, second;
        const char* name;
    };
    // Hours 0 and 12 both print as 12, and 13 prints as 01. The name has no morning or afternoon
    // mark, so two times twelve hours apart collide.
    const Case cases[] = {{0, 5, 9, "__2026-12-24-12-05-09.png"},
                          {1, 0, 0, "__2026-12-24-01-00-00.png"},
                          {12, 30, 59, "__2026-12-24-12-30-59.png"},
                          {13, 5, 9, "__2026-12-24-01-05-09.png"},
                          {23, 59, 59, "__2026-12-24-11-59-59.png"}};
    for (const Case& c : cases)
        EXPECT_EQ(ScreenShoot::FileName(ticks::FromDate(2026, 12, 24, c.hour, c.minute, c.second)), c.name);
    EXPECT_EQ(ScreenShoot::FileName(ticks::FromDate(2024, 2, 29, 6, 7, 8)), "__2024-02-29-06-07-08.png");
    // Year 1 shows the padding to four digits, and a date without a time counts as midnight, hence
    // 12-00-00.
    EXPECT_EQ(ScreenShoot::FileName(ticks::FromDate(1, 1, 1)), "__0001-01-01-12-00-00.png");

    // 01:05:09 and 13:05:09 give one name: the afternoon's shot goes beside the morning's.
    int shots = 0;
    // Writes a real file with a running number, so a later shot finds the name taken and the
    // content tells which shot a file came from.
    ScreenShoot::capture = [&](const std::string& path, int scale) {
        EXPECT_EQ(scale, 3);
        std::ofstream(path) << "shot " << ++shots;
        return true;
    };
    PlatformServices::SetDataDir(dir);
    auto clock = std::make_shared<ManualClock>(ticks::FromDate(2026, 12, 24, 1, 5, 9));
    GameData::SetClock(clock);
    auto* shooter = engine.CreateObject("Shot", nullptr)->AddComponent<ScreenShoot>();
    const std::string morning = shooter->Shoot();
    clock->Set(ticks::FromDate(2026, 12, 24, 13, 5, 9));
    const std::string afternoon = shooter->Shoot();
    // The clock has not moved since the second shot, so this one must step past both the plain
    // name and the -2 name.
    const std::string third = shooter->Shoot();
    // The hook is static and its lambda refers to the local counter, so it must be cleared before
    // this test returns.
    ScreenShoot::capture = nullptr;
    EXPECT_EQ(fs::path(morning).filename(), "__2026-12-24-01-05-09.png");
    EXPECT_EQ(fs::path(afternoon).filename(), "__2026-12-24-01-05-09-2.png");
    EXPECT_EQ(fs::path(third).filename(), "__2026-12-24-01-05-09-3.png");
    std::ifstream first(morning);
    std::string text;
    std::getline(first, text);
    EXPECT_EQ(text, "shot 1") << "the first shot is still there";
}

} // namespace services_test
