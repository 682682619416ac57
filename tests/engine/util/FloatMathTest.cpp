// The float trigonometry every build shares: accurate, exact where the C standard says so, and the
// one Box2D's rotations and the engine's quaternion helpers compute with.
#include "engine/util/FloatMath.h"
#include "engine/util/Math.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace engine;

namespace {
// Distance in representable floats.
std::int64_t Ulps(float a, float b) {
    auto key = [](float f) {
        const auto u = static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(f));
        return u & 0x80000000 ? 0x80000000 - u : u;
    };
    return std::llabs(key(a) - key(b));
}
} // namespace

TEST(FloatMathTest, WithinOneUlpOfTheRoundedTrueValue) {
    std::mt19937 gen(99u);
    std::uniform_real_distribution<float> angle(-20.0f, 20.0f), wide(-5000.0f, 5000.0f), unit(-1.0f, 1.0f);
    std::int64_t worst = 0;
    for (int i = 0; i < 100000; ++i) {
        const float a = i % 8 ? angle(gen) : wide(gen);
        const float y = angle(gen), x = angle(gen), u = unit(gen);
        worst = std::max(worst, Ulps(fmath::Sin(a), static_cast<float>(std::sin(double(a)))));
        worst = std::max(worst, Ulps(fmath::Cos(a), static_cast<float>(std::cos(double(a)))));
        worst = std::max(worst, Ulps(fmath::Tan(a), static_cast<float>(std::tan(double(a)))));
        worst =
            std::max(worst, Ulps(fmath::Atan2(y, x), static_cast<float>(std::atan2(double(y), double(x)))));
        worst = std::max(worst, Ulps(fmath::Atan(a), static_cast<float>(std::atan(double(a)))));
        worst = std::max(worst, Ulps(fmath::Asin(u), static_cast<float>(std::asin(double(u)))));
        worst = std::max(worst, Ulps(fmath::Acos(u), static_cast<float>(std::acos(double(u)))));
    }
    EXPECT_LE(worst, 1);
}

TEST(FloatMathTest, ExactAndSpecialValues) {
    const float inf = std::numeric_limits<float>::infinity();
    const float pi = static_cast<float>(M_PI);
    struct Case {
        float got, want;
    } cases[] = {
        {fmath::Sin(0.0f), 0.0f},
        {fmath::Cos(0.0f), 1.0f},
        {fmath::Atan2(0.0f, 1.0f), 0.0f},
        {fmath::Atan2(0.0f, -1.0f), pi},
        {fmath::Atan2(-0.0f, -1.0f), -pi},
        {fmath::Atan2(1.0f, 0.0f), pi / 2},
        {fmath::Atan2(-1.0f, 0.0f), -pi / 2},
        {fmath::Atan2(inf, inf), pi / 4},
        {fmath::Atan2(1.0f, -inf), pi},
        {fmath::Acos(1.0f), 0.0f},
        {fmath::Acos(-1.0f), pi},
        {fmath::Asin(1.0f), pi / 2},
        {fmath::Atan(inf), pi / 2},
        {fmath::Sin(pi / 2), 1.0f},
        {fmath::Cos(pi), -1.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
    EXPECT_TRUE(std::signbit(fmath::Sin(-0.0f)));
    EXPECT_TRUE(std::signbit(fmath::Atan2(-0.0f, 1.0f)));
    for (float bad : {inf, -inf, std::nanf("")}) {
        EXPECT_TRUE(std::isnan(fmath::Sin(bad)));
        EXPECT_TRUE(std::isnan(fmath::Cos(bad)));
    }
    EXPECT_TRUE(std::isnan(fmath::Acos(1.5f)));
    EXPECT_TRUE(std::isnan(fmath::Atan2(std::nanf(""), 1.0f)));
    // Far out the result is still a sine: bounded and the same for the same input.
    EXPECT_LE(std::fabs(fmath::Sin(3.0e30f)), 1.0f);
}

// Box2D (through its forced header) and the rotation helpers that stand in for glm's compute with
// fmath: the same bits on every platform, whatever its C library rounds.
TEST(FloatMathTest, Box2DAndRotationHelpersUseThisImplementation) {
    std::mt19937 gen(5u);
    std::uniform_real_distribution<float> angle(-50.0f, 50.0f), unit(-1.0f, 1.0f);
    b2World world(b2Vec2(0.0f, -9.81f));
    b2BodyDef def;
    b2Body* body = world.CreateBody(&def);
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    for (int i = 0; i < 20000; ++i) {
        const float a = angle(gen);
        body->SetTransform(b2Vec2(0.0f, 0.0f), a); // the rotation is computed inside the Box2D library
        const b2Rot rot = body->GetTransform().q;
        ASSERT_EQ(bits(rot.s), bits(fmath::Sin(a))) << a;
        ASSERT_EQ(bits(rot.c), bits(fmath::Cos(a))) << a;
        ASSERT_EQ(bits(rot.GetAngle()), bits(fmath::Atan2(rot.s, rot.c))) << a;
        const Quaternion q = math::RotationZ(a);
        ASSERT_EQ(bits(q.z), bits(fmath::Sin(a * math::Deg2Rad * 0.5f))) << a;
        ASSERT_EQ(bits(q.w), bits(fmath::Cos(a * math::Deg2Rad * 0.5f))) << a;
    }
    // The helpers agree with glm's own to rounding, so they are the same rotations.
    for (int i = 0; i < 2000; ++i) {
        const Vector3 e(angle(gen), angle(gen), angle(gen));
        const Quaternion ours = math::Euler(e), theirs = glm::quat(e * math::Deg2Rad);
        ASSERT_NEAR(std::fabs(glm::dot(ours, theirs)), 1.0f, 1e-5f);
        const Vector3 back = math::EulerAngles(ours), glmBack = glm::eulerAngles(ours) * math::Rad2Deg;
        ASSERT_NEAR(back.x, glmBack.x, 1e-3f);
        ASSERT_NEAR(back.y, glmBack.y, 1e-3f);
        ASSERT_NEAR(back.z, glmBack.z, 1e-3f);
        const Quaternion other = math::Euler(Vector3(angle(gen), angle(gen), angle(gen)));
        const float t = unit(gen) * 0.5f + 0.5f;
        ASSERT_NEAR(std::fabs(glm::dot(math::Slerp(ours, other, t), glm::slerp(ours, other, t))), 1.0f,
                    1e-5f);
    }
}

// Euler skips the sine of a zero angle: its rotations are the bits of the whole product of the three.
TEST(FloatMathTest, EulerGivesTheFullProductBitForBit) {
    const auto bits = [](const Quaternion& q) { return std::bit_cast<std::array<std::uint32_t, 4>>(q); };
    const std::vector<float> angles = {0.0f, -0.0f, 1e-30f, 45.0f, -90.0f, 160.0f, 180.0f, -179.9f, 720.5f, 3.0e7f};
    for (float x : angles)
        for (float y : {0.0f, -0.0f, 33.0f})
            for (float z : angles) {
                const Vector3 half = Vector3(x, y, z) * math::Deg2Rad * 0.5f;
                Vector3 s, c;
                fmath::SinCos(half.x, s.x, c.x);
                fmath::SinCos(half.y, s.y, c.y);
                fmath::SinCos(half.z, s.z, c.z);
                const Quaternion full(c.x * c.y * c.z + s.x * s.y * s.z, s.x * c.y * c.z - c.x * s.y * s.z,
                                      c.x * s.y * c.z + s.x * c.y * s.z, c.x * c.y * s.z - s.x * s.y * c.z);
                EXPECT_EQ(bits(math::Euler(Vector3(x, y, z))), bits(full)) << x << " " << y << " " << z;
            }
}

TEST(FloatMathTest, SinAndCosAloneGiveSinCosBitForBit) {
    // Battles replay only if the single-series shortcuts round exactly as the pair does.
    std::mt19937 gen(7u);
    std::uniform_real_distribution<float> angle(-20.0f, 20.0f);
    std::uniform_real_distribution<float> wide(-3.0e6f, 3.0e6f);
    std::vector<float> xs = {0.0f, -0.0f, 1e-30f, -1e-30f, math::Pi / 4.0f, math::Pi / 2.0f, math::Pi,
                             -math::Pi, 1.0e6f, -1.0e6f, 3.0e38f,
                             std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (int i = 0; i < 200000; ++i)
        xs.push_back(i % 10 == 0 ? wide(gen) : angle(gen));
    for (float x : xs) {
        float s = 0.0f, c = 0.0f;
        fmath::SinCos(x, s, c);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(fmath::Sin(x)), std::bit_cast<std::uint32_t>(s)) << x;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(fmath::Cos(x)), std::bit_cast<std::uint32_t>(c)) << x;
    }
}
