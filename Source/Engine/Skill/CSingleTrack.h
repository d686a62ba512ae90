#pragma once
// The nearest actor in front of the caster; a projectile's algorithm (target method 1).
// Copies share the actors of the last result.

#include "ITargetAlgorithm.h"

class CSingleTrack : public ITargetAlgorithm {
public:
    CSingleTrack() = default;
    CSingleTrack(const CSingleTrack&) = default;
    CSingleTrack& operator=(const CSingleTrack&) = default;
    ~CSingleTrack() override;

    std::vector<CEntityServer*>& DetectTargets(CEntityServer* caster, float range, float areaRange,
                                               CServerLevelManager* manager, CSceneFrame* frame) override;
};
