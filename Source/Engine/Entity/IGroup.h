#pragma once
// A pack of creatures that acts as one. The group owns its members; the members that
// die wait in the recent-dead list until the entity manager takes them over as
// corpses. Groups are never copied: a copy would own the same members.

#include "MathTypes.h"

#include <cstdint>
#include <list>

class CServerLevelManager;
class IBaseEntity;

class IGroup {
public:
    IGroup();
    // Runs IGroup::Kill.
    virtual ~IGroup();
    IGroup(const IGroup&) = delete;
    IGroup& operator=(const IGroup&) = delete;

    virtual void Init(tVector3& position, uint16_t& id) = 0;
    virtual void AddEntity(IBaseEntity* entity) = 0;
    virtual void RemoveEntity(IBaseEntity* entity) = 0;
    // The group's frame; members that die join the recent-dead list.
    virtual bool Update(float dt, CServerLevelManager* manager) = 0;
    // Kills and deletes every actor of the recent-dead list and empties it.
    virtual void Kill();
    virtual IBaseEntity* GetEntity(uint16_t id) = 0;
    virtual uint16_t GetTotal() const { return m_nCount; }

    std::list<IBaseEntity*>& GetRecentDead() { return m_RecentDead; }
    const tVector3& GetPos() const { return m_Position; }
    uint16_t GetID() const { return m_nID; }
    bool GetActive() const { return m_bActive; }
    void SetActive(bool active) { m_bActive = active; }
    bool GetDead() const { return m_bDead; }
    void SetDead(bool dead) { m_bDead = dead; }

protected:
    std::list<IBaseEntity*> m_RecentDead;
    tVector3 m_Position;
    uint16_t m_nCount;
    uint16_t m_nID;
    bool m_bActive;
    bool m_bDead;
};
