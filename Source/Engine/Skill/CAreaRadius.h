#pragma once
// Every actor within the area range of the hit (target method 2).
// Copies share the actors of the last result.

#include "ITargetAlgorithm.h"

class CAreaRadius : public ITargetAlgorithm {
public:
    CAreaRadius() = default;
    CAreaRadius(const CAreaRadius&) = default;
    CAreaRadius& operator=(const CAreaRadius&) = default;
    ~CAreaRadius() override;

    std::vector<CEntityServer*>& DetectTargets(CEntityServer* caster, float range, float areaRange,
                                               CServerLevelManager* manager, CSceneFrame* frame) override;
};
