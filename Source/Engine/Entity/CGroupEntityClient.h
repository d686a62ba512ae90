#pragma once
// A member of an enemy group on a client. It steers toward the velocity the server's
// group messages report (SetDesiredVelocity), recovers from a hurt by itself after
// 0.5 s, and replays its main skill (the first of its skills) as the game program
// makes it active.

#include "CCreatureClient.h"

class CGroupEntityClient : public CCreatureClient {
public:
    static constexpr float kHurtTime = 0.5f;

    CGroupEntityClient();
    ~CGroupEntityClient() override;

    bool ActiveUpdate(float dt, CServerLevelManager* manager) override;
    // The creature view's table, except that a hurt plays "Hurt" within 0.5 s.
    bool SetState(uint8_t state) override;

    IBaseSkill* GetMainSkill() const { return m_pPrimarySkill; }
};
