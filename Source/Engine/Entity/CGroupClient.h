#pragma once
// An enemy group on a client: the members the server's group messages describe. It
// decides nothing: the game program sets its active flag from the server's reports;
// an active group runs its members' active frames, an inactive one their idle frames.
// Members whose frame ends them join the recent-dead list for the entity manager.
//
// The group owns its members. Its id is the one the server gave it.

#include "IGroup.h"

#include <list>

class CSkillManager;

class CGroupClient : public IGroup {
public:
    CGroupClient();
    // Runs Kill.
    ~CGroupClient() override;

    // Stores the position and the given id.
    void Init(tVector3& position, uint16_t& id) override;
    void AddEntity(IBaseEntity* entity) override;
    // Deletes a member; nothing for a non-member.
    void RemoveEntity(IBaseEntity* entity) override;
    // True when the group is active.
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

private:
    std::list<IBaseEntity*> m_Members;
    std::list<IBaseEntity*>::iterator m_Cursor;
    CSkillManager* m_pSkillManager;
};
