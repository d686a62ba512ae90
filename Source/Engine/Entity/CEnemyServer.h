#pragma once
// An enemy on the server: an actor of an enemy definition with an element and a
// primary skill (the first of its skills) that its hunting logic uses.

#include "CEntityServer.h"

class CEnemyServer : public CEntityServer {
public:
    // Creatures see 5 units wide over 180 degrees, whatever the caller asks.
    static constexpr float kSightRange = 5.0f;
    static constexpr float kFieldOfView = 180.0f;

    CEnemyServer();
    ~CEnemyServer() override;

    CSceneSpatial* Init(const CEntitySettings* settings, uint16_t id, float sightRange, float fieldOfView) override;
    // Damage x element factor x armour factor.
    float ApplyDamage(float damage, int type) override;

    IBaseSkill* GetPrimarySkill() const { return m_pPrimarySkill; }

private:
    IBaseSkill* m_pPrimarySkill;
};
