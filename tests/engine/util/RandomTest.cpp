#include "engine/util/Random.h"

#include <gtest/gtest.h>

#include <set>

using engine::Random;

TEST(Random, IntRangeExcludesUpperEndAndReachesLower) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 5);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(5, 1), 5);
}

TEST(Random, FloatRangeStaysInsideBothEnds) {
    Random gen(3);
    for (int i = 0; i < 5000; ++i) {
        float v = gen.NextRange(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
    }
    EXPECT_EQ(gen.NextRange(1.0f, 1.0f), 1.0f);
}

TEST(Random, SameSeedSameSequence) {
    Random a(99), b(99), c(100);
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        int x = a.NextRange(0, 1000);
        EXPECT_EQ(x, b.NextRange(0, 1000));
        // One draw may coincide by chance, so a single difference in fifty is enough.
        differs |= x != c.NextRange(0, 1000);
    }
    EXPECT_TRUE(differs);
}

// Tests share one process when a program runs whole: each must find the shared sequence as a fresh
// process has it, whatever ran (and reseeded, and drew) before. Two of them, so that in any order
// one runs after the other.
class FreshSequence : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(FreshSequence, EveryTestStartsFromTheDefaultSeed) {
    EXPECT_EQ(Random::Seed(), Random::kDefaultSeed);
    Random fresh(Random::kDefaultSeed);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Random::Range(0, 1 << 30), fresh.NextRange(0, 1 << 30)) << "draw " << i;
    // Leave the shared sequence reseeded and drawn from, as a battle would.
    Random::InitState(GetParam());
    Random::Value();
}

INSTANTIATE_TEST_SUITE_P(Random, FreshSequence, ::testing::Values(7u, 99u));
