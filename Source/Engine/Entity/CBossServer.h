#pragma once
// A boss on the server: an enemy that fights with four groups of skills (close range,
// thrown, weakening the target, strengthening itself) that its definition names. It
// stands until it sees a player, follows that player and, whenever no skill of its own
// runs, picks a group by distance and chance and a skill of that group at random, and
// casts it when the target is within the skill's reach. Every cast is recorded in the
// level's skill manager for the clients.
//
// The group arrays point into the boss's own skills: the boss owns the arrays only.

#include "CBossSettings.h"
#include "CEnemyServer.h"

class CBossServer : public CEnemyServer {
public:
    static constexpr float kMeleeRange = 8.0f;
    static constexpr float kSightHalfSize = 18.0f;
    // A reach of 0 for a strengthening skill reaches this far (squared).
    static constexpr float kUnlimitedReachSq = 100000.0f;
    // Close-range skills reach this part of their range (squared).
    static constexpr float kMeleeReachFactor = 0.66f;
    // A support roll above this picks a support group.
    static constexpr unsigned kSupportThreshold = 90;
    static constexpr uint8_t kNoGroup = 0xFF;

    CBossServer();
    ~CBossServer() override;

    using CEnemyServer::Init;

    // As an enemy, with the groups of the definition; null for a definition that is
    // not valid.
    virtual CSceneSpatial* Init(const CBossSettings* settings, uint16_t id, float sightRange, float fieldOfView);
    bool ActiveUpdate(float dt, CServerLevelManager* manager) override;
    // Looks for a player as a group does; false once dead.
    bool IdleUpdate(float dt, CServerLevelManager* manager) override;
    // Deletes the group arrays (not the skills), then CEntityServer::Kill.
    void Kill() override;
    // Damage x element factor (1.1 for its own element, 1.5 for the opposed one) x
    // armour factor.
    float ApplyDamage(float damage, int type) override;

    // Null for a group outside 0 to 3 or an index beyond its count.
    IBaseSkill* GetGroupSkill(int group, unsigned index) const;
    uint8_t GetGroupCount(int group) const;
    uint8_t GetChosenGroup() const { return m_nChosenGroup; }
    uint8_t GetChosenIndex() const { return m_nChosenIndex; }
    IBaseSkill* GetCurrentSkill() const { return m_pPrimarySkill; }
    unsigned GetSupportRoll() const { return m_nSupportRoll; }
    void SetSupportRoll(unsigned roll) { m_nSupportRoll = roll; }
    float GetSightHalfSize() const { return m_fSightHalfSize; }

private:
    void FreeGroups();
    // The group of the next cast, or kNoGroup.
    uint8_t ChooseGroup(float distanceSq) const;
    float ReachSq(const IBaseSkill& skill, uint8_t group) const;
    void ChooseAndCast(const IBaseEntity& target, CServerLevelManager* manager);

    IBaseSkill** m_pGroups[BOSS_GROUP_COUNT];
    uint8_t m_nCounts[BOSS_GROUP_COUNT];
    uint8_t m_nChosenIndex;
    uint8_t m_nChosenGroup;
    float m_fMeleeRange;
    float m_fSightHalfSize;
    unsigned m_nSupportRoll;
};
