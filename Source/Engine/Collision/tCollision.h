#pragma once
// One collision found by a query: the volume met, the translation that moves the
// queried volume (or box) out of it, and the met volume's priority.

#include "MathTypes.h"

#include <cstdint>

class CSceneSpatial;

struct tCollision {
    CSceneSpatial* other = nullptr;
    tVector3 push;
    uint32_t priority = 0;
};
