#pragma once
// Light positions filed by 16-unit cells of x and z, so that the hall builder asks
// whether a light stands near a point without walking every light of the level.
// The answer is the one a walk over all the positions gives, to the last bit.

#include "MathTypes.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class CLevelLightGrid {
public:
    void Add(const tVector3& position);
    // True when a filed position lies at a squared distance below limitSq (at most
    // 256, one cell squared) from the point, computed as (a - b)² summed over x, y
    // and z in float.
    bool HasWithin(const tVector3& point, float limitSq) const;

private:
    typedef std::pair<int64_t, int64_t> tCell;
    static int64_t CellOf(float coordinate);

    std::map<tCell, std::vector<tVector3>> m_Cells;
};
