#include "CLevelLightGrid.h"

#include "Vector.h"

#include <algorithm>
#include <cmath>

namespace {

const double kCellSize = 16.0;
// Cells far beyond any tile share the outermost index; clamping keeps neighbours
// within one cell of each other.
const double kCellLimit = 1099511627776.0;  // 2^40

}  // namespace

// Exact for every float (a power of two in double), so two positions less than one
// cell apart are at most one cell index apart.
int64_t CLevelLightGrid::CellOf(float coordinate)
{
    const double cell = std::floor(static_cast<double>(coordinate) / kCellSize);
    return static_cast<int64_t>(std::min(std::max(cell, -kCellLimit), kCellLimit));
}

// A position with an infinite or undefined x or z is never within a finite distance
// of anything, so it is not filed.
void CLevelLightGrid::Add(const tVector3& position)
{
    if (!std::isfinite(position.x) || !std::isfinite(position.z))
        return;
    m_Cells[tCell(CellOf(position.x), CellOf(position.z))].push_back(position);
}

// A float difference below the limit's root needs a true difference below it, so
// every position that can pass lies in the point's cell or one of its eight
// neighbours; the distance itself is computed as the full walk computes it.
bool CLevelLightGrid::HasWithin(const tVector3& point, float limitSq) const
{
    if (!std::isfinite(point.x) || !std::isfinite(point.z))
        return false;
    const int64_t cellX = CellOf(point.x);
    const int64_t cellZ = CellOf(point.z);
    for (int64_t x = cellX - 1; x <= cellX + 1; ++x) {
        for (int64_t z = cellZ - 1; z <= cellZ + 1; ++z) {
            const auto found = m_Cells.find(tCell(x, z));
            if (found == m_Cells.end())
                continue;
            for (const tVector3& position : found->second) {
                if (Vect3DistanceSq(position, point) < limitSq)
                    return true;
            }
        }
    }
    return false;
}
