#pragma once
// A boss on a client. It replays the casts the server reports by group and index
// (UseSkill) with the skill's own animation, and otherwise shows its states as an
// enemy does. The group arrays point into the boss's own skills: the boss owns the
// arrays only.

#include "CBossSettings.h"
#include "CEnemyClient.h"

class CBossClient : public CEnemyClient {
public:
    CBossClient();
    ~CBossClient() override;

    using CCreatureClient::Init;

    // The creature view's Init, then the skill groups of the definition; null for a
    // definition that is not valid.
    virtual CSceneSpatial* Init(const CBossSettings* settings, uint16_t id, float sightRange, float fieldOfView);
    bool ActiveUpdate(float dt, CServerLevelManager* manager) override;
    bool SetState(uint8_t state) override;
    // Deletes the group arrays (not the skills), then the client actor's Kill.
    void Kill() override;
    // Replays the reported cast. Group and index come from the network: a group above
    // 3, an index at or beyond the group's count, or an entry no skill filled does
    // nothing.
    virtual void UseSkill(uint8_t group, uint8_t index);

    // Null for a group outside 0 to 3 or an index beyond its count.
    IBaseSkill* GetGroupSkill(int group, unsigned index) const;
    uint8_t GetGroupCount(int group) const;
    IBaseSkill* GetCurrentSkill() const { return m_pCurrentSkill; }

private:
    void FreeGroups();

    IBaseSkill* m_pCurrentSkill;
    IBaseSkill** m_pGroups[BOSS_GROUP_COUNT];
    uint8_t m_nCounts[BOSS_GROUP_COUNT];
};
