#pragma once
// 4x4 matrices for row vectors: a point p becomes p * M. Each maker fills the
// whole matrix, writes into its first argument and returns it; the output may be
// one of the inputs.

#include "MathTypes.h"

tMatrix4x4& MatrixIdentity(tMatrix4x4& out);
// out = a * b: a point is transformed by a first, then by b.
tMatrix4x4& MatrixMultiply(tMatrix4x4& out, const tMatrix4x4& a, const tMatrix4x4& b);
tMatrix4x4& MatrixTranspose(tMatrix4x4& out, const tMatrix4x4& m);
// The general inverse. A singular matrix has none: out becomes the identity and
// *determinant (when given) receives 0, so a caller can tell.
tMatrix4x4& MatrixInverse(tMatrix4x4& out, const tMatrix4x4& m, float* determinant = nullptr);

tMatrix4x4& MatrixScale(tMatrix4x4& out, float x, float y, float z);
tMatrix4x4& MatrixTranslate(tMatrix4x4& out, float x, float y, float z);
tMatrix4x4& MatrixTranslate(tMatrix4x4& out, const tVector3& offset);
// Counter-clockwise by `radians` when looking from the positive axis to the origin.
tMatrix4x4& MatrixRotationX(tMatrix4x4& out, float radians);
tMatrix4x4& MatrixRotationY(tMatrix4x4& out, float radians);
tMatrix4x4& MatrixRotationZ(tMatrix4x4& out, float radians);

// The point v (w = 1) through the whole matrix; a projective result is divided
// by its w, unless w is 0.
tVector3& MatrixVectorTransform(tVector3& out, const tVector3& v, const tMatrix4x4& m);
// The direction v through the upper 3x3 part only: no translation.
tVector3& MatrixVectorRotate(tVector3& out, const tVector3& v, const tMatrix4x4& m);
