/*
 * Walks the list of running skills once a frame, hands each the same frame time and drops it as
 * soon as it is neither active nor casting. Boss casts are queued beside that list for another
 * reader, and Update never touches them.
 */
#include "CSkillManager.h"

#include "CTimer.h"
#include "IBaseSkill.h"
#include "core/MemManager.h"

#include <algorithm>

CSkillManager::CSkillManager() : m_bBossSkillSpawn(false) {}

CSkillManager::~CSkillManager() = default;

void CSkillManager::AddSkill(IBaseSkill* skill)
{
    m_Skills.push_back(skill);
}

// Appending to a std::list keeps the walk's iterator valid, so post skills that a
// skill starts during its update are reached later in this walk.
void CSkillManager::Update(CServerLevelManager* manager)
{
    const float dt = CTimer::GetInstance()->GetTimeSinceLast();
    for (auto it = m_Skills.begin(); it != m_Skills.end();) {
        IBaseSkill* skill = *it;
        skill->Update(dt, manager);
        if (skill->IsActive() || skill->IsCasting()) {
            ++it;
            continue;
        }
        // The pointer was copied out above, so the entry can go before the skill is asked IsPost
        // and perhaps deleted.
        it = m_Skills.erase(it);
        if (skill->IsPost())
            CMemManager::GetInstance()->DeleteObject(skill);
    }
}

void CSkillManager::RemoveSkill(IBaseSkill* skill)
{
    if (skill == nullptr)
        return;
    const auto found = std::find(m_Skills.begin(), m_Skills.end(), skill);
    if (found != m_Skills.end())
        m_Skills.erase(found);
}

void CSkillManager::Destroy()
{
    for (IBaseSkill* skill : m_Skills) {
        if (skill->IsPost())
            CMemManager::GetInstance()->DeleteObject(skill);
    }
    m_Skills.clear();
}

void CSkillManager::AddBossSkill(uint8_t type, uint8_t index, int16_t bossID)
{
    // The three vectors grow together: the same position in each describes one cast.
    m_bBossSkillSpawn = true;
    m_BossSkillTypes.push_back(type);
    m_BossSkillIndices.push_back(index);
    m_BossIDs.push_back(bossID);
}
