/*
 * Walks the entities around the frame's position and keeps the nearest one that passes the InFront
 * test, so the result gains one target at most.
 */
#include "CSingleDirect.h"

#include "CEntitySettings.h"
#include "TargetWalk.h"

CSingleDirect::~CSingleDirect() = default;

std::vector<CEntityServer*>& CSingleDirect::DetectTargets(CEntityServer* caster, float range, float areaRange,
                                                          CServerLevelManager* manager, CSceneFrame* frame)
{
    const tVector3 centre = frame != nullptr ? frame->GetLocalPosition() : tVector3();
    float bestSq = range * range;
    CEntityServer* best = nullptr;
    Walk(caster, range, frame != nullptr ? manager : nullptr, centre, [&](CEntityServer* entity, const tVector3& d) {
        const float distanceSq = Vect3LengthSq(d);
        if (distanceSq == 0.0f)
            return;
        // The radius is compared unsquared with the squared distance, as the rule has it.
        const CEntitySettings* settings = entity->GetEntitySettings();
        // With a radius of 4, an entity at distance 1.9 (squared 3.61) is left out and one at 2.1
        // (squared 4.41) is kept.
        if (settings != nullptr && distanceSq < settings->GetRadius())
            return;
        // The comparison is strict, so of two equally near entities the first one walked wins.
        if (distanceSq < bestSq && InFront(caster, d, areaRange)) {
            bestSq = distanceSq;
            best = entity;
        }
    });
    if (best != nullptr)
        m_Targets.push_back(best);
    return m_Targets;
}
