/*
 * Runs the frames of a client's enemy group and sorts out the members that end. AddEntity hands a
 * member to the group; Update gives each one an active or idle frame and moves those that return
 * false to the recent-dead list. Kill, also run by the destructor, deletes what is left.
 */
#include "CGroupClient.h"

#include "GroupMembers.h"
#include "IBaseEntity.h"

CGroupClient::CGroupClient() : m_Cursor(m_Members.end()), m_pSkillManager(nullptr) {}

CGroupClient::~CGroupClient()
{
    CGroupClient::Kill();
}

void CGroupClient::Init(tVector3& position, uint16_t& id)
{
    m_Position = position;
    m_nID = id;
}

void CGroupClient::AddEntity(IBaseEntity* entity)
{
    m_Members.push_back(entity);
    ++m_nCount;
}

void CGroupClient::RemoveEntity(IBaseEntity* entity)
{
    if (PYX::RemoveGroupMember(m_Members, entity, m_pSkillManager))
        --m_nCount;
}

// The recent-dead list is not emptied here: the entity manager empties it once it has
// taken the members over, and members nobody collected would be lost.
bool CGroupClient::Update(float dt, CServerLevelManager* manager)
{
    // Read once, so every member gets the same kind of frame even if the flag changes during the
    // pass.
    const bool active = m_bActive;
    for (m_Cursor = m_Members.begin(); m_Cursor != m_Members.end();) {
        IBaseEntity* member = *m_Cursor;
        member->SetActive(active);
        const bool alive = active ? member->ActiveUpdate(dt, manager) : member->IdleUpdate(dt, manager);
        if (alive) {
            ++m_Cursor;
            continue;
        }
        // Erasing returns the next member, so the cursor stays valid and nobody is skipped.
        // m_nCount is not lowered here, unlike in RemoveEntity.
        m_Cursor = m_Members.erase(m_Cursor);
        m_RecentDead.push_back(member);
    }
    return active;
}

void CGroupClient::Kill()
{
    PYX::DeleteGroupMembers(m_Members, m_pSkillManager);
    m_Cursor = m_Members.end();
    IGroup::Kill();
}

IBaseEntity* CGroupClient::GetEntity(uint16_t id)
{
    return PYX::FindGroupMember(m_Members, id);
}

uint16_t CGroupClient::GetTotal() const
{
    return static_cast<uint16_t>(m_Members.size());
}
