/*
 * Checks the math helpers by comparing their results with hand-worked tables, with a second
 * implementation or with the standard library and glm. Most tests are self-contained loops over a
 * local table of inputs and expected outputs, so a new case is usually one more row. Tests that
 * draw random numbers use fixed seeds, which makes a failure repeat on the next run. Expected
 * values are compared exactly where the result must be exact, and with a tolerance where rounding
 * may differ. The last test stands outside the namespace and measures the portable trigonometry
 * against double-precision library results before checking signs, infinities and NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/math/Color.h"
#include "engine/core/math/Curve.h"
#include "engine/core/math/Gradient.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/NumberText.h"
#include "engine/core/math/PortableMath.h"
#include "engine/core/math/Random.h"

namespace eng {
namespace {

// The text has to be chosen at the precision of the argument's own type. The float 0.1f widened to
// double is about 0.10000000149, so formatting it as a double would print those extra digits
// instead of "0.1".
TEST(NumberTextTest, LogLinesShowTheShortestTextThatReadsBack) {
    const struct {
        float value;
        const char* text;
    } kFloats[] = {{5.0f, "5"}, {0.5f, "0.5"}, {-1.25f, "-1.25"}, {0.1f, "0.1"}, {0.0f, "0"}, {1e20f, "1e+20"}};
    for (const auto& c : kFloats) EXPECT_EQ(eng::NumberText(c.value), c.text);
    EXPECT_EQ(eng::NumberText(2.5), "2.5");
    EXPECT_EQ(eng::NumberText(-7), "-7");
}

// Where the standard library has no floating-point to_chars (the browser build), the text is
// worked out with printf; traces must read the same there, so both forms agree on every kind of
// value: whole numbers, fractions, tiny and huge ones, the fixed/scientific switch, signs.
TEST(NumberTextTest, ThePrintfFormWritesWhatToCharsWrites) {
    Random random(11);
    // Hand-picked values where two formatters are likely to part: powers of ten on both sides of
    // the switch to scientific form, negative zero, a sum that needs 17 digits, and the smallest
    // subnormal, largest and smallest normal doubles.
    std::vector<double> doubles = {1e21,
                                   1e22,
                                   123456789012345680.0,
                                   1e-5,
                                   1.5e-7,
                                   100.0,
                                   1e15,
                                   1e16,
                                   1e17,
                                   -0.0,
                                   0.1 + 0.2,
                                   5e-324,
                                   1.7976931348623157e308,
                                   2.2250738585072014e-308};
    for (int i = 0; i < 20000; ++i) {
        const double mantissa = random.Value01() * 2.0 - 1.0;
        // The upper bound is excluded, so exponents run from -40 to 40.
        const int exponent = random.Range(-40, 41);
        doubles.push_back(mantissa * std::pow(10.0, exponent));
        // Adds numbers with at most three decimals, which should print in short fixed form: a
        // mantissa of 0.1234567 becomes 123457 / 1000 = 123.457.
        doubles.push_back(std::round(mantissa * 1e6) / 1000.0);
    }
    for (const double d : doubles) {
        ASSERT_EQ(detail::NumberTextByPrintf(d), NumberText(d)) << d;
        // Each value is tried again as a float, because the shortest digits depend on the type:
        // 0.1 + 0.2 needs 0.30000000000000004 as a double but just 0.3 as a float.
        const float f = static_cast<float>(d);
        ASSERT_EQ(detail::NumberTextByPrintf(f), NumberText(f)) << f;
    }
    EXPECT_EQ(detail::NumberTextByPrintf(1e20f), "1e+20");
    EXPECT_EQ(detail::NumberTextByPrintf(std::numeric_limits<float>::infinity()), "inf");
}

TEST(RandomTest, IntRangeStaysInsideAndReachesEveryValueButTheUpperBound) {
    struct Case {
        int min;
        int max;
    };
    for (const Case c : std::vector<Case>{{0, 1}, {0, 3}, {-2, 2}, {5, 12}}) {
        Random random(7);
        // One counter per allowed value, indexed by its distance from min: for the range -2..2 the
        // value -2 lands in slot 0 and 1 in slot 3.
        std::vector<int> seen(static_cast<size_t>(c.max - c.min), 0);
        for (int i = 0; i < 2000; ++i) {
            const int v = random.Range(c.min, c.max);
            // These two have to end the test at once, since a value outside the range would index
            // past the counters below.
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            ++seen[static_cast<size_t>(v - c.min)];
        }
        // The widest range here has seven values, so 2000 draws give each about 285 hits; an empty
        // slot means the value cannot be reached, not bad luck.
        for (const int count : seen) EXPECT_GT(count, 0) << "range " << c.min << ".." << c.max;
    }
}

TEST(RandomTest, ExtremeAndDegenerateRanges) {
    Random random(3);
    for (int i = 0; i < 200; ++i) {
        // The width of this range is 4294967295, which does not fit in an int, so Range must work
        // it out in a wider or unsigned type. Only the upper bound is worth checking, as no int
        // lies below the lower one.
        const int v = random.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        EXPECT_LT(v, std::numeric_limits<int>::max());
    }
    // An empty or reversed range has no value to pick and gives back its first argument: Range(9,
    // 2) is 9, not 2.
    EXPECT_EQ(random.Range(4, 4), 4);
    EXPECT_EQ(random.Range(9, 2), 9);
    EXPECT_EQ(random.Range(1.5f, 1.5f), 1.5f);
}

TEST(RandomTest, FloatRangeIncludesBothBounds) {
    EXPECT_EQ(Random::UnitFromBits(0u), 0.0f);
    EXPECT_EQ(Random::UnitFromBits(0xFFFFFFFFu), 1.0f);
    // One is kept for the topmost inputs: this number is 256 below the largest and must already
    // map to less than 1.
    EXPECT_LT(Random::UnitFromBits(0xFFFFFEFFu), 1.0f);
    Random random(11);
    // Both start inside the range of -2 to 3, so the draws have to push them outwards to the
    // bounds.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float v = random.Range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // The range is 5 wide, so a band of 0.01 at either end is 0.2% of it and should catch about 40
    // of the 20000 draws.
    EXPECT_LT(lowest, -1.99f);
    EXPECT_GT(highest, 2.99f);
}

TEST(RandomTest, SameSeedGivesSameSequenceOnEveryPlatform) {
    // Fixed reference values: a change here breaks saved replays and traces.
    Random a(42);
    // Starts from the default state on purpose: Seed must replace the whole state, so that a
    // reseeded generator matches one constructed with the same seed.
    Random b;
    b.Seed(42);
    std::vector<uint32_t> first;
    for (int i = 0; i < 4; ++i) {
        first.push_back(a.NextUInt());
        EXPECT_EQ(first.back(), b.NextUInt());
    }
    EXPECT_EQ(first, (std::vector<uint32_t>{1898997482u, 1014631766u, 4096008554u, 633901381u}));
    // A neighbouring seed must already differ in its first number.
    Random c(43);
    EXPECT_NE(c.NextUInt(), first[0]);
}

TEST(MathfTest, RoundToEvenTies) {
    struct Case {
        float in;
        float out;
    };
    // Ties go to the even neighbour, so 1.5 and 2.5 both give 2, while rounding halves away from
    // zero would give 3 for 2.5. The values just off a half make sure that other inputs still go
    // to the nearest integer.
    for (const Case c : std::vector<Case>{{0.5f, 0.0f},
                                          {1.5f, 2.0f},
                                          {2.5f, 2.0f},
                                          {-0.5f, 0.0f},
                                          {-1.5f, -2.0f},
                                          {-2.5f, -2.0f},
                                          {0.49f, 0.0f},
                                          {0.51f, 1.0f},
                                          {-0.51f, -1.0f},
                                          {3.0f, 3.0f}}) {
        EXPECT_EQ(Mathf::RoundToEven(c.in), c.out) << c.in;
        // Rounding -0.5 naturally yields -0.0, which the equality above accepts because the two
        // zeros compare equal. The sign bit has to be looked at separately.
        EXPECT_FALSE(std::signbit(Mathf::RoundToEven(c.in)) && c.out == 0.0f) << "negative zero for " << c.in;
        EXPECT_EQ(Mathf::RoundToEvenInt(c.in), static_cast<int>(c.out)) << c.in;
    }
}

TEST(MathfTest, IntegerResultsSaturateInsteadOfOverflowing) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Sum {
        int a, b, out;
    };
    // The sum of the two extremes is -1 and fits, so it must come out exact; clamping applies to
    // the true sum, not to large operands.
    for (const Sum c : std::vector<Sum>{{kMax, 1, kMax}, {kMin, -1, kMin}, {kMax, kMin, -1}, {2, 3, 5}, {-2, -3, -5}})
        EXPECT_EQ(Mathf::AddSaturated(c.a, c.b), c.out) << c.a << " + " << c.b;
    struct Conv {
        float in;
        int floor, round;
    };
    // A plain cast of an out-of-range float or NaN to int is undefined, so these need explicit
    // handling. Floats just below 2^31 are 128 apart, which makes 2147483520 the largest one that
    // still fits; it must convert exactly instead of being clamped.
    for (const Conv c : std::vector<Conv>{{3e9f, kMax, kMax},
                                          {-3e9f, kMin, kMin},
                                          {std::numeric_limits<float>::infinity(), kMax, kMax},
                                          {std::numeric_limits<float>::quiet_NaN(), 0, 0},
                                          {-2147483648.0f, kMin, kMin},
                                          {2147483520.0f, 2147483520, 2147483520}}) {
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
        EXPECT_EQ(Mathf::RoundToEvenInt(c.in), c.round) << c.in;
    }
}

TEST(MathfTest, ScalarHelpers) {
    // Lerp limits the factor to 0..1, so 1.5 stops at 4, while LerpUnclamped further down carries
    // on to 2 + 2 * 1.5 = 5.
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.25f), 2.5f);
    EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    // A range of zero width would divide 0 by 0; the answer is 0 instead of NaN.
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 2.0f), 0.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -1.0f, 0.25f), -0.25f);
    // The full step would reach 1.15, so the move stops at the target and does not overshoot.
    EXPECT_EQ(Mathf::MoveTowards(0.9f, 1.0f, 0.25f), 1.0f);
    // A cast to int would cut towards zero and give 0.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp01(-0.1f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(5.5f, 2.0f), 1.5f);
    // Negative input wraps to the top of the range, where fmod would keep the sign and return
    // -0.5.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-0.5f, 2.0f), 1.5f);
    // The value climbs to the length and comes back: 3 is one past the turn at 2, so it gives 1. A
    // full cycle is 4 long, so 4.5 gives 0.5.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(4.5f, 2.0f), 0.5f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f);
    // This sum rounds to the float right after 1, so a difference of one step must pass while
    // 0.001 must not.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

TEST(MathfTest, VectorAndRotationLerpsClamp) {
    EXPECT_EQ(Mathf::Lerp(glm::vec3(0.0f), glm::vec3(2.0f, 4.0f, 6.0f), 2.0f), glm::vec3(2.0f, 4.0f, 6.0f));
    EXPECT_EQ(Mathf::Lerp(glm::vec2(1.0f), glm::vec2(3.0f), 0.5f), glm::vec2(2.0f));
    EXPECT_EQ(Mathf::Lerp(glm::vec4(1.0f), glm::vec4(3.0f), -1.0f), glm::vec4(1.0f));

    // This glm constructor takes w first, so this is no rotation.
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::quat quarter = glm::angleAxis(Mathf::PI / 2.0f, glm::vec3(0.0f, 1.0f, 0.0f));
    // Lerp is overloaded for scalars and vectors too, so the cast picks the quaternion form; both
    // blends then have to meet the same rules.
    for (const auto& blend :
         {&Mathf::Slerp, static_cast<glm::quat (*)(const glm::quat&, const glm::quat&, float)>(&Mathf::Lerp)}) {
        const glm::quat past = blend(identity, quarter, 3.0f);
        // The dot product is compared by size because q and -q describe the same rotation. A
        // factor of 3 is limited to 1 and ends on the target.
        EXPECT_NEAR(std::fabs(glm::dot(past, quarter)), 1.0f, 1e-5f);
        // Mixing two quaternions component by component shortens the result, so the linear blend
        // has to normalize it.
        EXPECT_NEAR(glm::length(blend(identity, quarter, 0.3f)), 1.0f, 1e-5f);
        // -quarter is the same rotation: the blend must take the short way, not spin through 270 degrees.
        const glm::quat half = blend(identity, -quarter, 0.5f);
        // Half of the 90 degree turn is 45; going the long way round would give 135.
        EXPECT_NEAR(glm::degrees(glm::angle(half)), 45.0f, 0.5f);
    }
    const glm::quat slerpHalf = Mathf::Slerp(identity, quarter, 0.5f);
    EXPECT_NEAR(glm::degrees(glm::angle(slerpHalf)), 45.0f, 1e-3f);
}

TEST(ColorTest, FromHexAndLerp) {
    // Six digits mean full opacity, eight carry alpha last. A byte is divided by 255, so 80 in hex
    // is 128 / 255 and not exactly one half.
    EXPECT_EQ(Color::FromHex("#FF8000"), Color(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(Color::FromHex("#ff000080"), Color(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
    // Covers a missing hash, wrong digit counts, letters beyond F and a blank inside; number
    // parsers that skip leading blanks would let the last one through.
    for (const char* bad : {"", "FF8000", "#FF800", "#FF80000", "#GG0000", "#FF8000FF00", "#12 456"}) {
        EXPECT_FALSE(Color::FromHex(bad).has_value()) << bad;
    }
    const Color from(0.0f, 0.0f, 0.0f, 0.0f);
    const Color to(1.0f, 0.5f, 0.25f, 1.0f);
    EXPECT_EQ(Color::Lerp(from, to, 0.5f), Color(0.5f, 0.25f, 0.125f, 0.5f));
    EXPECT_EQ(Color::Lerp(from, to, 7.0f), to);
    EXPECT_EQ(Color::Lerp(from, to, -7.0f), from);
}

TEST(CurveTest, EvaluatesOnBetweenAndOutsideKeys) {
    const Curve linear = Curve::Linear(0.0f, 0.0f, 2.0f, 4.0f);
    // A key is time, value, incoming slope, outgoing slope. With flat slopes the segment follows
    // 3u^2 - 2u^3, so t = 0.25 gives 0.1875 - 0.03125 = 0.15625.
    const Curve ease({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    // A slope of 2 per second over a 2-second segment: tangents must be scaled by the key spacing.
    const Curve wide({{0.0f, 0.0f, 0.0f, 2.0f}, {2.0f, 4.0f, 2.0f, 0.0f}});
    // An infinite outgoing slope holds the key's value until the next key, so 0.999 still gives 1
    // and exactly 1.0 gives 5. The following segment is smooth again and passes 6 at its middle.
    const Curve step({{0.0f, 1.0f, 0.0f, std::numeric_limits<float>::infinity()},
                      {1.0f, 5.0f, 0.0f, 0.0f},
                      {2.0f, 7.0f, 0.0f, 0.0f}});
    const Curve flat = Curve::Constant(0.0f, 1.0f, 3.0f);
    // The keys are given in the wrong order, and the curve has to sort them before it can find a
    // segment.
    const Curve unsorted({{1.0f, 10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}});
    struct Case {
        const Curve* curve;
        float t;
        float expected;
    };
    // For the wide curve, t = 0.5 is the telling case: with slopes not scaled by the spacing of 2
    // it would give 0.8125 instead of 1. At the middle the two slope terms cancel, so t = 1 would
    // give 2 either way.
    for (const Case c : std::vector<Case>{{&linear, 0.0f, 0.0f},
                                          {&linear, 1.0f, 2.0f},
                                          {&linear, 0.5f, 1.0f},
                                          {&linear, 2.0f, 4.0f},
                                          {&linear, -5.0f, 0.0f},
                                          {&linear, 9.0f, 4.0f},
                                          {&ease, 0.5f, 0.5f},
                                          {&ease, 0.25f, 0.15625f},
                                          {&wide, 1.0f, 2.0f},
                                          {&wide, 0.5f, 1.0f},
                                          {&step, 0.0f, 1.0f},
                                          {&step, 0.999f, 1.0f},
                                          {&step, 1.0f, 5.0f},
                                          {&step, 1.5f, 6.0f},
                                          {&flat, 0.5f, 3.0f},
                                          {&flat, 4.0f, 3.0f},
                                          {&unsorted, 0.5f, 5.0f}}) {
        EXPECT_NEAR(c.curve->Evaluate(c.t), c.expected, 1e-5f) << "t=" << c.t;
    }
    // A curve without keys evaluates to 0, and one with a single key gives that key's value even
    // before its time.
    EXPECT_EQ(Curve().Evaluate(0.3f), 0.0f);
    EXPECT_EQ(Curve({{0.5f, 2.0f, 0.0f, 0.0f}}).Evaluate(0.0f), 2.0f);
}

TEST(GradientTest, BlendAndFixedModes) {
    const Color red(1.0f, 0.0f, 0.0f);
    const Color blue(0.0f, 0.0f, 1.0f);
    // Colour and alpha have separate key lists with their own times. At t = 0.5 the colour is (0.5
    // - 0.25) / (0.75 - 0.25) = half way, and alpha is half way between 0 and 1.
    const Gradient blend({{red, 0.25f}, {blue, 0.75f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    // Fixed mode takes the first key at or after t, or the last key when none follows. At 0.25 the
    // colour is therefore still red, while alpha already comes from its key at 1.0 and is 0.
    const Gradient fixed({{red, 0.25f}, {blue, 0.75f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}}, GradientMode::Fixed);
    struct Case {
        const Gradient* gradient;
        float t;
        Color expected;
    };
    for (const Case c : std::vector<Case>{{&blend, 0.0f, {1.0f, 0.0f, 0.0f, 1.0f}},
                                          {&blend, 0.5f, {0.5f, 0.0f, 0.5f, 0.5f}},
                                          {&blend, 1.0f, {0.0f, 0.0f, 1.0f, 0.0f}},
                                          {&blend, -3.0f, {1.0f, 0.0f, 0.0f, 1.0f}},
                                          {&blend, 3.0f, {0.0f, 0.0f, 1.0f, 0.0f}},
                                          {&fixed, 0.25f, {1.0f, 0.0f, 0.0f, 0.0f}},
                                          {&fixed, 0.5f, {0.0f, 0.0f, 1.0f, 0.0f}},
                                          {&fixed, 0.0f, {1.0f, 0.0f, 0.0f, 1.0f}},
                                          {&fixed, 0.8f, {0.0f, 0.0f, 1.0f, 0.0f}}}) {
        const Color got = c.gradient->Evaluate(c.t);
        EXPECT_NEAR(got.r, c.expected.r, 1e-6f) << "t=" << c.t;
        EXPECT_NEAR(got.g, c.expected.g, 1e-6f) << "t=" << c.t;
        EXPECT_NEAR(got.b, c.expected.b, 1e-6f) << "t=" << c.t;
        EXPECT_NEAR(got.a, c.expected.a, 1e-6f) << "t=" << c.t;
    }
    // Without keys the result is opaque white, whether the gradient was default-built or given
    // empty lists.
    EXPECT_EQ(Gradient().Evaluate(0.4f), Color::White());
    EXPECT_EQ(Gradient({}, {}).Evaluate(0.4f), Color::White());
}

}  // namespace
}  // namespace eng

// The portable functions agree with the C library's double-precision ones to within one float
// step over their ranges, and give the standard answers on the edges; what they are for (the
// same bits on every processor) is checked by tools/compare-arm64.sh.
TEST(PortableMathTest, CloseToTheLibraryAndStandardOnTheEdges) {
    // Measures an error in float steps: the distance from the unrounded double result, divided by
    // the gap to the next float. Near 1 the gap is about 1.19e-7, so an error of 6e-8 counts as
    // roughly 0.5. The floor of 1e-38 keeps the division from blowing up around zero, where gaps
    // become tiny.
    const auto ulps = [](float got, double want) {
        const float w = static_cast<float>(want);
        return std::fabs(static_cast<double>(got) - want) /
               std::max(std::nextafter(std::fabs(w), INFINITY) - std::fabs(w), 1e-38f);
    };
    // Largest error so far, one slot per function in the order used in the loop: tan, atan, asin,
    // acos, atan2, sin, cos.
    double worst[7] = {};
    for (int i = -200000; i <= 200000; ++i) {
        const float u = static_cast<float>(i) / 200000.0f;  // -1..1
        const float wide = u * 60.0f;
        // The factor keeps the angle within 60 * 0.026 = 1.56, just short of the pole at pi / 2.
        // The product is rounded to float before it is widened, so both functions see the same
        // input.
        worst[0] =
            std::max(worst[0], ulps(eng::portable::tan(wide * 0.026f), std::tan(static_cast<double>(wide * 0.026f))));
        worst[1] = std::max(worst[1], ulps(eng::portable::atan(wide), std::atan(static_cast<double>(wide))));
        worst[2] = std::max(worst[2], ulps(eng::portable::asin(u), std::asin(static_cast<double>(u))));
        worst[3] = std::max(worst[3], ulps(eng::portable::acos(u), std::acos(static_cast<double>(u))));
        // Different frequencies for the two arguments spread the points over all four quadrants
        // and many ratios.
        const float y = std::sin(wide), x = std::cos(wide * 1.3f);
        worst[4] = std::max(
            worst[4], ulps(eng::portable::atan2(y, x), std::atan2(static_cast<double>(y), static_cast<double>(x))));
        // sin and cos over +-600 rad (a pose's phase over ten minutes of play).
        const float far = wide * 10.0f + u;
        worst[5] = std::max(worst[5], ulps(eng::portable::sin(far), std::sin(static_cast<double>(far))));
        worst[6] = std::max(worst[6], ulps(eng::portable::cos(far), std::cos(static_cast<double>(far))));
        // The double overload is held to an absolute error, since its results never exceed 1 in
        // size.
        ASSERT_NEAR(eng::portable::sin(static_cast<double>(far)), std::sin(static_cast<double>(far)), 1e-15) << far;
    }
    for (double w : worst) EXPECT_LE(w, 1.0);

    using eng::portable::atan2;
    const float pi = static_cast<float>(M_PI);
    EXPECT_EQ(atan2(0.0f, 1.0f), 0.0f);
    // Zeros of either sign compare equal, so the sign bit is what shows that -0 was kept.
    EXPECT_TRUE(std::signbit(atan2(-0.0f, 1.0f)));
    EXPECT_EQ(atan2(0.0f, -1.0f), pi);
    // On the negative x axis the sign of a zero y chooses the side of the cut: +0 gives pi, -0
    // gives -pi.
    EXPECT_EQ(atan2(-0.0f, -1.0f), -pi);
    EXPECT_EQ(atan2(1.0f, 0.0f), pi / 2);
    EXPECT_EQ(atan2(-1.0f, 0.0f), -pi / 2);
    // Two infinities count as equally large, so the direction is the diagonal of that quadrant.
    // With a finite y, as in the next check, the infinite x wins and the angle is pi.
    EXPECT_EQ(atan2(INFINITY, -INFINITY), static_cast<float>(3 * M_PI / 4));
    EXPECT_EQ(atan2(1.0f, -INFINITY), pi);
    EXPECT_TRUE(std::isnan(atan2(NAN, 1.0f)));
    // Arguments outside -1..1 have no angle and must give NaN, not the nearest end's value.
    EXPECT_TRUE(std::isnan(eng::portable::asin(1.0001f)));
    EXPECT_TRUE(std::isnan(eng::portable::acos(-1.5f)));
    EXPECT_TRUE(std::isnan(eng::portable::tan(INFINITY)));
    EXPECT_EQ(eng::portable::acos(1.0f), 0.0f);
    EXPECT_EQ(eng::portable::acos(-1.0f), pi);
    EXPECT_EQ(eng::portable::asin(-1.0f), -pi / 2);
    EXPECT_EQ(eng::portable::atan(INFINITY), pi / 2);
    EXPECT_TRUE(std::signbit(eng::portable::sin(-0.0f)));
    EXPECT_EQ(eng::portable::cos(0.0f), 1.0f);
    EXPECT_EQ(eng::portable::sin(pi / 2), 1.0f);
    EXPECT_EQ(eng::portable::cos(pi), -1.0f);
    EXPECT_TRUE(std::isnan(eng::portable::sin(INFINITY)));
    EXPECT_TRUE(std::isnan(eng::portable::cos(NAN)));

    // The rotation and projection helpers build what glm builds.
    for (const float angle : {0.0f, 0.7f, -2.5f, 3.1f}) {
        const glm::quat want = glm::angleAxis(angle, glm::vec3(0, 1, 0));
        const glm::quat got = eng::portable::angleAxis(angle, glm::vec3(0, 1, 0));
        EXPECT_NEAR(std::fabs(glm::dot(got, want)), 1.0f, 1e-6f) << angle;
    }
    // Arguments are the vertical field of view in radians, the aspect ratio, and the near and far
    // distances; depth maps to -1..1.
    const glm::mat4 want = glm::perspectiveLH_NO(1.0f, 0.5625f, 0.3f, 1000.0f);
    const glm::mat4 got = eng::portable::perspectiveLH_NO(1.0f, 0.5625f, 0.3f, 1000.0f);
    // glm matrices are indexed by column first. The tolerance grows with entries larger than 1 and
    // stays absolute for smaller ones.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[c][r], want[c][r], 1e-5f * std::max(1.0f, std::fabs(want[c][r])));

    // Slerp lands on its ends, keeps unit length and takes the short way.
    const glm::quat a = glm::angleAxis(0.3f, glm::vec3(0, 1, 0));
    const glm::quat b = glm::angleAxis(2.0f, glm::vec3(0, 1, 0));
    const glm::quat mid = eng::portable::slerp(a, b, 0.5f);
    // Both rotations turn about the same axis, so the middle is (0.3 + 2.0) / 2 = 1.15 radians.
    EXPECT_NEAR(glm::angle(mid), 1.15f, 1e-5f);
    EXPECT_NEAR(glm::length(mid), 1.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(glm::dot(eng::portable::slerp(a, -b, 0.5f), mid)), 1.0f, 1e-6f)
        << "-b is the same rotation as b";
    EXPECT_NEAR(std::fabs(glm::dot(eng::portable::slerp(a, b, 1.0f), b)), 1.0f, 1e-6f);
}
