#pragma once
// Every actor within the range around the caster and inside the cone of the area
// range's half angle (target method 3).
// Copies share the actors of the last result.

#include "ITargetAlgorithm.h"

class CAreaCone : public ITargetAlgorithm {
public:
    CAreaCone() = default;
    CAreaCone(const CAreaCone&) = default;
    CAreaCone& operator=(const CAreaCone&) = default;
    ~CAreaCone() override;

    std::vector<CEntityServer*>& DetectTargets(CEntityServer* caster, float range, float areaRange,
                                               CServerLevelManager* manager, CSceneFrame* frame) override;
};
