#pragma once
// A steering strategy: it heads a creature's node for a target point for a limited
// time. The creature sets the target and the duration when it decides where to go and
// asks for the direction every frame until the time is up.

#include "MathTypes.h"

class CSceneSpatial;

class IBasePathing {
public:
    IBasePathing();
    virtual ~IBasePathing();

    // The node that steers; not owned.
    virtual void Init(CSceneSpatial* node);
    // True while the time since the target was set is not above its duration; the
    // base writes nothing into desired.
    virtual bool Update(float dt, tVector3& desired, float speed) = 0;
    // Stores the target and its duration and restarts the clock.
    virtual void SetTarget(const tVector3& target, float duration) = 0;

    const tVector3& GetTarget() const { return m_Target; }
    CSceneSpatial* GetNode() const { return m_pNode; }
    float GetDuration() const { return m_fDuration; }
    float GetElapsed() const { return m_fElapsed; }

protected:
    tVector3 m_Target;
    CSceneSpatial* m_pNode;
    float m_fDuration;
    float m_fElapsed;
};
