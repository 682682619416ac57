// Frame-time figures: a JSON line per second with nearest-rank p50/p95/max of every stage, and a
// whole-run summary that stays within its bins' width of the exact figures.
#include "app/FrameStats.h"

#include <unistd.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Nearest rank takes the sample at position ceil(p * n) of the sorted list, never a value between
// two samples. For the 20 samples, p95 is the 19th, 19, so the outlier 100 shows only in max; for
// the unsorted four, p50 is the 2nd smallest, 2. No samples give zeros.
TEST(FrameStatsTest, SpreadIsNearestRank) {
    struct Case {
        std::vector<double> samples;
        double p50, p95, max;
    };
    const Case cases[] = {
        {{}, 0, 0, 0},
        {{4.0}, 4, 4, 4},
        {{3, 1, 2, 4}, 2, 4, 4},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 100}, 10, 19, 100},
    };
    for (const Case& c : cases) {
        const Spread s = Spread::Of(c.samples);
        EXPECT_DOUBLE_EQ(s.p50, c.p50);
        EXPECT_DOUBLE_EQ(s.p95, c.p95);
        EXPECT_DOUBLE_EQ(s.max, c.max);
    }
}

TEST(FrameStatsTest, OneLinePerSecondWithEveryStage) {
    // The process id keeps test programs running at the same time from writing to one file.
    const fs::path file =
        fs::temp_directory_path() / ("bowkeep-frame-stats-test-" + std::to_string(::getpid()) + ".jsonl");
    {
        FrameStats stats(file.string());
        // 2.5 seconds at 60 frames a second; the second second has one slow frame.
        for (int i = 0; i < 150; ++i) {
            // Frame 90 falls at 90 / 60 = 1.5 s, so the slow draw belongs to the line of second 1.
            engine::FrameTimes f;
            f.update = 0.5;
            f.physics = 0.25;
            f.draw = i == 90 ? 20.0 : 2.0;
            f.present = 1.0;
            stats.Add(f, i / 60.0);
        }
        EXPECT_NE(stats.lastSecondText().find("draw"), std::string::npos);
        stats.Finish();
        const auto run = stats.RunSpread();
        // Index 2 is draw and 4 the whole frame, 0.5 + 0.25 + 2 + 1 = 3.75 ms. The run's median
        // may be off by about 2 percent because it comes from bins, while its max must be exact.
        EXPECT_NEAR(run[2].p50, 2.0, 2.0 * 0.021);
        EXPECT_DOUBLE_EQ(run[2].max, 20.0);
        EXPECT_NEAR(run[4].p50, 3.75, 3.75 * 0.021);
        EXPECT_NE(stats.SummaryText().find("150 frames"), std::string::npos);
    }
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    // Frames 0-59, 60-119 and 120-149 make three lines, the last for a half-filled second of 30
    // frames.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["second"], 0);
    EXPECT_EQ(lines[0]["frames"], 60);
    EXPECT_EQ(lines[2]["frames"], 30);
    for (const char* stage : {"update", "physics", "draw", "present", "frame"})
        for (const auto& line : lines)
            ASSERT_TRUE(line.contains(stage) && line[stage].contains("p95")) << stage;
    EXPECT_DOUBLE_EQ(lines[0]["draw"]["max"].get<double>(), 2.0);
    EXPECT_DOUBLE_EQ(lines[1]["draw"]["max"].get<double>(), 20.0);
    // With 60 frames p95 is the 57th smallest, and the slow one is the 60th.
    EXPECT_DOUBLE_EQ(lines[1]["draw"]["p95"].get<double>(), 2.0) << "one slow frame in 60 is past the 95th";
    EXPECT_DOUBLE_EQ(lines[1]["frame"]["p50"].get<double>(), 3.75);
    fs::remove(file);
}
