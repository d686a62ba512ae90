/*
 * Provides the arithmetic on three- and four-part vectors, and a turn of one direction towards
 * another at a limited rate. The three-part makers pass their results through Vect3Set, and
 * lengths come from the dot product of a vector with itself. Vect3TurnTo builds on these and works
 * on unit copies of its inputs.
 */
#include "Vector.h"

#include <algorithm>
#include <cmath>

// The values arrive by copy, all computed before the first write. That is why callers may pass an
// output that is also an input, even in the cross product.
tVector3& Vect3Set(tVector3& out, float x, float y, float z)
{
    out.x = x;
    out.y = y;
    out.z = z;
    return out;
}

tVector3& Vect3Add(tVector3& out, const tVector3& a, const tVector3& b)
{
    return Vect3Set(out, a.x + b.x, a.y + b.y, a.z + b.z);
}

tVector3& Vect3Subt(tVector3& out, const tVector3& a, const tVector3& b)
{
    return Vect3Set(out, a.x - b.x, a.y - b.y, a.z - b.z);
}

tVector3& Vect3Scale(tVector3& out, const tVector3& v, float s)
{
    return Vect3Set(out, v.x * s, v.y * s, v.z * s);
}

tVector3& Vect3Cross(tVector3& out, const tVector3& a, const tVector3& b)
{
    return Vect3Set(out, a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

tVector3& Vect3Normalize(tVector3& out, const tVector3& v)
{
    const float length = Vect3Length(v);
    // A NaN or infinite length also ends up here as the zero vector, so callers need to test only
    // for zero.
    if (!(length > 0.0f) || !std::isfinite(length))
        return Vect3Set(out, 0.0f, 0.0f, 0.0f);
    return Vect3Scale(out, v, 1.0f / length);
}

float Vect3Dot(const tVector3& a, const tVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Vect3Length(const tVector3& v)
{
    return std::sqrt(Vect3LengthSq(v));
}

float Vect3LengthSq(const tVector3& v)
{
    return Vect3Dot(v, v);
}

float Vect3DistanceSq(const tVector3& a, const tVector3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

tVector4& Vect4Set(tVector4& out, float x, float y, float z, float w)
{
    out.x = x;
    out.y = y;
    out.z = z;
    out.w = w;
    return out;
}

float Vect4Dot(const tVector4& a, const tVector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

float Vect3PerpDotXZ(const tVector3& a, const tVector3& b)
{
    // With a = (1, 0, 0) and b = (0, 0, 1) the result is 1; swapping them gives -1.
    return a.x * b.z - a.z * b.x;
}

namespace {

bool IsZero(const tVector3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// A unit vector at right angles to the unit vector `dir` and to the up axis, so
// a heading on the ground that turns to face the opposite way turns on the ground.
tVector3 Perpendicular(const tVector3& dir)
{
    // Close to the up axis the cross product would shrink towards zero, so x takes its place.
    const tVector3 axis = std::fabs(dir.y) < 0.99f ? tVector3{0.0f, 1.0f, 0.0f} : tVector3{1.0f, 0.0f, 0.0f};
    tVector3 side;
    return Vect3Normalize(side, Vect3Cross(side, axis, dir));
}

}  // namespace

tVector3& Vect3TurnTo(tVector3& out, const tVector3& from, const tVector3& to, float time, float rate)
{
    tVector3 a;
    tVector3 b;
    Vect3Normalize(a, from);
    Vect3Normalize(b, to);
    if (IsZero(a))
        return out = b;
    if (IsZero(b))
        return out = a;

    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    const float cosAngle = std::clamp(Vect3Dot(a, b), -1.0f, 1.0f);
    const float angle = std::acos(cosAngle);
    // A negative time or rate counts as no turn.
    const float step = std::max(time * rate, 0.0f);
    if (step >= angle)
        return out = b;

    // The part of b at right angles to a gives the plane of the turn.
    tVector3 side;
    // side first holds the part of b along a, and then what is left of b.
    Vect3Subt(side, b, Vect3Scale(side, a, cosAngle));
    Vect3Normalize(side, side);
    // Equal directions have already returned with an angle of 0, so what arrives here is an
    // opposite pair.
    if (IsZero(side))
        side = Perpendicular(a);

    tVector3 turned;
    tVector3 along;
    // a and side are unit vectors at right angles, so this turns by exactly step. From (1, 0, 0)
    // towards (0, 0, 1) a step of 0.1 gives about (0.995, 0, 0.0998).
    Vect3Add(turned, Vect3Scale(turned, a, std::cos(step)), Vect3Scale(along, side, std::sin(step)));
    return Vect3Normalize(out, turned);
}
