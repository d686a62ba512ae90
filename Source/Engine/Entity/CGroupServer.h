#pragma once
// An enemy group on the server: a pack of members of one enemy definition that acts
// as one. While no player is near, the members idle where they stand; when one of them
// is hurt by a player, or a player comes into the pack's view (18 units around the
// centre, the line of sight at height 1.5 not blocked by a wall or obstacle), every
// member heads for that player's position; two seconds after the last sighting the
// pack idles again. Members that die leave the member list for the recent-dead list,
// from which the entity manager takes them over as corpses.
//
// The group owns its members. Ids come from one process-wide counter of group ids.

#include "IGroup.h"

#include <list>

class CSkillManager;

class CGroupServer : public IGroup {
public:
    static constexpr float kSightHalfSize = 18.0f;
    static constexpr float kSearchInterval = 0.1f;
    static constexpr float kEngageTime = 2.0f;

    CGroupServer();
    // Runs Kill.
    ~CGroupServer() override;

    // Takes the position and the next group id.
    void Init(tVector3& position, uint16_t& id) override;
    void AddEntity(IBaseEntity* entity) override;
    // Deletes a member; nothing for a non-member.
    void RemoveEntity(IBaseEntity* entity) override;
    // True while the group is in its active phase.
    bool Update(float dt, CServerLevelManager* manager) override;
    // Kills and deletes every member, then the recent dead.
    void Kill() override;
    IBaseEntity* GetEntity(uint16_t id) override;
    // The members in the list.
    uint16_t GetTotal() const override;

    // The skill manager whose lists the members' skills leave before a member is
    // deleted here; may be null.
    void SetSkillManager(CSkillManager* skills) { m_pSkillManager = skills; }
    const std::list<IBaseEntity*>& GetEntList() const { return m_Members; }
    float GetEngageTimer() const { return m_fEngageTimer; }
    float GetSearchTimer() const { return m_fSearchTimer; }

    // The next id a group takes.
    static uint16_t PeekNextGroupID();

private:
    bool UpdateActive(float dt, CServerLevelManager* manager);
    bool UpdateIdle(float dt, CServerLevelManager* manager);
    // Every member heads for the point; the engage timer restarts; the group is active.
    void Engage(const tVector3& target);
    bool SearchAndEngage(CServerLevelManager* manager);
    // The attacker's body when the member was hurt by a player of the level.
    const IBaseEntity* AttackerOf(const IBaseEntity& member, CServerLevelManager* manager) const;

    std::list<IBaseEntity*> m_Members;
    std::list<IBaseEntity*>::iterator m_Cursor;
    float m_fEngageTimer;
    float m_fSearchTimer;
    CSkillManager* m_pSkillManager;
};
