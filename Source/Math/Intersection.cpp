/*
 * Tests boxes, spheres and line segments for contact. The box and sphere tests also work out the
 * push that parts the second volume from the first, and write a zero push on a miss. The box tests
 * go axis by axis and give up at the first axis that shows a gap.
 */
#include "Intersection.h"

#include "Vector.h"

#include <cmath>

namespace {

float Axis(const tVector3& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

float& Axis(tVector3& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

}  // namespace

bool AABBToAABB(const tVector3& minA, const tVector3& maxA, const tVector3& minB, const tVector3& maxB, tVector3* out)
{
    tVector3 push;
    float best = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // Moving B up by `up`, or down by `down`, ends the overlap on this axis.
        const float up = Axis(maxA, axis) - Axis(minB, axis);
        const float down = Axis(maxB, axis) - Axis(minA, axis);
        // Boxes that just touch give 0 here and count as a hit with a zero push.
        if (up < 0.0f || down < 0.0f) {
            if (out)
                *out = tVector3{};
            return false;
        }
        // With A from 0 to 4 and B from 3 to 5, up is 1 and down is 5, so B moves by +1.
        const float shift = up <= down ? up : -down;
        // The first axis must be taken outright, since the initial best of 0 would beat any shift.
        // On a tie the earlier axis stays.
        if (axis == 0 || std::fabs(shift) < std::fabs(best)) {
            best = shift;
            push = tVector3{};
            Axis(push, axis) = shift;
        }
    }
    if (out)
        *out = push;
    return true;
}

bool SphereToSphere(const tVector3& centreA, float radiusA, const tVector3& centreB, float radiusB, tVector3* out)
{
    tVector3 offset;
    Vect3Subt(offset, centreB, centreA);
    const float reach = radiusA + radiusB;
    const float distanceSq = Vect3LengthSq(offset);
    if (distanceSq > reach * reach) {
        if (out)
            *out = tVector3{};
        return false;
    }
    if (out) {
        const float distance = std::sqrt(distanceSq);
        tVector3 direction;
        Vect3Normalize(direction, offset);
        if (direction == tVector3{})
            direction = tVector3{0.0f, 1.0f, 0.0f};
        // Radii 2 and 1 with centres 2 apart give a push of 1.
        Vect3Scale(*out, direction, reach - distance);
    }
    return true;
}

bool LineToAABB(const tVector3& start, const tVector3& end, const tVector3& min, const tVector3& max)
{
    // Clip the segment's parameter range [0, 1] against each pair of slabs.
    float enter = 0.0f;
    float leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float origin = Axis(start, axis);
        const float delta = Axis(end, axis) - origin;
        const float low = Axis(min, axis);
        const float high = Axis(max, axis);
        // A segment parallel to the slab would divide by zero below. It lies between the two
        // planes for its whole length or misses the box.
        if (delta == 0.0f) {
            if (origin < low || origin > high)
                return false;
            continue;
        }
        // From 0 to 10 against a slab from 2 to 4, the segment is inside for t from 0.2 to 0.4.
        // Running the other way, the planes are met in reverse order, hence the swap.
        float t0 = (low - origin) / delta;
        float t1 = (high - origin) / delta;
        if (t0 > t1) {
            const float swap = t0;
            t0 = t1;
            t1 = swap;
        }
        if (t0 > enter)
            enter = t0;
        if (t1 < leave)
            leave = t1;
        if (enter > leave)
            return false;
    }
    return true;
}
