/*
 * Tests whether an offset lies within a cone around the caster's facing, for algorithms that
 * filter targets by angle.
 */
#include "ITargetAlgorithm.h"

#include "CEntityServer.h"
#include "CSceneSpatialEntity.h"
#include "Vector.h"

#include <cmath>

bool ITargetAlgorithm::InFront(const CEntityServer* caster, const tVector3& d, float halfAngle)
{
    if (halfAngle >= 180.0f)
        return true;
    if (caster == nullptr || caster->GetSpatialNode() == nullptr)
        return false;
    const tMatrix4x4& m = caster->GetSpatialNode()->GetLocal();
    const tVector3 facing{m[2], m[6], -m[10]};
    // fabs folds left and right together: halfAngle 45 takes 44 degrees on either side.
    const float angle = std::fabs(std::atan2(Vect3PerpDotXZ(d, facing), Vect3Dot(d, facing))) * 57.29578f;
    return angle < halfAngle;
}
