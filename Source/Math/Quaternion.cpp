/*
 * Makes rotations from an axis and an angle, blends two of them and turns one into a matrix. The
 * signs in the matrix agree with those of the single-axis rotation matrices, so both kinds can be
 * mixed.
 */
#include "Quaternion.h"

#include "Matrix.h"
#include "Vector.h"

#include <cmath>

tQuaternion& SetQuaternion(tQuaternion& out, float w, float x, float y, float z)
{
    out.w = w;
    out.x = x;
    out.y = y;
    out.z = z;
    return out;
}

tQuaternion& QuaternionRotationAxis(tQuaternion& out, const tVector3& axis, float radians)
{
    tVector3 unit;
    Vect3Normalize(unit, axis);
    // A quaternion holds half the angle of its rotation: 90 degrees about z gives w and z of about
    // 0.707.
    const float s = std::sin(radians * 0.5f);
    return SetQuaternion(out, std::cos(radians * 0.5f), unit.x * s, unit.y * s, unit.z * s);
}

tQuaternion& QuaternionSlerp(tQuaternion& out, const tQuaternion& a, const tQuaternion& b, float t)
{
    float cosAngle = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    float sign = 1.0f;
    // q and -q are the same rotation, so a negative cosine means that -b is nearer to a. The sign
    // is put on b's weight later.
    if (cosAngle < 0.0f) {
        cosAngle = -cosAngle;
        sign = -1.0f;
    }

    // Nearly equal rotations: the sine below vanishes, and a straight blend, made
    // unit length again, is as good.
    const bool nearlyEqual = cosAngle >= 0.9995f;
    float weightA = 1.0f - t;
    float weightB = t;
    if (!nearlyEqual) {
        // The cosine is below 0.9995 here, so acos stays within its range and the sine is well
        // away from 0. At t = 0.5 and an angle of 90 degrees both weights are about 0.707.
        const float angle = std::acos(cosAngle);
        const float sinAngle = std::sin(angle);
        weightA = std::sin((1.0f - t) * angle) / sinAngle;
        weightB = std::sin(t * angle) / sinAngle;
    }
    weightB *= sign;

    const float w = weightA * a.w + weightB * b.w;
    const float x = weightA * a.x + weightB * b.x;
    const float y = weightA * a.y + weightB * b.y;
    const float z = weightA * a.z + weightB * b.z;
    const float length = std::sqrt(w * w + x * x + y * y + z * z);
    // The sine weights keep unit inputs at unit length, so only the straight blend needs the
    // division.
    if (!nearlyEqual || !(length > 0.0f))
        return SetQuaternion(out, w, x, y, z);
    return SetQuaternion(out, w / length, x / length, y / length, z / length);
}

tMatrix4x4& GetMatrixFromQuaternion(tMatrix4x4& out, const tQuaternion& q)
{
    const float lengthSq = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
    if (!(lengthSq > 0.0f))
        return MatrixIdentity(out);
    // Dividing by the squared length cancels the length of q; for a unit q the factor is 2.
    const float s = 2.0f / lengthSq;
    const float xx = q.x * q.x * s, yy = q.y * q.y * s, zz = q.z * q.z * s;
    const float xy = q.x * q.y * s, xz = q.x * q.z * s, yz = q.y * q.z * s;
    const float wx = q.w * q.x * s, wy = q.w * q.y * s, wz = q.w * q.z * s;

    MatrixIdentity(out);
    out.m[0] = 1.0f - (yy + zz);
    // For 90 degrees about z, wz is 1 and xy is 0, which gives the same row (0, 1, 0) as
    // MatrixRotationZ.
    out.m[1] = xy + wz;
    out.m[2] = xz - wy;
    out.m[4] = xy - wz;
    out.m[5] = 1.0f - (xx + zz);
    out.m[6] = yz + wx;
    out.m[8] = xz + wy;
    out.m[9] = yz - wx;
    out.m[10] = 1.0f - (xx + yy);
    return out;
}
