#pragma once
// Vector operations. Each maker writes into its first argument and returns it;
// the output may be one of the inputs.

#include "MathTypes.h"

tVector3& Vect3Set(tVector3& out, float x, float y, float z);
tVector3& Vect3Add(tVector3& out, const tVector3& a, const tVector3& b);
// a minus b.
tVector3& Vect3Subt(tVector3& out, const tVector3& a, const tVector3& b);
tVector3& Vect3Scale(tVector3& out, const tVector3& v, float s);
tVector3& Vect3Cross(tVector3& out, const tVector3& a, const tVector3& b);
// A zero vector stays zero: it has no direction to keep.
tVector3& Vect3Normalize(tVector3& out, const tVector3& v);
float Vect3Dot(const tVector3& a, const tVector3& b);
float Vect3Length(const tVector3& v);
float Vect3LengthSq(const tVector3& v);
// The squared distance between a and b, for comparing distances without a root.
float Vect3DistanceSq(const tVector3& a, const tVector3& b);

tVector4& Vect4Set(tVector4& out, float x, float y, float z, float w);
float Vect4Dot(const tVector4& a, const tVector4& b);

// a.x * b.z - a.z * b.x: the sign says on which side of a, seen from above, b lies.
float Vect3PerpDotXZ(const tVector3& a, const tVector3& b);

// Turns the direction `from` towards `to` by at most time * rate radians and
// writes the unit result. It reaches `to` exactly once the remaining angle fits in
// the step. A zero `from` snaps to `to`; a zero `to` keeps `from`; opposite
// directions turn about the up axis (or about x when they lie along it), so the
// result is never NaN.
tVector3& Vect3TurnTo(tVector3& out, const tVector3& from, const tVector3& to, float time, float rate);
