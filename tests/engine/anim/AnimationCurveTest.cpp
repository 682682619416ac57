// AnimationCurve: Hermite segments through the keys, clamping outside, the JSON form.
#include "engine/anim/AnimationCurve.h"
#include "engine/io/Log.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(AnimationCurveTest, PassesThroughKeysAndClampsOutside) {
    // Out of order on purpose: keys are kept sorted.
    const AnimationCurve curve({Keyframe{2.0f, 0.0f, -1.0f, 0.0f}, Keyframe{0.0f, 0.0f, 0.0f, 1.0f},
                                Keyframe{3.0f, 4.0f, 0.0f, 0.0f}});
    ASSERT_EQ(curve.length(), 3);
    // The key at time 2 was given first and ends up second.
    EXPECT_EQ(curve.keys()[1].time, 2.0f);
    struct Case {
        float t, expected;
    };
    const Case cases[] = {
        {-5.0f, 0.0f},
        {0.0f, 0.0f},
        {2.0f, 0.0f},
        {3.0f, 4.0f},
        {99.0f, 4.0f},
        // Hermite at the middle of [0, 2]: h10 * span * out0 + h11 * span * in1 = 0.25 + 0.25.
        {1.0f, 0.5f},
        // Flat tangents on [2, 3]: smoothstep, a quarter in gives 4 * 0.15625.
        {2.25f, 0.625f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f) << "t = " << c.t;
    // A curve without keys gives 0. With one key there is no segment to interpolate, so its value
    // holds before it as well.
    EXPECT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
    EXPECT_EQ(AnimationCurve({Keyframe{1.0f, 7.0f}}).Evaluate(-3.0f), 7.0f);
}

TEST(AnimationCurveTest, LinearEaseInOutAndConstant) {
    const AnimationCurve linear = AnimationCurve::Linear(1.0f, 10.0f, 3.0f, 20.0f);
    // Steps of 0.25 are exact in binary, so t lands on 3.0 itself and the end key is checked too.
    // The slope is (20 - 10) / (3 - 1) = 5.
    for (float t = 1.0f; t <= 3.0f; t += 0.25f)
        EXPECT_NEAR(linear.Evaluate(t), 10.0f + 5.0f * (t - 1.0f), 1e-4f);
    EXPECT_EQ(linear.Evaluate(0.0f), 10.0f);
    EXPECT_EQ(linear.Evaluate(4.0f), 20.0f);

    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
    // For scale, a smoothstep gives 0.028 at 0.1 and 0.972 at 0.9.
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f) << "starts slower than linear";
    EXPECT_GT(ease.Evaluate(0.9f), 0.9f) << "ends slower than linear";
    EXPECT_EQ(AnimationCurve::Constant(0.0f, 1.0f, 3.0f).Evaluate(0.4f), 3.0f);
}

TEST(AnimationCurveTest, AddKeyReplacesAtTheSameTimeAndRefusesNonFinite) {
    AnimationCurve curve;
    // AddKey returns the key's index after sorting. Time 0 goes in front of time 1 and gets 0; the
    // second key at time 1 replaces the one at index 1, so the length stays 2. A refused key
    // returns -1.
    EXPECT_EQ(curve.AddKey(1.0f, 1.0f), 0);
    EXPECT_EQ(curve.AddKey(0.0f, 5.0f), 0);
    EXPECT_EQ(curve.AddKey(1.0f, 2.0f), 1);
    EXPECT_EQ(curve.length(), 2);
    EXPECT_EQ(curve.Evaluate(1.0f), 2.0f);
    EXPECT_EQ(curve.AddKey(std::numeric_limits<float>::quiet_NaN(), 1.0f), -1);
    curve.RemoveKey(0);
    // An index past the end is ignored; only the first removal counts.
    curve.RemoveKey(7);
    EXPECT_EQ(curve.length(), 1);
}

TEST(AnimationCurveTest, JsonRoundTripAndBadKeys) {
    const AnimationCurve curve({Keyframe{0.0f, 1.0f, 0.0f, -0.5f}, Keyframe{0.95f, 0.25f, 2.0f, 0.0f}});
    const Json json = curve.ToJson();
    // The exact text pins the order of the fields and the short form of floats: 0.95 must not come
    // out as 0.949999988.
    EXPECT_EQ(json::Dump(json, false),
              R"({"keys":[{"time":0.0,"value":1.0,"inTangent":0.0,"outTangent":-0.5},)"
              R"({"time":0.95,"value":0.25,"inTangent":2.0,"outTangent":0.0}]})");
    bool ok = false;
    const AnimationCurve back = AnimationCurve::FromJson(json, &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(back.length(), 2);
    for (float t : {-1.0f, 0.2f, 0.5f, 0.9f, 2.0f})
        EXPECT_EQ(back.Evaluate(t), curve.Evaluate(t));

    Log::ClearCaptured();
    // Of the four entries, 1 has a text time and 2 is not an object, so both are dropped. Entry 3
    // has only a bad tangent and stays, with that tangent at 0. The log counts positions in the
    // source array, not in the resulting curve.
    const auto parsed = json::Parse(R"({"keys":[{"time":0,"value":2},{"time":"x","value":1},7,
                                               {"time":1,"value":4,"inTangent":"steep"}]})");
    ASSERT_TRUE(parsed);
    const AnimationCurve partial = AnimationCurve::FromJson(*parsed, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(partial.length(), 2);
    EXPECT_EQ(partial.keys()[1].inTangent, 0.0f);
    EXPECT_TRUE(Log::Contains("AnimationCurve: key 1 has no numeric time and value, skipped"));
    EXPECT_TRUE(Log::Contains("AnimationCurve: key 2 has no numeric time and value, skipped"));

    // A document of the wrong shape gives an empty curve and a log line.
    EXPECT_EQ(AnimationCurve::FromJson(Json("curve"), &ok).length(), 0);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Log::Contains("AnimationCurve: expected an object with a \"keys\" array"));
}
