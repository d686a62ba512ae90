/*
 * Keeps the nearest entity in front, measured from the frame's position; unlike CSingleDirect it
 * sets no minimum distance.
 */
#include "CSingleTrack.h"

#include "TargetWalk.h"

CSingleTrack::~CSingleTrack() = default;

std::vector<CEntityServer*>& CSingleTrack::DetectTargets(CEntityServer* caster, float range, float areaRange,
                                                         CServerLevelManager* manager, CSceneFrame* frame)
{
    const tVector3 centre = frame != nullptr ? frame->GetLocalPosition() : tVector3();
    float bestSq = range * range;
    CEntityServer* best = nullptr;
    Walk(caster, range, frame != nullptr ? manager : nullptr, centre, [&](CEntityServer* entity, const tVector3& d) {
        const float distanceSq = Vect3LengthSq(d);
        // bestSq starts at the squared range and shrinks with each find, so one comparison checks
        // both range and nearness; an entity exactly at the range is left out.
        if (distanceSq < bestSq && InFront(caster, d, areaRange)) {
            bestSq = distanceSq;
            best = entity;
        }
    });
    if (best != nullptr)
        m_Targets.push_back(best);
    return m_Targets;
}
