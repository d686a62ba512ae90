/*
 * Pins down the matrix conventions and checks the operations against them. Points are row vectors:
 * translation sits in elements 12 to 14, and in a product the left matrix acts first. Compose
 * writes to a separate output, which makes it the reference for the tests where the output is also
 * an input. SampleTransform supplies a matrix without symmetry, so that swapped indices or a wrong
 * order change the result.
 */
#include "Math3D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const float kPi = 3.14159265358979f;

void ExpectNear(const tVector3& actual, const tVector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// EXPECT_NEAR with a tolerance of 0 demands equal values; the aliasing tests use that.
void ExpectNear(const tMatrix4x4& actual, const tMatrix4x4& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

tMatrix4x4 Compose(const tMatrix4x4& a, const tMatrix4x4& b)
{
    tMatrix4x4 out;
    return MatrixMultiply(out, a, b);
}

// Rotation, uneven scale and translation: no symmetry that could hide a swapped index.
tMatrix4x4 SampleTransform()
{
    // The move comes last, so the scale and the turns do not touch it and elements 12 to 14 hold
    // exactly 4, -2 and 7.
    tMatrix4x4 scale, rotX, rotY, move;
    MatrixScale(scale, 2.0f, 0.5f, 3.0f);
    MatrixRotationX(rotX, 0.3f);
    MatrixRotationY(rotY, -1.1f);
    MatrixTranslate(move, 4.0f, -2.0f, 7.0f);
    return Compose(Compose(Compose(scale, rotX), rotY), move);
}

TEST(Matrices, TranslationLivesInElementsTwelveToFourteen)
{
    tMatrix4x4 m;
    MatrixTranslate(m, tVector3{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(m[12], 1.0f);
    EXPECT_EQ(m[13], 2.0f);
    EXPECT_EQ(m[14], 3.0f);
    EXPECT_EQ(m[15], 1.0f);
}

TEST(Matrices, MultiplyAppliesTheFirstMatrixFirst)
{
    tMatrix4x4 move, turn;
    MatrixTranslate(move, 1.0f, 0.0f, 0.0f);
    MatrixRotationZ(turn, kPi / 2.0f);
    tVector3 p;
    // Moved first, the origin goes to (1, 0, 0) and the quarter turn takes it to (0, 1, 0). Turned
    // first, it stays at the origin and ends at (1, 0, 0).
    MatrixVectorTransform(p, tVector3{}, Compose(move, turn));
    ExpectNear(p, {0.0f, 1.0f, 0.0f});
    MatrixVectorTransform(p, tVector3{}, Compose(turn, move));
    ExpectNear(p, {1.0f, 0.0f, 0.0f});
}

TEST(Matrices, MultiplyGivesTheSameResultWhenTheOutputIsAnInput)
{
    const tMatrix4x4 a = SampleTransform();
    tMatrix4x4 b;
    MatrixRotationZ(b, 0.7f);
    b[3] = 0.25f;  // a projective column makes every element count
    const tMatrix4x4 expected = Compose(a, b);

    // Writing an element of the result too early would spoil an input that later elements still
    // need. The three blocks cover the output as left operand, as right operand and as both.
    tMatrix4x4 left = a;
    MatrixMultiply(left, left, b);
    ExpectNear(left, expected, 0.0f);

    tMatrix4x4 right = b;
    MatrixMultiply(right, a, right);
    ExpectNear(right, expected, 0.0f);

    tMatrix4x4 both = a;
    tMatrix4x4 square = Compose(a, a);
    MatrixMultiply(both, both, both);
    ExpectNear(both, square, 0.0f);
}

TEST(Matrices, TransposeInPlaceSwapsRowsAndColumns)
{
    tMatrix4x4 m = SampleTransform();
    // The copy is needed because the transpose overwrites its own source.
    const tMatrix4x4 original = m;
    MatrixTranspose(m, m);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(m[col * 4 + row], original[row * 4 + col]);
}

TEST(Matrices, RotationsTurnCounterClockwiseAboutTheirAxis)
{
    // The positive quarter turns form a cycle: X takes y to z, Y takes z to x and Z takes x to y.
    // A flipped sign would give the opposite axis.
    tMatrix4x4 m;
    tVector3 p;
    MatrixVectorRotate(p, tVector3{0.0f, 1.0f, 0.0f}, MatrixRotationX(m, kPi / 2.0f));
    ExpectNear(p, {0.0f, 0.0f, 1.0f});
    MatrixVectorRotate(p, tVector3{0.0f, 0.0f, 1.0f}, MatrixRotationY(m, kPi / 2.0f));
    ExpectNear(p, {1.0f, 0.0f, 0.0f});
    MatrixVectorRotate(p, tVector3{1.0f, 0.0f, 0.0f}, MatrixRotationZ(m, kPi / 2.0f));
    ExpectNear(p, {0.0f, 1.0f, 0.0f});
}

TEST(Matrices, RotateIgnoresTranslationThatTransformApplies)
{
    const tMatrix4x4 m = SampleTransform();
    const tVector3 v{1.0f, -3.0f, 2.0f};
    tVector3 moved, turned, offset;
    MatrixVectorTransform(moved, v, m);
    MatrixVectorRotate(turned, v, m);
    // Both results contain the same turned and scaled vector, so subtracting leaves only the
    // translation.
    ExpectNear(Vect3Subt(offset, moved, turned), {4.0f, -2.0f, 7.0f});
}

TEST(Matrices, TransformDividesAProjectedPointByW)
{
    // A perspective that puts the eye distance into w.
    tMatrix4x4 m;
    // With these two elements w equals z, here 2, so (2, 4, 2) becomes (1, 2, 1).
    MatrixIdentity(m);
    m[11] = 1.0f;
    m[15] = 0.0f;
    tVector3 p;
    MatrixVectorTransform(p, tVector3{2.0f, 4.0f, 2.0f}, m);
    ExpectNear(p, {1.0f, 2.0f, 1.0f});
}

TEST(Matrices, InverseUndoesAGeneralMatrix)
{
    // Nonzero elements 3 and 7 make the matrix more than a rotation, scale and move, so an inverse
    // that assumes a last column of 0, 0, 0, 1 would fail.
    tMatrix4x4 projective = SampleTransform();
    projective[3] = 0.1f;
    projective[7] = -0.2f;
    tMatrix4x4 identity;
    MatrixIdentity(identity);
    for (const tMatrix4x4& m : {SampleTransform(), projective}) {
        tMatrix4x4 inverse;
        float det = 0.0f;
        MatrixInverse(inverse, m, &det);
        EXPECT_NE(det, 0.0f);
        // Looser than the default tolerance, since the errors of the inverse and of the product
        // add up.
        ExpectNear(Compose(m, inverse), identity, 1e-4f);
        ExpectNear(Compose(inverse, m), identity, 1e-4f);
        tMatrix4x4 inPlace = m;
        ExpectNear(MatrixInverse(inPlace, inPlace), inverse, 0.0f);
    }
}

TEST(Matrices, InverseOfASingularMatrixIsTheIdentityWithDeterminantZero)
{
    tMatrix4x4 flat;
    // A scale of 0 on y flattens space, so no inverse exists.
    MatrixScale(flat, 1.0f, 0.0f, 1.0f);
    tMatrix4x4 inverse, identity;
    // Starts nonzero, so the test notices if the determinant is not written.
    float det = 5.0f;
    MatrixInverse(inverse, flat, &det);
    EXPECT_EQ(det, 0.0f);
    ExpectNear(inverse, MatrixIdentity(identity), 0.0f);
}

}  // namespace
