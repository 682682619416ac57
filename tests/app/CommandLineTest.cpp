#include "app/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, ParsesEveryOption) {
    auto r = ParseCommandLine({"--headless", "--data-dir", "/tmp/x", "--seed", "42", "--seconds", "20.5",
                               "--screenshot", "a.png", "--autoplay", "--battles", "3", "--report", "r.jsonl",
                               "--skill", "novice"});
    ASSERT_TRUE(r.options);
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
    };
    for (const auto& args : bad) {
        auto r = ParseCommandLine(args);
        EXPECT_FALSE(r.options) << args[0] << (args.size() > 1 ? " " + args[1] : "");
        EXPECT_FALSE(r.error.empty());
    }
}
