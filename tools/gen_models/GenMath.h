#pragma once
// The vector, matrix and joint-tree shorthands the model generators build with.

#include "MathTypes.h"
#include "Matrix.h"

#include <cstdint>

inline tVector3 V(float x, float y, float z)
{
    tVector3 v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

inline tMatrix4x4 Identity()
{
    tMatrix4x4 m;
    return MatrixIdentity(m);
}

inline tMatrix4x4 Translation(float x, float y, float z)
{
    tMatrix4x4 m;
    return MatrixTranslate(m, x, y, z);
}

// The joint's world translation at bind time in a tree whose rest pose has no
// rotation: each joint's offset (x, y, z) from its parent, the root's parent -1.
template <typename tJoint>
tVector3 RestPosition(const tJoint* joints, uint32_t joint)
{
    tVector3 p = V(0, 0, 0);
    for (int32_t j = static_cast<int32_t>(joint); j >= 0; j = joints[j].parent) {
        p.x += joints[j].x;
        p.y += joints[j].y;
        p.z += joints[j].z;
    }
    return p;
}
