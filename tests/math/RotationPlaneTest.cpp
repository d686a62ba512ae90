/*
 * Checks quaternions by turning them into matrices and comparing these with the axis rotations, so
 * both must agree on the direction of a turn. Comparing matrices also avoids the sign question, as
 * a quaternion and its negative describe the same rotation. The plane tests cover normalizing and
 * signed distance, where a plane holds the points with a*x + b*y + c*z + d = 0.
 */
#include "Math3D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const float kPi = 3.14159265358979f;

void ExpectNear(const tMatrix4x4& actual, const tMatrix4x4& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

tMatrix4x4 MatrixOf(const tQuaternion& q)
{
    tMatrix4x4 m;
    return GetMatrixFromQuaternion(m, q);
}

TEST(Quaternions, AxisRotationsMatchTheMatrixRotations)
{
    const float angle = 0.8f;
    tQuaternion q;
    tMatrix4x4 m;
    // The axes have lengths 3, 1 and 0.5, so these checks also show that only the direction of the
    // axis counts.
    ExpectNear(MatrixOf(QuaternionRotationAxis(q, {3.0f, 0.0f, 0.0f}, angle)), MatrixRotationX(m, angle));
    ExpectNear(MatrixOf(QuaternionRotationAxis(q, {0.0f, 1.0f, 0.0f}, angle)), MatrixRotationY(m, angle));
    ExpectNear(MatrixOf(QuaternionRotationAxis(q, {0.0f, 0.0f, 0.5f}, angle)), MatrixRotationZ(m, angle));
}

TEST(Quaternions, IdentityAndZeroAxisGiveNoRotation)
{
    tMatrix4x4 identity;
    MatrixIdentity(identity);
    tQuaternion q;
    // The real part w comes first, so 1, 0, 0, 0 is the identity.
    ExpectNear(MatrixOf(SetQuaternion(q, 1.0f, 0.0f, 0.0f, 0.0f)), identity, 0.0f);
    // A zero axis has no direction to normalize; the angle is ignored and the result is exactly
    // the identity.
    ExpectNear(MatrixOf(QuaternionRotationAxis(q, tVector3{}, 1.0f)), identity, 0.0f);
}

TEST(Quaternions, SlerpRunsFromTheFirstToTheSecond)
{
    tQuaternion a, b, q;
    QuaternionRotationAxis(a, {0.0f, 1.0f, 0.0f}, 0.2f);
    QuaternionRotationAxis(b, {0.0f, 1.0f, 0.0f}, 1.4f);
    QuaternionSlerp(q, a, b, 0.0f);
    EXPECT_FLOAT_EQ(q.w, a.w);
    EXPECT_FLOAT_EQ(q.y, a.y);
    QuaternionSlerp(q, a, b, 1.0f);
    EXPECT_FLOAT_EQ(q.w, b.w);
    EXPECT_FLOAT_EQ(q.y, b.y);

    tMatrix4x4 halfway;
    // Both turns are about y, so halfway is (0.2 + 1.4) / 2 = 0.8.
    ExpectNear(MatrixOf(QuaternionSlerp(q, a, b, 0.5f)), MatrixRotationY(halfway, 0.8f));
    QuaternionSlerp(a, a, b, 0.5f);  // output aliasing an input
    EXPECT_FLOAT_EQ(a.w, q.w);
    EXPECT_FLOAT_EQ(a.y, q.y);
}

TEST(Quaternions, SlerpTakesTheShorterArcOfANegatedQuaternion)
{
    tQuaternion a, b, q;
    QuaternionRotationAxis(a, {0.0f, 0.0f, 1.0f}, 0.0f);
    QuaternionRotationAxis(b, {0.0f, 0.0f, 1.0f}, 1.0f);
    // The same rotation as b, but its dot product with a is -cos(0.5), about -0.88. Without a sign
    // change the blend would go the long way round and miss the half turn of 0.5.
    const tQuaternion negated{-b.w, -b.x, -b.y, -b.z};
    tMatrix4x4 expected;
    ExpectNear(MatrixOf(QuaternionSlerp(q, a, negated, 0.5f)), MatrixRotationZ(expected, 0.5f));
}

TEST(Quaternions, SlerpOfNearlyEqualRotationsStaysUnitLength)
{
    tQuaternion a, b, q;
    QuaternionRotationAxis(a, {1.0f, 1.0f, 0.0f}, 0.5f);
    // So close to a that the sine of the angle between them is almost 0, and dividing by it would
    // magnify rounding errors.
    QuaternionRotationAxis(b, {1.0f, 1.0f, 0.0f}, 0.5001f);
    QuaternionSlerp(q, a, b, 0.5f);
    EXPECT_NEAR(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z, 1.0f, 1e-6f);
}

TEST(Planes, DistanceIsSignedAlongTheNormal)
{
    // y = 2, given with a normal of length 4.
    tPlane p{0.0f, 4.0f, 0.0f, -8.0f};
    // The whole plane is divided by the normal's length of 4, d included: -8 becomes -2. Scaling
    // only the normal would move the plane.
    PlaneNormalize(p, p);
    EXPECT_FLOAT_EQ(p.b, 1.0f);
    EXPECT_FLOAT_EQ(p.d, -2.0f);
    // Distance is y - 2 here: 5 gives 3 in front, -1 gives -3 behind and 2 lies on the plane.
    EXPECT_FLOAT_EQ(PlaneVectorDistance(p, {5.0f, 5.0f, -1.0f}), 3.0f);
    EXPECT_FLOAT_EQ(PlaneVectorDistance(p, {0.0f, -1.0f, 0.0f}), -3.0f);
    EXPECT_FLOAT_EQ(PlaneVectorDistance(p, {9.0f, 2.0f, 9.0f}), 0.0f);
}

TEST(Planes, NormalizingAPlaneWithoutANormalLeavesItAsItIs)
{
    tPlane p;
    // The normal has length 0, so dividing by it would give NaN or infinity; the values must come
    // through unchanged.
    PlaneNormalize(p, tPlane{0.0f, 0.0f, 0.0f, 3.0f});
    EXPECT_EQ(p.a, 0.0f);
    EXPECT_EQ(p.d, 3.0f);
}

}  // namespace
