#pragma once
// A member of an enemy group on the server. It heads for the point its group gives it
// and uses its main skill (the first of its skills) when that point is within the
// skill's reach; a member without skills walks to its target without attacking. A
// hit marks it hurt until its next active frame, which is how its group notices an
// attacker. The group decides when it is active.

#include "CEntityServer.h"

class CGroupEntityServer : public CEntityServer {
public:
    static constexpr float kSightRange = 5.0f;
    static constexpr float kFieldOfView = 180.0f;
    static constexpr float kHurtTime = 0.5f;

    CGroupEntityServer();
    ~CGroupEntityServer() override;

    using IBaseEntity::SetTarget;
    using IBaseEntity::SetVelocity;

    CSceneSpatial* Init(const CEntitySettings* settings, uint16_t id, float sightRange, float fieldOfView) override;
    // Attack when in reach, then steer along the stored direction; clears the hurt flag.
    bool ActiveUpdate(float dt, CServerLevelManager* manager) override;
    // False once dead.
    bool IdleUpdate(float dt, CServerLevelManager* manager) override;
    // Damage x element factor x armour factor, and the hurt flag.
    float ApplyDamage(float damage, int type) override;
    virtual bool IsAgro() const { return m_bHurt; }

    // The point to head for; the direction toward it stays zero for a point on the
    // member's own position.
    void SetTarget(const tVector3& target);
    // The creatures' steering turn on a copy of desired.
    void SetVelocity(float dt, const tVector3& desired, float turnRate);

    const tVector3& GetTargetPoint() const { return m_TargetPoint; }
    const tVector3& GetDirection() const { return m_Direction; }
    IBaseSkill* GetMainSkill() const { return m_pMainSkill; }

private:
    void AttackInReach(CServerLevelManager* manager);

    tVector3 m_TargetPoint;
    tVector3 m_Direction;
    IBaseSkill* m_pMainSkill;
    bool m_bHurt;
};
