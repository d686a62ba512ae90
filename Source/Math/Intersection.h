#pragma once
// Overlap tests between bounding volumes. Each returns true when the volumes
// touch. `out` may be null; otherwise it receives the separation vector: added to
// the SECOND volume's position it moves that volume out of the first (zero when
// they do not touch). The scene graph's collision response relies on this.

#include "MathTypes.h"

// Boxes given by their minimum and maximum corners. The separation is the
// shortest push along one axis.
bool AABBToAABB(const tVector3& minA, const tVector3& maxA, const tVector3& minB, const tVector3& maxB, tVector3* out);
// Spheres pushed apart along the line through their centres; spheres with one
// centre are pushed apart along +y.
bool SphereToSphere(const tVector3& centreA, float radiusA, const tVector3& centreB, float radiusB, tVector3* out);
// True when the segment from start to end meets the box (a segment of no length
// when the point lies in it).
bool LineToAABB(const tVector3& start, const tVector3& end, const tVector3& min, const tVector3& max);
