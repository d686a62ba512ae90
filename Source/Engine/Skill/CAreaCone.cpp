/*
 * Collects each entity from the walk that is within range of the caster's own position and passes
 * the InFront test with the area range; the frame argument is not used.
 */
#include "CAreaCone.h"

#include "TargetWalk.h"

CAreaCone::~CAreaCone() = default;

std::vector<CEntityServer*>& CAreaCone::DetectTargets(CEntityServer* caster, float range, float areaRange,
                                                      CServerLevelManager* manager, CSceneFrame*)
{
    // The cone always spreads from the caster, wherever the hit was located.
    const bool placed = caster != nullptr && caster->GetSpatialNode() != nullptr;
    const tVector3 centre = placed ? caster->GetSpatialNode()->GetLocalPosition() : tVector3();
    const float rangeSq = range * range;
    Walk(caster, range, placed ? manager : nullptr, centre, [&](CEntityServer* entity, const tVector3& d) {
        // The border counts: with a range of 5, a squared distance of 25 is still a hit.
        if (Vect3LengthSq(d) <= rangeSq && InFront(caster, d, areaRange))
            m_Targets.push_back(entity);
    });
    return m_Targets;
}
