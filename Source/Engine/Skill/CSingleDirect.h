#pragma once
// The nearest actor in front of the caster, leaving out one that stands inside the
// caster's centre or closer than its own radius (target method 0).
// Copies share the actors of the last result.

#include "ITargetAlgorithm.h"

class CSingleDirect : public ITargetAlgorithm {
public:
    CSingleDirect() = default;
    CSingleDirect(const CSingleDirect&) = default;
    CSingleDirect& operator=(const CSingleDirect&) = default;
    ~CSingleDirect() override;

    std::vector<CEntityServer*>& DetectTargets(CEntityServer* caster, float range, float areaRange,
                                               CServerLevelManager* manager, CSceneFrame* frame) override;
};
