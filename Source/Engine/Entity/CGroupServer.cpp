/*
 * Decides on the server when an enemy group fights and whom it heads for. Update advances two
 * timers and runs either an active or an idle pass over the members. Engage starts or renews a
 * fight by giving the members a target point; it is triggered by a visible player or, when idle,
 * by a player who hit a member. Both passes move ended members to the recent-dead list and keep
 * the group's position at the members' average, which is where the next search starts.
 */
#include "CGroupServer.h"

#include "CEntityServer.h"
#include "CGroupEntityServer.h"
#include "CServerLevelManager.h"
#include "CreatureLogic.h"
#include "GroupMembers.h"
#include "IBaseCharacter.h"
#include "Vector.h"

namespace {

// Shared by all server groups; after 65535 it wraps to 0.
uint16_t g_nNextGroupID = 0;

}  // namespace

CGroupServer::CGroupServer()
    : m_Cursor(m_Members.end()), m_fEngageTimer(0.0f), m_fSearchTimer(0.0f), m_pSkillManager(nullptr)
{
}

CGroupServer::~CGroupServer()
{
    CGroupServer::Kill();
}

uint16_t CGroupServer::PeekNextGroupID()
{
    return g_nNextGroupID;
}

void CGroupServer::Init(tVector3& position, uint16_t& id)
{
    m_Position = position;
    m_nID = g_nNextGroupID++;
    // Unlike on the client, the id is an output: the caller's value is overwritten.
    id = m_nID;
}

void CGroupServer::AddEntity(IBaseEntity* entity)
{
    m_Members.push_back(entity);
    ++m_nCount;
}

void CGroupServer::RemoveEntity(IBaseEntity* entity)
{
    if (PYX::RemoveGroupMember(m_Members, entity, m_pSkillManager))
        --m_nCount;
}

void CGroupServer::Kill()
{
    PYX::DeleteGroupMembers(m_Members, m_pSkillManager);
    m_Cursor = m_Members.end();
    IGroup::Kill();
}

IBaseEntity* CGroupServer::GetEntity(uint16_t id)
{
    return PYX::FindGroupMember(m_Members, id);
}

uint16_t CGroupServer::GetTotal() const
{
    return static_cast<uint16_t>(m_Members.size());
}

void CGroupServer::Engage(const tVector3& target)
{
    for (IBaseEntity* member : m_Members) {
        // Members of another class stay in the group but get no target.
        if (auto* grouped = dynamic_cast<CGroupEntityServer*>(member))
            grouped->SetTarget(target);
    }
    // Restarting the timer gives the fight a full kEngageTime from now.
    m_fEngageTimer = 0.0f;
    m_bActive = true;
}

bool CGroupServer::SearchAndEngage(CServerLevelManager* manager)
{
    if (manager == nullptr)
        return false;
    const IBaseEntity* player = PYX::FindVisiblePlayer(m_Position, kSightHalfSize, *manager);
    if (player == nullptr)
        return false;
    Engage(PYX::PositionOf(*player));
    return true;
}

const IBaseEntity* CGroupServer::AttackerOf(const IBaseEntity& member, CServerLevelManager* manager) const
{
    const auto* grouped = dynamic_cast<const CGroupEntityServer*>(&member);
    // The killer's number is used as an index into the character slots, so it must be checked
    // against NUM_PLAYER_SLOTS before the lookup below.
    if (manager == nullptr || grouped == nullptr || !grouped->IsAgro() ||
        grouped->GetKiller() >= PYX::NUM_PLAYER_SLOTS)
        return nullptr;
    IBaseCharacter* character = manager->GetCharacters()[grouped->GetKiller()];
    return character != nullptr ? character->GetEntity() : nullptr;
}

// The sum of the members updated over their number: the members that left in this
// pass count too. With none updated the centre stays where it was.
bool CGroupServer::UpdateActive(float dt, CServerLevelManager* manager)
{
    tVector3 sum;
    unsigned summed = 0;
    for (m_Cursor = m_Members.begin(); m_Cursor != m_Members.end();) {
        IBaseEntity* member = *m_Cursor;
        member->SetActive(true);
        const bool alive = member->ActiveUpdate(dt, manager);
        // Read before a member that ended is handed to the recent-dead list.
        Vect3Add(sum, sum, PYX::PositionOf(*member));
        ++summed;
        if (alive) {
            ++m_Cursor;
            continue;
        }
        m_Cursor = m_Members.erase(m_Cursor);
        m_RecentDead.push_back(member);
    }
    if (summed > 0)
        Vect3Scale(m_Position, sum, 1.0f / static_cast<float>(summed));
    // A player found here renews the fight and updates the target point; without one, the engage
    // timer runs on and the fight ends.
    if (m_fSearchTimer > kSearchInterval) {
        m_fSearchTimer = 0.0f;
        SearchAndEngage(manager);
    }
    return true;
}

bool CGroupServer::UpdateIdle(float dt, CServerLevelManager* manager)
{
    tVector3 sum;
    unsigned summed = 0;
    for (m_Cursor = m_Members.begin(); m_Cursor != m_Members.end();) {
        IBaseEntity* member = *m_Cursor;
        member->SetActive(false);
        const bool alive = member->IdleUpdate(dt, manager);
        Vect3Add(sum, sum, PYX::PositionOf(*member));
        ++summed;
        if (!alive) {
            m_Cursor = m_Members.erase(m_Cursor);
            m_RecentDead.push_back(member);
            continue;
        }
        // One hit member alerts the whole group. The pass stops at once, so later members get no
        // idle frame and the position is not averaged this time.
        if (const IBaseEntity* attacker = AttackerOf(*member, manager)) {
            Engage(PYX::PositionOf(*attacker));
            return true;
        }
        ++m_Cursor;
    }
    if (summed > 0)
        Vect3Scale(m_Position, sum, 1.0f / static_cast<float>(summed));
    // Must come before the search, because Engage sets the flag to true again.
    m_bActive = false;
    // The timer is not reset here, so once the interval has passed every idle pass that gets this
    // far searches, until a player is found.
    if (m_fSearchTimer > kSearchInterval && SearchAndEngage(manager))
        return true;
    return false;
}

// The recent dead stay listed until the entity manager takes them (or Kill deletes
// them): emptying the list here would lose members that nobody collected.
bool CGroupServer::Update(float dt, CServerLevelManager* manager)
{
    m_fEngageTimer += dt;
    m_fSearchTimer += dt;
    // A fight whose time has run out falls through to the idle pass, which clears the active flag
    // unless a new target turns up.
    if (m_bActive && m_fEngageTimer < kEngageTime)
        return UpdateActive(dt, manager);
    return UpdateIdle(dt, manager);
}
