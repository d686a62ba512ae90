#pragma once
// The registry of a level's creatures and creature groups (player bodies live in the
// level manager's player slots). Its Update runs every actor's frame, moves actors
// between the active and the inactive list by their active flag, retires the dead and
// records what died or went inactive during the frame. The manager owns every actor
// and group in its lists.
//
// An actor's skills may be listed in the level's skill manager; every skill of an
// actor leaves that manager before the actor is deleted.

#include <cstdint>
#include <list>

class CServerLevelManager;
class CSkillManager;
class IBaseEntity;
class IGroup;

class CEntityManager {
public:
    // skills: the level's skill manager, which the deletions clear of the actors'
    // skills; may be null.
    explicit CEntityManager(CSkillManager* skills = nullptr);
    ~CEntityManager();
    CEntityManager(const CEntityManager&) = delete;
    CEntityManager& operator=(const CEntityManager&) = delete;

    // New actors start inactive. An actor already held, dead ones included, is not
    // filed again.
    void AddEntity(IBaseEntity* entity);
    void AddGroup(IGroup* group);
    // Active, then inactive actors, then each group's members; null when none.
    IBaseEntity* GetEntity(uint16_t id) const;
    IGroup* GetGroup(uint16_t id) const;
    // Kills and deletes the first active or inactive actor with the id; false when
    // there is none (dead actors and group members are not deleted this way).
    bool DeleteEntity(uint16_t id);
    // Kills and deletes every actor and group; the recently-inactive ids stay.
    void Kill();
    void CleanUpDeadEnts(float dt, CServerLevelManager* manager);
    // One frame with the Core timer's frame time.
    void Update(CServerLevelManager* manager);

    const std::list<IGroup*>& GetGroupList() const { return m_Groups; }
    const std::list<IBaseEntity*>& GetDeadEntList() const { return m_Dead; }
    const std::list<IBaseEntity*>& GetActiveEntList() const { return m_Active; }
    // The actors that died during the last Update.
    std::list<IBaseEntity*> GetCorpses() const { return m_Corpses; }
    const std::list<IBaseEntity*>& GetInactiveEntList() const { return m_Inactive; }
    // The ids of the actors that went from active to inactive during the last Update.
    const std::list<uint16_t>& GetRecentInactive() const { return m_RecentInactive; }

private:
    bool Holds(const IBaseEntity* entity) const;
    void Retire(IBaseEntity* entity, CSkillManager* skills);
    void Delete(IBaseEntity* entity);
    CSkillManager* SkillsOf(CServerLevelManager* manager) const;

    std::list<IGroup*> m_Groups;
    std::list<IBaseEntity*> m_Dead;
    std::list<IBaseEntity*> m_Active;
    std::list<IBaseEntity*> m_Corpses;
    std::list<IBaseEntity*> m_Inactive;
    std::list<uint16_t> m_RecentInactive;
    CSkillManager* m_pSkillManager;
};
