#pragma once
// The steering of one creature: it holds one pathing strategy, made by Init. Before
// Init, or for an unknown kind, it has none and steers nowhere.

#include "MathTypes.h"

class CSceneSpatial;
class IBasePathing;

class CPathPlanner {
public:
    // Kind 0: direct pathing, the only one.
    static constexpr int kDirect = 0;

    CPathPlanner();
    ~CPathPlanner();
    CPathPlanner(const CPathPlanner&) = delete;
    CPathPlanner& operator=(const CPathPlanner&) = delete;

    // Replaces the strategy by one of the kind, bound to the node.
    void Init(CSceneSpatial* node, int kind);
    // False without a strategy or once its time is up.
    bool Update(float dt, tVector3& desired, float speed);
    void SetTarget(const tVector3& target, float duration);
    void Destroy();

    IBasePathing* GetPathing() const { return m_pPathing; }

private:
    IBasePathing* m_pPathing;
};
