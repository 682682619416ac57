// Local notifications: what is scheduled when the game leaves the foreground, that a return clears
// everything, the schedule file and what the desktop is shown while the window is minimised.
#include "FakeServices.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "game/backend/GameData.h"
#include "game/backend/ServerTimeSimulator.h"
#include "game/services/NotificationManager.h"
#include "game/services/PlatformServices.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace services_test {

namespace fs = std::filesystem;
using namespace BackendCore;
using engine::Log;

// These tests run the notification manager and the desktop service against a schedule file in a
// temporary folder, a recording notifier and a server clock they set themselves. Leaving the game,
// by a pause or by quitting, turns the current user's lives and chests into scheduled entries; a
// return or a new start clears them. While the game is paused, a tick moves entries that are due
// from the scheduled list to the displayed one and hands them to the notifier. Tests of reading
// the file build the service directly and call Initialize() themselves, without a manager.
class NotificationsTest : public ::testing::Test {
  protected:
    NotificationsTest() {
        Log::ClearCaptured();
        fs::create_directories(dir);
        GameData::ResetForTests();
        auto config = std::make_shared<GameDataScriptable>();
        // Player() works out its timers with the same 60 s per life, so the two must change
        // together.
        config->liveRefillTimeInSeconds = 60;
        GameData::SetConfig(config);
        ServerTimeSimulator::SetServerTime(now);
    }
    ~NotificationsTest() override {
        // Tests that never call Start() have no manager.
        if (manager) engine::Destroy(manager->gameObject());
        engine.Tick(1 / 60.f);
        PlatformServices::ResetForTests();
        GameData::ResetForTests();
        ServerTimeSimulator::ResetForTests();
        // Removed last, after the frame and the resets that might still touch the schedule file.
        fs::remove_all(dir);
    }
    void Start() {
        // Each call builds a new service on the same path, so a second call acts as the next
        // launch of the game and reads what the last one left. The service is installed before the
        // manager is added, because the manager uses it from its start.
        service = std::make_shared<DesktopNotifications>(path, notifier);
        PlatformServices::SetNotifications(service);
        manager = engine.CreateObject("Notifications", nullptr)->AddComponent<NotificationManager>();
    }
    // A player with these lives; the next life `toNext` seconds away.
    User& Player(int lives, double toNext = 10.0) {
        auto user = std::make_shared<User>();
        user->userLives.max = 6;
        user->userLives.current = lives;
        if (lives < 6) {
            user->userLives.timer.timerStart = ticks::Sub(now, ticks::FromSeconds(60.0 - toNext));
            // The timer ends when all lives are back, not at the next one. With 0 lives and 10 s
            // to the next it ends 10 + 60 * 5 = 310 s from now, and it started 50 s ago. A player
            // with all 6 lives gets no timer.
            user->userLives.timer.timerEnd = ticks::Add(now, ticks::FromSeconds(toNext + 60.0 * (5 - lives)));
        }
        GameData::SetUser(user);
        return *user;
    }
    static LootBox Chest(Ticks now, double secondsLeft) {
        LootBox box;
        // The id comes from the time left, so two chests in one inventory need different times to
        // have different ids.
        box.uid = "box" + std::to_string(secondsLeft);
        box.currentTimer.timerStart = ticks::Sub(now, ticks::FromSeconds(30.0));
        box.currentTimer.timerEnd = ticks::Add(now, ticks::FromSeconds(secondsLeft));
        return box;
    }
    nlohmann::json File() const {
        std::ifstream in(path);
        // With exceptions turned off, a missing or broken file gives a discarded value, which is
        // not an object, instead of throwing.
        return nlohmann::json::parse(in, nullptr, false);
    }
    std::vector<double> ScheduledSecondsAhead() const {
        std::vector<double> out;
        // The entries stay in the service's own order, so the tests also check the order of
        // scheduling.
        for (const auto& e : service->scheduled())
            out.push_back(ticks::ToSeconds(e.fireTime - now));
        return out;
    }

    engine::Engine engine;
    // The process id keeps test programs that run side by side apart. Tests within one process
    // share the folder, which is why the destructor empties it.
    std::string dir = (fs::temp_directory_path() / ("bowkeep-notify-" + std::to_string(getpid()))).string();
    std::string path = dir + "/notifications.json";
    Ticks now = ticks::FromDate(2026, 12, 24, 13, 0, 0);
    std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<DesktopNotifications> service;
    NotificationManager* manager = nullptr;
};

TEST_F(NotificationsTest, TheChannelIsRegisteredAsDesigned) {
    Start();
    // Nothing has been paused yet: starting alone registers the channel and writes the file.
    const nlohmann::json file = File();
    ASSERT_TRUE(file.is_object());
    ASSERT_EQ(file["channels"].size(), 1u);
    const auto& c = file["channels"][0];
    EXPECT_EQ(c["id"], "channel_id");
    EXPECT_EQ(c["name"], "Default Channel");
    EXPECT_EQ(c["description"], "Generic notifications");
    EXPECT_EQ(c["importance"], "high");
    EXPECT_EQ(c["canBypassDnd"], false);
    EXPECT_EQ(c["canShowBadge"], true);
    EXPECT_EQ(c["enableLights"], true);
    EXPECT_EQ(c["enableVibration"], true);
    EXPECT_EQ(c["lockScreenVisibility"], "private");
}

TEST_F(NotificationsTest, LeavingSchedulesLivesAndChestsByTheirTimesLeft) {
    struct Case {
        const char* what;
        int lives;
        std::vector<double> chests;
        std::vector<double> expected; // seconds ahead, in order
    };
    // Lives are announced only when none are left, so 2 of 6 gives nothing although the timer
    // still has 190 s to run. A chest needs more than 70 s: 70 is left out and 70.5 is kept. In
    // the last case the 12 s chest drops out, and the other two keep their inventory order, not
    // the order of their times.
    const Case cases[] = {
        {"2 of 6 lives", 2, {}, {}},
        {"0 of 6, 10 s to the next, 60 s a life", 0, {}, {310.0}},
        {"a chest with 70 s left", 6, {70.0}, {}},
        {"a chest with 70.5 s left", 6, {70.5}, {70.5}},
        {"a chest with 71 s left", 6, {71.0}, {71.0}},
        {"no lives and two chests", 0, {3600.0, 12.0, 600.0}, {310.0, 3600.0, 600.0}},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new user for each case, so no chests carry over from the one before.
        User& user = Player(c.lives);
        for (double left : c.chests)
            user.inventory.lootBoxes.push_back(Chest(now, left));
        engine.applicationPaused.Invoke(true);
        EXPECT_EQ(ScheduledSecondsAhead(), c.expected);
        const nlohmann::json file = File();
        ASSERT_EQ(file["scheduled"].size(), c.expected.size()) << "kept in the file while away";
        // The entry for the lives is scheduled ahead of the chests, so with no lives it is the
        // first one.
        if (c.lives == 0) {
            EXPECT_EQ(file["scheduled"][0]["title"], "Your lives are restored");
            EXPECT_EQ(file["scheduled"][0]["text"], "Come and play!");
            EXPECT_EQ(file["scheduled"][0]["channel"], "channel_id");
        } else if (!c.expected.empty()) {
            EXPECT_EQ(file["scheduled"][0]["title"], "Treasure chest ready to open");
            EXPECT_EQ(file["scheduled"][0]["text"], "Come and get your reward!");
        }
        engine.applicationPaused.Invoke(false);
        EXPECT_TRUE(service->scheduled().empty());
        EXPECT_TRUE(File()["scheduled"].empty()) << "nothing is left scheduled after returning";
    }
}

TEST_F(NotificationsTest, NothingIsScheduledBeforeTheBackendHasStarted) {
    Start();
    ASSERT_EQ(GameData::User(), nullptr);
    engine.applicationPaused.Invoke(true);
    // Both ways of leaving have to cope with there being no user.
    engine.applicationQuitting.Invoke();
    EXPECT_TRUE(service->scheduled().empty());
    EXPECT_TRUE(File()["scheduled"].empty());
}

TEST_F(NotificationsTest, QuittingReplacesTheScheduleAndTheNextStartClearsIt) {
    Start();
    User& user = Player(0);
    engine.applicationPaused.Invoke(true);
    // Added after the pause, so it can only be scheduled if quitting works the list out again.
    // Adding to the old list would give 310, 310 and 900.
    user.inventory.lootBoxes.push_back(Chest(now, 900.0));
    engine.applicationQuitting.Invoke();
    EXPECT_EQ(ScheduledSecondsAhead(), (std::vector<double>{310.0, 900.0})) << "cleared first, not doubled";
    EXPECT_EQ(File()["scheduled"].size(), 2u);

    // The game closed; the next start is a return.
    engine::Destroy(manager->gameObject());
    engine.Tick(1 / 60.f);
    Start();
    EXPECT_TRUE(service->scheduled().empty());
    EXPECT_TRUE(File()["scheduled"].empty());
}

TEST_F(NotificationsTest, WhatFallsDueWhileMinimisedIsShownAndAReturnTakesItAway) {
    Start();
    Player(0);
    engine.applicationPaused.Invoke(true);
    // Only the server clock jumps. The single short frame that follows is what makes the service
    // look for due entries.
    ServerTimeSimulator::SetServerTime(ticks::Add(now, ticks::FromSeconds(309.0)));
    engine.Tick(1 / 60.f);
    EXPECT_TRUE(notifier->shown.empty()) << "not due yet";
    // An entry is due at its exact time, not just after it.
    ServerTimeSimulator::SetServerTime(ticks::Add(now, ticks::FromSeconds(310.0)));
    engine.Tick(1 / 60.f);
    EXPECT_EQ(notifier->shown, std::vector<std::string>{"Your lives are restored"});
    EXPECT_TRUE(service->scheduled().empty());
    ASSERT_EQ(File()["displayed"].size(), 1u);
    engine.Tick(1 / 60.f);
    EXPECT_EQ(notifier->shown.size(), 1u) << "shown once";
    engine.applicationPaused.Invoke(false);
    EXPECT_EQ(notifier->closed, std::vector<std::uint32_t>{101});
    EXPECT_TRUE(File()["displayed"].empty());
}

TEST_F(NotificationsTest, WithoutADesktopServiceNothingFails) {
    // Cleared before Start(), which hands the notifier to the service.
    notifier = nullptr;
    Start();
    Player(0);
    engine.applicationPaused.Invoke(true);
    ServerTimeSimulator::SetServerTime(ticks::Add(now, ticks::FromSeconds(400.0)));
    engine.Tick(1 / 60.f);
    // The entry is 90 s overdue and still moves to the displayed list, though there is nothing to
    // show it with.
    EXPECT_EQ(service->displayed().size(), 1u);
    engine.applicationPaused.Invoke(false);
    EXPECT_TRUE(service->displayed().empty());
    EXPECT_FALSE(Log::Contains("Notifications"));
}

TEST_F(NotificationsTest, AnUnreadableScheduleIsKeptAsideAndTheGameStartsAfresh) {
    {
        std::ofstream out(path);
        // JSON cut off in the middle, as an interrupted write would leave it.
        out << "{\"scheduled\": [ {\"title\": ";
    }
    Start();
    EXPECT_TRUE(Log::Contains("Notifications: " + path + " is unreadable; kept as " + path +
                              ".unreadable, starting with an empty schedule"));
    EXPECT_TRUE(fs::exists(path + ".unreadable"));
    EXPECT_TRUE(File().is_object()) << "a fresh schedule is written";
    // A second bad file never replaces the first one kept aside.
    {
        // Opening the file for writing empties it, so the bad text replaces the fresh schedule.
        std::ofstream out(path);
        out << "not json";
    }
    DesktopNotifications again(path);
    again.Initialize();
    EXPECT_TRUE(fs::exists(path + ".unreadable-2"));
    std::ifstream first(path + ".unreadable");
    std::string text((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "{\"scheduled\": [ {\"title\": ");
}

TEST_F(NotificationsTest, MalformedEntriesAreSkippedWithALine) {
    {
        std::ofstream out(path);
        // The first entry fails on its title, which is a number. The second is kept without a
        // channel or text, and a "displayed" that is no list does not spoil the rest.
        out << R"({"scheduled": [{"title": 5}, {"id": 7, "title": "ok", "fireTime": 12}], "displayed": 3})";
    }
    DesktopNotifications service2(path);
    service2.Initialize();
    ASSERT_EQ(service2.scheduled().size(), 1u);
    EXPECT_EQ(service2.scheduled()[0].title, "ok");
    EXPECT_TRUE(
        Log::Contains("Notifications: skipping a malformed entry in " + path, engine::LogLevel::Warning));
}

} // namespace services_test

namespace services_test {

// Whatever a field holds, reading the schedule never throws: a field of the wrong type is the
// field's default, an entry without a usable title or time is skipped.
TEST_F(NotificationsTest, WronglyTypedFieldsNeverStopTheGame) {
    struct Case {
        const char* entry;
        bool kept;
    };
    // The first two have a usable title and time, so bad values elsewhere, even numbers too large
    // for their field, cost only that field. A time must be a whole number: digits in a string, a
    // fraction and a value beyond the signed 64-bit range are all refused.
    const Case cases[] = {
        {R"({"id": "x", "channel": 5, "title": "a", "text": [], "fireTime": 12, "desktopId": -1})", true},
        {R"({"id": 1e300, "title": "b", "fireTime": 12, "desktopId": 99999999999})", true},
        {R"({"title": "c", "fireTime": "12"})", false},
        {R"({"title": "d", "fireTime": 1.5})", false},
        {R"({"title": "e", "fireTime": 18446744073709551615})", false},
        {R"({"title": {}, "fireTime": 12})", false},
        {R"([1, 2])", false},
    };
    for (const Case& c : cases) {
        {
            std::ofstream out(path, std::ios::trunc);
            out << R"({"scheduled": [)" << c.entry << R"(], "displayed": {"x": 1}})";
        }
        DesktopNotifications service2(path);
        service2.Initialize();
        EXPECT_EQ(service2.scheduled().size(), c.kept ? 1u : 0u) << c.entry;
        EXPECT_TRUE(service2.displayed().empty()) << c.entry;
    }
}

TEST_F(NotificationsTest, APipeOrAHugeFileIsNotRead) {
    // Opening a pipe for reading blocks until something opens it for writing, so the kind of file
    // has to be checked before it is opened.
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    {
        DesktopNotifications service2(path); // would wait for ever on the pipe
        service2.Initialize();
        EXPECT_TRUE(service2.scheduled().empty());
        EXPECT_TRUE(fs::is_regular_file(path + ".not-a-file") || fs::is_fifo(path + ".not-a-file"));
    }
    // Clears whatever now stands at the path, so the next part starts with an ordinary file.
    fs::remove(path);
    {
        std::ofstream out(path);
        // This is valid JSON with an empty schedule, so only its size, just over 2 MiB, can be the
        // reason to set it aside.
        out << R"({"scheduled": [], "pad": ")" << std::string(2 * 1024 * 1024, 'x') << "\"}";
    }
    DesktopNotifications service3(path);
    service3.Initialize();
    EXPECT_TRUE(service3.scheduled().empty());
    EXPECT_TRUE(fs::exists(path + ".unreadable")) << "kept, not written over";
    bool logged = false;
    for (const auto& line : Log::Lines())
        logged = logged || line.text.find("more than the") != std::string::npos;
    EXPECT_TRUE(logged);
}

} // namespace services_test
