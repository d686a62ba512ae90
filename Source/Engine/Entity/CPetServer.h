#pragma once
// A pet on the server: a creature of an entity definition that fights for a player.
// It starts active, with its own collision priority, and takes damage by the same
// rule as an enemy.

#include "CEntityServer.h"

class CPetServer : public CEntityServer {
public:
    static constexpr float kSightRange = 5.0f;
    static constexpr float kFieldOfView = 180.0f;
    static constexpr uint32_t kPriority = 26;

    CPetServer();
    ~CPetServer() override;

    CSceneSpatial* Init(const CEntitySettings* settings, uint16_t id, float sightRange, float fieldOfView) override;
    float ApplyDamage(float damage, int type) override;

    IBaseSkill* GetPrimarySkill() const { return m_pPrimarySkill; }

private:
    IBaseSkill* m_pPrimarySkill;
};
