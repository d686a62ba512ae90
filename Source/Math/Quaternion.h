#pragma once
// Rotations as unit quaternions. Each maker writes into its first argument and
// returns it; the output may be one of the inputs.

#include "MathTypes.h"

tQuaternion& SetQuaternion(tQuaternion& out, float w, float x, float y, float z);
// A rotation by `radians` about `axis` (any length but zero; a zero axis gives no
// rotation), turning the same way as the matrix rotations.
tQuaternion& QuaternionRotationAxis(tQuaternion& out, const tVector3& axis, float radians);
// Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc, so at
// t = 1 the result may be -b: the same rotation.
tQuaternion& QuaternionSlerp(tQuaternion& out, const tQuaternion& a, const tQuaternion& b, float t);
// The rotation matrix of q for row vectors; q need not be of unit length.
tMatrix4x4& GetMatrixFromQuaternion(tMatrix4x4& out, const tQuaternion& q);
