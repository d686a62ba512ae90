// Camera projections, views and the framing of players.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CCamera.h"
#include "Matrix.h"
#include "Quaternion.h"
#include "Vector.h"

namespace {

// Builds a vector in one expression, so that points can be written inline as arguments.
tVector3 V(float x, float y, float z)
{
    tVector3 v;
    return Vect3Set(v, x, y, z);
}

float Distance(const tVector3& a, const tVector3& b)
{
    tVector3 d;
    return Vect3Length(Vect3Subt(d, a, b));
}

void ExpectFinite(const tMatrix4x4& m)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(m[i])) << "element " << i;
}

void ExpectNear(const tVector3& got, const tVector3& want, float tolerance)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// With a 90 degree angle and aspect 1 both scales are 1 / tan(45) = 1. Near 1 and far 100 give
// -(100 + 1) / 99 for element 10 and -2 * 100 * 1 / 99 for element 14.
TEST(Camera, PerspectiveAndOrthoProjections)
{
    CCamera camera;
    camera.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    const tMatrix4x4& p = camera.GetPerspectiveMatrix();
    EXPECT_NEAR(p[0], 1.0f, 1e-6f);
    EXPECT_NEAR(p[5], 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(p[10], -101.0f / 99.0f);
    EXPECT_FLOAT_EQ(p[11], -1.0f);
    EXPECT_FLOAT_EQ(p[14], -200.0f / 99.0f);
    EXPECT_FLOAT_EQ(p[15], 0.0f);
    EXPECT_FLOAT_EQ(p[8], 0.0f);

    // The reference p stays in use, so both projections share one matrix and SetOrtho must also
    // reset what the perspective left in elements 11 and 15. The scales are 2 / 800 = 0.0025 and 2
    // / 600 = 1 / 300.
    camera.SetOrtho(0.0f, 800.0f, 0.0f, 600.0f, -1.0f, 1.0f);
    EXPECT_FLOAT_EQ(p[0], 0.0025f);
    EXPECT_FLOAT_EQ(p[5], 1.0f / 300.0f);
    EXPECT_FLOAT_EQ(p[10], -1.0f);
    EXPECT_FLOAT_EQ(p[12], -1.0f);
    EXPECT_FLOAT_EQ(p[13], -1.0f);
    EXPECT_FLOAT_EQ(p[14], 0.0f);
    EXPECT_FLOAT_EQ(p[11], 0.0f);
    EXPECT_FLOAT_EQ(p[15], 1.0f);
}

// LookAt takes the target first, then the eye, then the up direction. An eye at z = 10 puts the
// origin at -10 in view space.
TEST(Camera, LookAtDownTheZAxisIsTheIdentityRotationTenBack)
{
    CCamera camera;
    camera.LookAt(V(0, 0, 0), V(0, 0, 10), V(0, 1, 0));
    tMatrix4x4 want;
    MatrixIdentity(want);
    want[14] = -10.0f;
    const tMatrix4x4& view = camera.GetViewMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(view[i], want[i], 1e-6f) << i;
    EXPECT_EQ(camera.GetTargetPos(), V(0, 0, 0));
    // LookAt sets the view and the target but leaves the stored position alone.
    EXPECT_EQ(camera.GetPosition(), V(0, 0, 0));
}

TEST(Camera, ViewFollowsPositionAndOrientationUntilALookAt)
{
    CCamera camera;
    camera.SetPosition(1, 2, 3);
    EXPECT_EQ(camera.GetOldCameraPos(), V(1, 2, 3));
    const tMatrix4x4& view = camera.GetViewMatrix();
    EXPECT_FLOAT_EQ(view[12], -1.0f);
    EXPECT_FLOAT_EQ(view[13], -2.0f);
    EXPECT_FLOAT_EQ(view[14], -3.0f);

    camera.RotateAxis(0, 1, 0, 0.5f);
    tMatrix4x4 translate;
    tMatrix4x4 rotate;
    tMatrix4x4 want;
    tQuaternion q;
    // The world is first moved by the negated position (1, 2, 3) and then rotated; the other order
    // would turn the camera around the origin.
    MatrixMultiply(want, MatrixTranslate(translate, -1, -2, -3),
                   GetMatrixFromQuaternion(rotate, QuaternionRotationAxis(q, V(0, 1, 0), 0.5f)));
    // The call brings the matrix up to date, and the reference taken earlier then shows the new
    // values.
    camera.GetViewMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(view[i], want[i]) << i;

    // A LookAt view stays until something marks the camera dirty; a zero move does.
    camera.LookAt(V(0, 0, 0), V(0, 0, 10), V(0, 1, 0));
    EXPECT_NEAR(camera.GetViewMatrix()[14], -10.0f, 1e-6f);
    camera.ModifyPosition(0, 0, 0);
    EXPECT_EQ(camera.GetPosition(), V(1, 2, 3));
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(camera.GetViewMatrix()[i], want[i]) << i;
}

// LookAt leaves the position at the origin, so the expected points are simply the sums of the
// moves. Two steps to the right give z = -2, then three up give y = 3.
TEST(Camera, ModifyPositionMovesAlongTheViewAxes)
{
    CCamera camera;
    camera.LookAt(V(0, 0, 0), V(10, 0, 0), V(0, 1, 0));  // looking down -x: right is -z
    camera.ModifyPosition(2, 0, 0);
    ExpectNear(camera.GetPosition(), V(0, 0, -2), 1e-6f);
    camera.ModifyPosition(0, 3, 0);
    ExpectNear(camera.GetPosition(), V(0, 3, -2), 1e-6f);
    // A move drops the LookAt view, so it is set again before the third axis is tried. That axis
    // points from the target back to the eye, here +x.
    camera.LookAt(V(0, 0, 0), V(10, 0, 0), V(0, 1, 0));
    camera.ModifyPosition(0, 0, 1);
    ExpectNear(camera.GetPosition(), V(1, 3, -2), 1e-6f);
}

// For a single point the eye is the point plus (0, 10, 7) times the scale, with no glide: (3, 1,
// -2) becomes (3, 11, 5), at a distance of sqrt(149), about 12.2.
TEST(Camera, SinglePointIsSeenFromTheTurnedAndScaledOffset)
{
    CCamera camera;
    const tVector3 p = V(3, 1, -2);
    camera.FocusOnObjects({p}, 0.0f, 1.0f);
    ExpectNear(camera.GetOldCameraPos(), V(3, 11, 5), 1e-5f);
    EXPECT_EQ(camera.GetTargetPos(), p);
    EXPECT_NEAR(Distance(camera.GetOldCameraPos(), p), std::sqrt(149.0f), 1e-4f);
    CCamera look;
    look.LookAt(p, V(3, 11, 5), V(0, 1, 0));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(camera.GetViewMatrix()[i], look.GetViewMatrix()[i], 1e-5f) << i;

    // A scale of 3 would put the eye about 36.6 away. The distance is cut to 23 while the
    // direction stays the same.
    camera.FocusOnObjects({p}, 0.0f, 3.0f);
    EXPECT_NEAR(Distance(camera.GetOldCameraPos(), p), 23.0f, 1e-4f);
    tVector3 dir;
    Vect3Normalize(dir, Vect3Subt(dir, camera.GetOldCameraPos(), p));
    ExpectNear(dir, V(0, 10 / std::sqrt(149.0f), 7 / std::sqrt(149.0f)), 1e-5f);

    // A quarter turn swings the 7 units from z to x. Height is unaffected, and the check accepts
    // either side.
    camera.FocusOnObjects({p}, 1.5707964f, 1.0f);
    const tVector3 eye = camera.GetOldCameraPos();
    EXPECT_NEAR(eye.y, 11.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(eye.x - 3.0f), 7.0f, 1e-4f);
    EXPECT_NEAR(eye.z, -2.0f, 1e-4f);

    // An empty list leaves the eye where it was.
    camera.FocusOnObjects({}, 0.0f, 1.0f);
    EXPECT_EQ(camera.GetOldCameraPos(), eye);
}

// With several points the eye moves only 2% of the way per call. The computed eye is about (0,
// 21.8, 11.7), so from (0, 5, 20) the camera arrives near (0, 5.34, 19.84). The target is not
// smoothed: it jumps to the mean of the points.
TEST(Camera, SeveralPointsGlideTwoPercentTowardsTheComputedEye)
{
    CCamera camera;
    camera.SetPosition(0, 5, 20);
    camera.FocusOnObjects({V(-5, 0, 0), V(5, 0, 0)}, 0.0f, 1.0f);
    // Computed eye: (0, 13, 7) backed off by the spread 10 along its own direction.
    const float n = std::sqrt(13.0f * 13.0f + 7.0f * 7.0f);
    const tVector3 computed = V(0, 13 + 10 * 13 / n, 7 + 10 * 7 / n);
    ExpectNear(camera.GetOldCameraPos(), V(0, 5 * 0.98f + computed.y * 0.02f, 20 * 0.98f + computed.z * 0.02f), 1e-4f);
    EXPECT_EQ(camera.GetTargetPos(), V(0, 0, 0));

    // The clamp applies after the glide.
    camera.SetPosition(0, 0, 100);
    // The mean of the three points is (0, 0, 1). After the glide the eye is still about 97 away or
    // more, so it ends at the limit of 23.
    camera.FocusOnObjects({V(-5, 0, 0), V(5, 0, 0), V(0, 0, 3)}, 0.0f, 1.0f);
    EXPECT_NEAR(Distance(camera.GetOldCameraPos(), V(0, 0, 1)), 23.0f, 1e-4f);
    EXPECT_EQ(camera.GetTargetPos(), V(0, 0, 1));
}

// When eye and target coincide there is no viewing direction to normalize, and a division by the
// zero length would spread NaN through the matrix.
TEST(Camera, NeverTurnsNanWhenPointsCoincideWithTheEye)
{
    CCamera camera;
    camera.LookAt(V(1, 1, 1), V(1, 1, 1), V(0, 1, 0));
    ExpectFinite(camera.GetViewMatrix());

    camera.SetPosition(2, 0, 0);
    // Both points lie on the eye, so the spread is zero as well. The eye must still end at least
    // 7.5 from the target, the lower limit of the distance.
    camera.FocusOnObjects({V(2, 0, 0), V(2, 0, 0)}, 0.0f, 1.0f);
    ExpectFinite(camera.GetViewMatrix());
    EXPECT_GE(Distance(camera.GetOldCameraPos(), V(2, 0, 0)), 7.5f - 1e-4f);

    // Scale 0 shrinks the offset to nothing, so a fallback direction is needed. It must lead
    // upwards, and the distance becomes exactly the minimum.
    camera.FocusOnObjects({V(4, 0, 4)}, 0.0f, 0.0f);
    ExpectFinite(camera.GetViewMatrix());
    EXPECT_NEAR(Distance(camera.GetOldCameraPos(), V(4, 0, 4)), 7.5f, 1e-4f);
    EXPECT_GT(camera.GetOldCameraPos().y, 0.0f);
    // The view is still a rotation: its first axis has unit length.
    EXPECT_NEAR(Vect3Length(V(camera.GetViewMatrix()[0], camera.GetViewMatrix()[4], camera.GetViewMatrix()[8])),
                1.0f, 1e-5f);
}

}  // namespace
