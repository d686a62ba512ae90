/*
 * Checks the vector helpers and Vect3TurnTo, which turns one direction towards another by time
 * times rate in radians. AngleBetween measures the turns from outside, so the tests need not know
 * how the function gets its result. Much of the weight lies on awkward input: zero vectors, exact
 * opposites and outputs that are also inputs.
 */
#include "Math3D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const float kPi = 3.14159265358979f;

bool IsFinite(const tVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Takes vectors of any nonzero length. Rounding can push the dot product of unit vectors just past
// 1, where acos gives NaN, hence the clamp.
float AngleBetween(const tVector3& a, const tVector3& b)
{
    tVector3 ua, ub;
    const float c = Vect3Dot(Vect3Normalize(ua, a), Vect3Normalize(ub, b));
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, c)));
}

TEST(Vectors, BasicOperationsKeepOperandOrder)
{
    tVector3 v;
    EXPECT_EQ(Vect3Subt(v, {5.0f, 1.0f, 2.0f}, {1.0f, 1.0f, 3.0f}), (tVector3{4.0f, 0.0f, -1.0f}));
    EXPECT_EQ(Vect3Cross(v, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}), (tVector3{0.0f, 0.0f, 1.0f}));
    // Computes a.x * b.z - a.z * b.x and ignores y, so the 9 and -4 must not matter: 1 * 1 - 0 * 0
    // = 1.
    EXPECT_FLOAT_EQ(Vect3PerpDotXZ({1.0f, 9.0f, 0.0f}, {0.0f, -4.0f, 1.0f}), 1.0f);
    EXPECT_FLOAT_EQ(Vect3PerpDotXZ({0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}), -1.0f);
    EXPECT_FLOAT_EQ(Vect3DistanceSq({1.0f, 2.0f, 3.0f}, {-1.0f, 5.0f, 3.0f}), 13.0f);
    tVector4 a, b;
    EXPECT_FLOAT_EQ(Vect4Dot(Vect4Set(a, 1, 2, 3, 4), Vect4Set(b, 5, 6, 7, 8)), 70.0f);
}

TEST(Vectors, CrossGivesTheSameResultWhenTheOutputIsAnInput)
{
    tVector3 a{1.0f, 2.0f, 3.0f};
    // Writing x back before y is computed would give 3 * -2 - 6.5 * 4 = -32 instead of -10.
    Vect3Cross(a, a, {-2.0f, 0.5f, 4.0f});
    EXPECT_EQ(a, (tVector3{6.5f, -10.0f, 4.5f}));
}

TEST(Vectors, NormalizeMakesUnitLengthAndLeavesZeroAlone)
{
    tVector3 v{3.0f, 0.0f, -4.0f};
    Vect3Normalize(v, v);
    EXPECT_FLOAT_EQ(Vect3Length(v), 1.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    tVector3 zero;
    Vect3Normalize(zero, tVector3{});
    EXPECT_EQ(zero, tVector3{});
}

TEST(TurnTo, TurnsByTimeTimesRateAndNoFurther)
{
    const tVector3 from{1.0f, 0.0f, 0.0f};
    const tVector3 to{0.0f, 0.0f, 2.0f};
    tVector3 out;
    // 0.5 * 0.4 allows 0.2 radians of the quarter turn. The target has length 2, but the result is
    // a unit vector.
    Vect3TurnTo(out, from, to, 0.5f, 0.4f);
    EXPECT_NEAR(AngleBetween(from, out), 0.2f, 1e-5f);
    EXPECT_NEAR(AngleBetween(out, to), kPi / 2.0f - 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(Vect3Length(out), 1.0f);

    // The allowed 10 radians exceed the quarter turn, so the result stops exactly on the
    // normalized target.
    Vect3TurnTo(out, from, to, 10.0f, 1.0f);
    EXPECT_EQ(out, (tVector3{0.0f, 0.0f, 1.0f}));
}

TEST(TurnTo, NeverGivesNaNForDegenerateDirections)
{
    struct Case {
        tVector3 from, to;
    };
    // Zero vectors have no direction, and for opposite or equal ones the cross product is zero and
    // gives no axis to turn about.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
        {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
        {{0.0f, 1.0f, 0.0f}, {0.0f, -3.0f, 0.0f}},
        {{2.0f, 0.0f, 2.0f}, {2.0f, 0.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        tVector3 out;
        Vect3TurnTo(out, c.from, c.to, 0.1f, 1.0f);
        EXPECT_TRUE(IsFinite(out)) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    }
}

TEST(TurnTo, OppositeHeadingsOnTheGroundTurnOnTheGround)
{
    tVector3 out;
    // Any axis at right angles to z would do for a half turn, but only a vertical one keeps the
    // heading level, so y must be exactly 0.
    Vect3TurnTo(out, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}, 1.0f, 0.5f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_NEAR(AngleBetween({0.0f, 0.0f, 1.0f}, out), 0.5f, 1e-5f);
}

}  // namespace
