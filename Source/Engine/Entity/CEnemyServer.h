#pragma once
// An enemy on the server: an actor of an enemy definition with an element and a
// primary skill (the first of its skills). While inactive it looks for a target in
// front of it; once it sees one it chases it in short straight runs, re-aiming each
// time its run ends, and uses its primary skill when the target is in reach. An enemy
// without a primary skill never finds a target and never attacks.

#include "CEntityServer.h"
#include "CPathPlanner.h"

class CEnemyServer : public CEntityServer {
public:
    // Creatures see 5 units wide over 180 degrees, whatever the caller asks.
    static constexpr float kSightRange = 5.0f;
    static constexpr float kFieldOfView = 180.0f;
    // A hurt creature recovers after this long in active frames.
    static constexpr float kHurtTime = 0.5f;

    CEnemyServer();
    ~CEnemyServer() override;

    using IBaseEntity::SetVelocity;

    CSceneSpatial* Init(const CEntitySettings* settings, uint16_t id, float sightRange, float fieldOfView) override;
    // Chase and attack; clears the active flag when the run toward the target ends.
    bool ActiveUpdate(float dt, CServerLevelManager* manager) override;
    // The search; false once dead.
    bool IdleUpdate(float dt, CServerLevelManager* manager) override;
    // Damage x element factor x armour factor.
    float ApplyDamage(float damage, int type) override;
    // The creatures' steering turn (see PYX::SteerCreature).
    void SetVelocity(float dt, tVector3& desired, float turnRate);

    IBaseSkill* GetPrimarySkill() const { return m_pPrimarySkill; }
    CPathPlanner& GetPathPlanner() { return m_PathPlanner; }

protected:
    // The search's steps 3 to 5: true when a target was found and the run set.
    bool SearchForTarget(float dt, CServerLevelManager& manager);
    // Steps 4 and 5 of the chase.
    void Chase(float dt, CServerLevelManager* manager);

    IBaseSkill* m_pPrimarySkill;
    CPathPlanner m_PathPlanner;
};
