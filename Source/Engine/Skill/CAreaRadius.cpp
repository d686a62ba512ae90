/*
 * Collects each entity from the walk that is within the area range of the frame's position,
 * whatever its direction from the caster; the plain range is only passed on to the walk.
 */
#include "CAreaRadius.h"

#include "TargetWalk.h"

CAreaRadius::~CAreaRadius() = default;

std::vector<CEntityServer*>& CAreaRadius::DetectTargets(CEntityServer* caster, float range, float areaRange,
                                                        CServerLevelManager* manager, CSceneFrame* frame)
{
    const tVector3 centre = frame != nullptr ? frame->GetLocalPosition() : tVector3();
    const float radiusSq = areaRange * areaRange;
    Walk(caster, range, frame != nullptr ? manager : nullptr, centre, [&](CEntityServer* entity, const tVector3& d) {
        if (Vect3LengthSq(d) <= radiusSq)
            m_Targets.push_back(entity);
    });
    return m_Targets;
}
