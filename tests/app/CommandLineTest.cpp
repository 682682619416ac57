/*
 * Hands argument lists to ParseCommandLine and reads back a result that carries either options or
 * an error text. One test passes a long valid line, one a table of lines that must be refused, and
 * the others look closer at options with rules of their own. Parsing an empty list supplies the
 * default values to compare with.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>

TEST(CommandLine, ParsesEveryOption) {
    auto r = ParseCommandLine({"--headless", "--data-dir", "/tmp/x", "--seed", "42", "--seconds", "20.5",
                               "--screenshot", "a.png", "--autoplay", "--battles", "3", "--report", "r.jsonl",
                               "--skill", "novice", "--draw-every-frame"});
    // Stops the test here on a refusal, since the lines below dereference the options.
    ASSERT_TRUE(r.options);
    EXPECT_TRUE(r.options->drawEveryFrame);
    EXPECT_FALSE(ParseCommandLine({}).options->drawEveryFrame);
    EXPECT_TRUE(r.options->headless);
    EXPECT_TRUE(r.options->autoplay);
    EXPECT_EQ(r.options->dataDir, "/tmp/x");
    EXPECT_EQ(*r.options->seed, 42u);
    EXPECT_DOUBLE_EQ(*r.options->seconds, 20.5);
    EXPECT_EQ(*r.options->battles, 3);
    EXPECT_EQ(r.options->screenshot, "a.png");
    EXPECT_EQ(r.options->report, "r.jsonl");
    EXPECT_EQ(r.options->skill, "novice");
    // The strongest player unless asked otherwise, so runs stay short.
    EXPECT_EQ(ParseCommandLine({}).options->skill, "expert");
}

TEST(CommandLine, RejectsBadArguments) {
    // Each row is one whole command line. 4294967296 is 2^32, one more than a 32-bit unsigned seed
    // can hold; "12abc" and "1x" begin with a number but must not be cut down to it. In
    // "--data-dir --headless" the next option must not be swallowed as the folder, and --frames
    // together with --seconds is refused as a pair.
    const std::vector<std::vector<std::string>> bad = {
        {"--nope"},
        {"--seed"},
        {"--seed", "-1"},
        {"--seed", "4294967296"},
        {"--seed", "12abc"},
        {"--frames", "0"},
        {"--frames", "1e3"},
        {"--seconds", "nan"},
        {"--seconds", "-2"},
        {"--seconds", "inf"},
        {"--data-dir"},
        {"--frames", "3", "--seconds", "1"},
        {"--battles", "x"},
        {"--screenshot", ""},
        {"--data-dir", "--headless"},
        {"--skill"},
        {"--skill", "Expert"},
        {"--skill", "pro"},
        {"--ads"},
        {"--ads", "fill"},
        {"--ads", "fill=2"},
        {"--ads", "fill=-0.1"},
        {"--ads", "fill=nan"},
        {"--ads", "fill=0.5,fill=0.4"},
        {"--ads", "volume=1"},
        {"--ads", "fill=0.5,"},
        {"--ads", "loadfail=1x"},
        {"--size"},
        {"--size", "2340"},
        {"--size", "2340x"},
        {"--size", "0x1080"},
        {"--size", "2340x1080x3"},
        {"--size", "99999x1080"},
        {"--size", "-2340x1080"},
    };
    for (const auto& args : bad) {
        auto r = ParseCommandLine(args);
        EXPECT_FALSE(r.options) << args[0] << (args.size() > 1 ? " " + args[1] : "");
        // A refusal must also say why, not just come back without options.
        EXPECT_FALSE(r.error.empty());
    }
}

// A bare --restore-backup means PLAYER_SAVE_BACKUP, also when another option follows it. A
// numbered key must match exactly: _3 and _20 pass, while _1, the zero-padded _02 and a key with
// SQL behind it are refused.
TEST(CommandLine, RestoreBackupTakesOnlyBackupKeysAndTheClockOffsetASignedNumber) {
    const struct {
        std::vector<std::string> args;
        std::optional<std::string> key; // nothing: rejected
    } cases[] = {
        {{"--restore-backup"}, "PLAYER_SAVE_BACKUP"},
        {{"--restore-backup", "--headless"}, "PLAYER_SAVE_BACKUP"},
        {{"--restore-backup", "PLAYER_SAVE_BACKUP_3"}, "PLAYER_SAVE_BACKUP_3"},
        {{"--restore-backup", "PLAYER_SAVE_BACKUP_20"}, "PLAYER_SAVE_BACKUP_20"},
        {{"--restore-backup", "MUSIC"}, std::nullopt},
        {{"--restore-backup", "PLAYER_SAVE"}, std::nullopt},
        {{"--restore-backup", "PLAYER_SAVE_BACKUP_1"}, std::nullopt},
        {{"--restore-backup", "PLAYER_SAVE_BACKUP_02"}, std::nullopt},
        {{"--restore-backup", "PLAYER_SAVE_BACKUP_x'; DROP TABLE prefs;--"}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto r = ParseCommandLine(c.args);
        const std::string shown = c.args.size() > 1 ? c.args[1] : "";
        // A refused row has no options to look into, so it ends here.
        if (!c.key) {
            EXPECT_FALSE(r.options) << shown;
            continue;
        }
        ASSERT_TRUE(r.options) << shown << ": " << r.error;
        EXPECT_EQ(r.options->restoreBackup, c.key);
    }
    // Minus one day in seconds: a leading single dash must be read here as the sign of a value,
    // not as an option.
    auto back = ParseCommandLine({"--clock-offset", "-86400"});
    ASSERT_TRUE(back.options);
    EXPECT_DOUBLE_EQ(back.options->clockOffsetSeconds, -86400.0);
    // 1e11 is a finite number, so its refusal shows that the offset has a bound on its size as
    // well.
    for (const char* bad : {"nan", "1e11", "soon", ""})
        EXPECT_FALSE(ParseCommandLine({"--clock-offset", bad}).options) << bad;
}

TEST(CommandLine, SizeTakesTheDisplaysPixels) {
    const auto r = ParseCommandLine({"--headless", "--size", "915x412"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->width, 915);
    EXPECT_EQ(r.options->height, 412);
    // Width 0 stands for no size given; "0x1080" is refused above, so no accepted --size can be
    // mistaken for it.
    EXPECT_EQ(ParseCommandLine({}).options->width, 0);
}

TEST(CommandLine, AdOddsDefaultToUsuallyAvailableAndTakeAnySubset) {
    const CommandLine defaults = *ParseCommandLine({}).options;
    // Bounds rather than exact figures, so the defaults can be tuned within them without touching
    // this test.
    EXPECT_GE(defaults.adsFill, 0.8);
    EXPECT_LE(defaults.adsLoadFail, 0.1);
    EXPECT_LE(defaults.adsShowFail, 0.1);
    struct Case {
        std::string arg;
        double fill, loadFail, showFail;
    };
    // The parts may come in any order, and one left out keeps its default: "showfail=0.5" changes
    // only the last of the three odds. Both ends of the range, 0 and 1, are accepted.
    const Case cases[] = {{"fill=0.25,loadfail=0,showfail=1", 0.25, 0.0, 1.0},
                          {"showfail=0.5", defaults.adsFill, defaults.adsLoadFail, 0.5},
                          {"loadfail=1,fill=0", 0.0, 1.0, defaults.adsShowFail}};
    for (const Case& c : cases) {
        auto r = ParseCommandLine({"--ads", c.arg});
        ASSERT_TRUE(r.options) << c.arg << ": " << r.error;
        EXPECT_DOUBLE_EQ(r.options->adsFill, c.fill) << c.arg;
        EXPECT_DOUBLE_EQ(r.options->adsLoadFail, c.loadFail) << c.arg;
        EXPECT_DOUBLE_EQ(r.options->adsShowFail, c.showFail) << c.arg;
    }
}
