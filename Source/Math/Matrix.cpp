/*
 * Builds, combines and inverts 4x4 matrices and applies them to points and directions. The
 * row-vector layout runs through all of it: row i holds the image of axis i, and the last row
 * holds the translation. Functions that read a matrix or vector while producing another work in
 * locals and write the output at the end, which is what allows an output to be one of the inputs.
 */
#include "Matrix.h"

#include <cmath>

tMatrix4x4& MatrixIdentity(tMatrix4x4& out)
{
    // The diagonal elements are 0, 5, 10 and 15.
    for (int i = 0; i < 16; ++i)
        out.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    return out;
}

tMatrix4x4& MatrixMultiply(tMatrix4x4& out, const tMatrix4x4& a, const tMatrix4x4& b)
{
    // Built aside, since out may be a or b.
    tMatrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[row * 4 + k] * b.m[k * 4 + col];
            result.m[row * 4 + col] = sum;
        }
    }
    return out = result;
}

tMatrix4x4& MatrixTranspose(tMatrix4x4& out, const tMatrix4x4& m)
{
    // Swapping straight into out would overwrite elements still to be read when out is m.
    tMatrix4x4 result;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            result.m[col * 4 + row] = m.m[row * 4 + col];
    return out = result;
}

tMatrix4x4& MatrixInverse(tMatrix4x4& out, const tMatrix4x4& m, float* determinant)
{
    // Adjugate over determinant, by cofactors of 2x2 minors of the top and
    // bottom row pairs.
    const float* a = m.m;
    // s0 to s5 come from the top two rows and c0 to c5 from the bottom two. Minors whose numbers
    // add up to 5 use complementary columns: s0 takes columns 0 and 1, c5 takes 2 and 3. The
    // determinant is the signed sum of those pairs.
    const float s0 = a[0] * a[5] - a[4] * a[1];
    const float s1 = a[0] * a[6] - a[4] * a[2];
    const float s2 = a[0] * a[7] - a[4] * a[3];
    const float s3 = a[1] * a[6] - a[5] * a[2];
    const float s4 = a[1] * a[7] - a[5] * a[3];
    const float s5 = a[2] * a[7] - a[6] * a[3];
    const float c5 = a[10] * a[15] - a[14] * a[11];
    const float c4 = a[9] * a[15] - a[13] * a[11];
    const float c3 = a[9] * a[14] - a[13] * a[10];
    const float c2 = a[8] * a[15] - a[12] * a[11];
    const float c1 = a[8] * a[14] - a[12] * a[10];
    const float c0 = a[8] * a[13] - a[12] * a[9];

    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    const float inv = 1.0f / det;
    // Besides a zero determinant this catches one so small that its reciprocal overflows, and one
    // that is NaN. All of them are reported to the caller as 0.
    const bool singular = det == 0.0f || !std::isfinite(inv);
    if (determinant)
        *determinant = singular ? 0.0f : det;
    if (singular)
        return MatrixIdentity(out);

    // The pointer a still reads from m, which may be out, so the result is collected apart.
    tMatrix4x4 r;
    r.m[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * inv;
    r.m[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * inv;
    r.m[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * inv;
    r.m[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * inv;
    r.m[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * inv;
    r.m[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * inv;
    r.m[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * inv;
    r.m[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * inv;
    r.m[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * inv;
    r.m[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * inv;
    r.m[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * inv;
    r.m[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * inv;
    r.m[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * inv;
    r.m[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * inv;
    r.m[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * inv;
    r.m[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * inv;
    return out = r;
}

tMatrix4x4& MatrixScale(tMatrix4x4& out, float x, float y, float z)
{
    MatrixIdentity(out);
    out.m[0] = x;
    out.m[5] = y;
    out.m[10] = z;
    return out;
}

tMatrix4x4& MatrixTranslate(tMatrix4x4& out, float x, float y, float z)
{
    MatrixIdentity(out);
    // A point enters with w = 1, so the last row is added to it unchanged.
    out.m[12] = x;
    out.m[13] = y;
    out.m[14] = z;
    return out;
}

tMatrix4x4& MatrixTranslate(tMatrix4x4& out, const tVector3& offset)
{
    return MatrixTranslate(out, offset.x, offset.y, offset.z);
}

tMatrix4x4& MatrixRotationX(tMatrix4x4& out, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    MatrixIdentity(out);
    // At 90 degrees c is 0 and s is 1, so row 1 becomes (0, 0, 1) and +y turns to +z.
    out.m[5] = c;
    out.m[6] = s;
    out.m[9] = -s;
    out.m[10] = c;
    return out;
}

tMatrix4x4& MatrixRotationY(tMatrix4x4& out, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    MatrixIdentity(out);
    // The minus sign sits in the first row here, unlike in the X and Z rotations, because the
    // cycle runs from +z to +x: at 90 degrees row 2 becomes (1, 0, 0).
    out.m[0] = c;
    out.m[2] = -s;
    out.m[8] = s;
    out.m[10] = c;
    return out;
}

tMatrix4x4& MatrixRotationZ(tMatrix4x4& out, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    MatrixIdentity(out);
    // At 90 degrees row 0 becomes (0, 1, 0), so +x turns to +y.
    out.m[0] = c;
    out.m[1] = s;
    out.m[4] = -s;
    out.m[5] = c;
    return out;
}

tVector3& MatrixVectorTransform(tVector3& out, const tVector3& v, const tMatrix4x4& m)
{
    const float* a = m.m;
    const float x = v.x * a[0] + v.y * a[4] + v.z * a[8] + a[12];
    const float y = v.x * a[1] + v.y * a[5] + v.z * a[9] + a[13];
    const float z = v.x * a[2] + v.y * a[6] + v.z * a[10] + a[14];
    const float w = v.x * a[3] + v.y * a[7] + v.z * a[11] + a[15];
    // Affine matrices give w = 1 and skip the division. A w of 2 halves the coordinates, and with
    // w = 0 they are left undivided.
    const float scale = (w != 0.0f && w != 1.0f) ? 1.0f / w : 1.0f;
    out.x = x * scale;
    out.y = y * scale;
    out.z = z * scale;
    return out;
}

tVector3& MatrixVectorRotate(tVector3& out, const tVector3& v, const tMatrix4x4& m)
{
    const float* a = m.m;
    // The result is not made unit length again, so any scale in the matrix also changes the length
    // of the direction.
    const float x = v.x * a[0] + v.y * a[4] + v.z * a[8];
    const float y = v.x * a[1] + v.y * a[5] + v.z * a[9];
    const float z = v.x * a[2] + v.y * a[6] + v.z * a[10];
    out.x = x;
    out.y = y;
    out.z = z;
    return out;
}
