/*
 * Scales planes to a unit normal and measures how far points lie from them.
 */
#include "Plane.h"

#include <cmath>

tPlane& PlaneNormalize(tPlane& out, const tPlane& p)
{
    const float length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    // Written as a negation so that a NaN length is caught too.
    if (!(length > 0.0f))
        return out = p;
    const float inv = 1.0f / length;
    out.a = p.a * inv;
    out.b = p.b * inv;
    out.c = p.c * inv;
    out.d = p.d * inv;
    return out;
}

float PlaneVectorDistance(const tPlane& p, const tVector3& point)
{
    return p.a * point.x + p.b * point.y + p.c * point.z + p.d;
}
