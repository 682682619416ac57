#include "engine/io/Json.h"
#include "engine/io/Log.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Json, FloatsPrintAsWrittenAndReadBackExactly) {
    for (float f : {0.95f, 0.1f, 1.0f / 3.0f, 1e-7f, 12345.678f, -2.5f}) {
        Json j = {{"v", json::Float(f)}};
        auto back = json::Parse(json::Dump(j));
        ASSERT_TRUE(back);
        EXPECT_EQ(json::GetFloat(*back, "v"), f);
    }
    EXPECT_EQ(json::Dump(Json{{"v", json::Float(0.95f)}}, false), "{\"v\":0.95}");
}

TEST(Json, ParseFailureAndTypedReadsNeverThrow) {
    std::string err;
    EXPECT_FALSE(json::Parse("{\"a\": ", &err));
    EXPECT_FALSE(err.empty());
    auto j = json::Parse(R"({"i": 5000000000, "f": "x", "s": 3, "b": true, "n": -7.9})");
    ASSERT_TRUE(j);
    EXPECT_EQ(json::GetInt(*j, "i"), 2147483647);
    EXPECT_EQ(json::GetFloat(*j, "f", 1.5f), 1.5f);
    EXPECT_EQ(json::GetString(*j, "s", "d"), "d");
    EXPECT_TRUE(json::GetBool(*j, "b"));
    EXPECT_EQ(json::GetInt(*j, "n"), -7);
    EXPECT_EQ(json::GetInt(Json::array(), "x", 4), 4);
}

TEST(Log, FormatAndCapture) {
    EXPECT_EQ(Log::Format("{0}   --- {1} -->   (doesnt exist) ", "Walk", "ToAttack"),
              "Walk   --- ToAttack -->   (doesnt exist) ");
    EXPECT_EQ(Log::Format("a {1} {0} {2}", 1, "b"), "a b 1 {2}");
    Log::ClearCaptured();
    Log::Error("boom");
    Log::Info("boom");
    EXPECT_EQ(Log::Count("boom"), 1);
    EXPECT_EQ(Log::Count("boom", LogLevel::Info), 1);
}
