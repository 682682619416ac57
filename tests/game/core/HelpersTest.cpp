/*
 * Checks the results of the progression, projectile velocity and random range helpers.
 */
#include "engine/util/Random.h"
#include "game/core/Helpers.h"

#include <gtest/gtest.h>

using engine::Vector2;
using engine::Vector3;

TEST(Helpers, LinearProgressionExtrapolates) {
    EXPECT_FLOAT_EQ(Helpers::LinearProgression(Vector2(2, 10), 0.5f), 6.0f);
    // The factor is not clamped: 2 + 8 * 1.5 = 14, beyond the upper end 10.
    EXPECT_FLOAT_EQ(Helpers::LinearProgression(Vector2(2, 10), 1.5f), 14.0f);
}

TEST(Helpers, ProjectileVelocity) {
    // Sideways 6 / 0.6 = 10; upwards half of 9.81 * 0.6 = 2.943, which makes up for gravity during
    // the flight.
    Vector3 v = Helpers::GetProjectileVelocity(Vector3(6, 0, 0), Vector3(0), 0.6f);
    EXPECT_NEAR(v.x, 10.0f, 1e-4);
    EXPECT_NEAR(v.y, 2.943f, 1e-4);
    EXPECT_NEAR(v.z, 0.0f, 1e-6);
    Vector3 up = Helpers::GetProjectileVelocity(Vector3(0, 3, 0), Vector3(0), 0.5f);
    EXPECT_EQ(up.x, 0.0f);
    EXPECT_EQ(up.z, 0.0f);
    EXPECT_NEAR(up.y, 6.0f + 9.81f * 0.25f, 1e-4);
}

TEST(Helpers, RandomRangesTruncateAndExcludeTop) {
    engine::Random::InitState(1);
    for (int i = 0; i < 500; ++i) {
        int a = Helpers::GetRandomInt(Vector2(1.9f, 3.9f)); // [1, 3)
        ASSERT_TRUE(a == 1 || a == 2);
        // Bounds are cut towards zero: -2.7 becomes -2 and -0.2 becomes 0.
        int b = Helpers::GetRandomInt(Vector2(-2.7f, -0.2f)); // [-2, 0)
        ASSERT_TRUE(b == -2 || b == -1);
        float f = Helpers::GetRandomFloat(Vector2(0.5f, 0.75f));
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 0.75f);
    }
}
