#include "CGroupClient.h"

#include "CreatureLogic.h"
#include "IBaseEntity.h"
#include "core/MemManager.h"

#include <algorithm>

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

void CGroupClient::DeleteMember(IBaseEntity* member)
{
    if (m_pSkillManager != nullptr)
        PYX::UnlistSkills(*m_pSkillManager, *member);
    member->Kill();
    CMemManager::GetInstance()->DeleteObject(member);
}

void CGroupClient::RemoveEntity(IBaseEntity* entity)
{
    const auto found = std::find(m_Members.begin(), m_Members.end(), entity);
    if (found == m_Members.end())
        return;
    m_Members.erase(found);
    DeleteMember(entity);
    --m_nCount;
}

// The recent-dead list is not emptied here: the entity manager empties it once it has
// taken the members over, and members nobody collected would be lost.
bool CGroupClient::Update(float dt, CServerLevelManager* manager)
{
    const bool active = m_bActive;
    for (m_Cursor = m_Members.begin(); m_Cursor != m_Members.end();) {
        IBaseEntity* member = *m_Cursor;
        member->SetActive(active);
        const bool alive = active ? member->ActiveUpdate(dt, manager) : member->IdleUpdate(dt, manager);
        if (alive) {
            ++m_Cursor;
            continue;
        }
        m_Cursor = m_Members.erase(m_Cursor);
        m_RecentDead.push_back(member);
    }
    return active;
}

void CGroupClient::Kill()
{
    for (IBaseEntity* member : m_Members)
        DeleteMember(member);
    m_Members.clear();
    m_Cursor = m_Members.end();
    IGroup::Kill();
}

IBaseEntity* CGroupClient::GetEntity(uint16_t id)
{
    for (IBaseEntity* member : m_Members) {
        if (member->GetID() == id)
            return member;
    }
    return nullptr;
}

uint16_t CGroupClient::GetTotal() const
{
    return static_cast<uint16_t>(m_Members.size());
}
