/*
 * Runs one frame for a level's actors and moves them between lists as their state changes. Update
 * gives the already dead an idle frame, then updates the groups, the inactive list and last the
 * active list. An actor whose update returns false goes through Retire into the dead list, where
 * it stays allocated until Kill. Deletion goes through Delete, which takes the skills out of the
 * skill manager before the actor's memory goes.
 */
#include "CEntityManager.h"

#include "CServerLevelManager.h"
#include "CSkillManager.h"
#include "CTimer.h"
#include "IBaseEntity.h"
#include "IBaseSkill.h"
#include "IGroup.h"
#include "core/MemManager.h"

#include <algorithm>

namespace {

bool Contains(const std::list<IBaseEntity*>& list, const IBaseEntity* entity)
{
    return std::find(list.begin(), list.end(), entity) != list.end();
}

}  // namespace

CEntityManager::CEntityManager(CSkillManager* skills) : m_pSkillManager(skills) {}

CEntityManager::~CEntityManager()
{
    Kill();
}

bool CEntityManager::Holds(const IBaseEntity* entity) const
{
    // Groups are not searched, so a group member counts as not held until it dies and Retire files
    // it.
    return Contains(m_Active, entity) || Contains(m_Inactive, entity) || Contains(m_Dead, entity);
}

void CEntityManager::AddEntity(IBaseEntity* entity)
{
    if (entity != nullptr && !Holds(entity))
        m_Inactive.push_back(entity);
}

void CEntityManager::AddGroup(IGroup* group)
{
    if (group != nullptr && std::find(m_Groups.begin(), m_Groups.end(), group) == m_Groups.end())
        m_Groups.push_back(group);
}

IBaseEntity* CEntityManager::GetEntity(uint16_t id) const
{
    // The dead list is left out, so an actor filed there is no longer found by its id.
    for (const std::list<IBaseEntity*>* list : {&m_Active, &m_Inactive}) {
        for (IBaseEntity* entity : *list) {
            if (entity->GetID() == id)
                return entity;
        }
    }
    for (IGroup* group : m_Groups) {
        if (IBaseEntity* member = group->GetEntity(id))
            return member;
    }
    return nullptr;
}

IGroup* CEntityManager::GetGroup(uint16_t id) const
{
    for (IGroup* group : m_Groups) {
        if (group->GetID() == id)
            return group;
    }
    return nullptr;
}

// Every entry of each skill leaves the skill manager: a skill used again before its
// removal is listed twice, and the manager would update a freed skill.
void CEntityManager::Delete(IBaseEntity* entity)
{
    if (m_pSkillManager != nullptr) {
        // Held by reference, so each search below sees the list as the last removal left it. If
        // the list holds S, T, S, the loop removes S twice and then stops.
        const std::list<IBaseSkill*>& listed = m_pSkillManager->GetSkills();
        for (IBaseSkill* skill : entity->GetSkills()) {
            while (skill != nullptr && std::find(listed.begin(), listed.end(), skill) != listed.end())
                m_pSkillManager->RemoveSkill(skill);
        }
        m_pSkillManager->RemoveSkill(entity->GetActiveSkill());
    }
    // Called on the complete object, so overrides in derived classes take part; the call in a base
    // destructor could not reach them.
    entity->Kill();
    CMemManager::GetInstance()->DeleteObject(entity);
}

bool CEntityManager::DeleteEntity(uint16_t id)
{
    for (std::list<IBaseEntity*>* list : {&m_Active, &m_Inactive}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if ((*it)->GetID() != id)
                continue;
            IBaseEntity* entity = *it;
            // Unlisted before the deletion, so the list does not keep a freed pointer. The return
            // that follows matters too, because the erased iterator cannot be advanced.
            list->erase(it);
            Delete(entity);
            return true;
        }
    }
    return false;
}

// The corpses go too: after this they would name freed actors.
void CEntityManager::Kill()
{
    for (std::list<IBaseEntity*>* list : {&m_Active, &m_Inactive, &m_Dead}) {
        for (IBaseEntity* entity : *list)
            Delete(entity);
        list->clear();
    }
    m_Corpses.clear();
    CMemManager* memory = CMemManager::GetInstance();
    for (IGroup* group : m_Groups) {
        group->Kill();
        memory->DeleteObject(group);
    }
    m_Groups.clear();
}

void CEntityManager::CleanUpDeadEnts(float dt, CServerLevelManager* manager)
{
    // The results are ignored and nothing leaves the list. An actor that dies during an Update
    // gets its first idle frame as a dead one in the next Update.
    for (IBaseEntity* entity : m_Dead)
        entity->IdleUpdate(dt, manager);
}

CSkillManager* CEntityManager::SkillsOf(CServerLevelManager* manager) const
{
    // The level manager's skill manager takes precedence; the one given to the constructor is the
    // fallback.
    return manager != nullptr ? &manager->GetSkillManager() : m_pSkillManager;
}

void CEntityManager::Retire(IBaseEntity* entity, CSkillManager* skills)
{
    // Just the active skill is unlisted here; the actor's other skills follow in Delete.
    if (skills != nullptr)
        skills->RemoveSkill(entity->GetActiveSkill());
    entity->SetActiveSkill(nullptr);
    // Both lists hold the same pointer. m_Corpses is emptied by the next Update, while m_Dead
    // keeps the actor for Kill to delete.
    m_Corpses.push_back(entity);
    m_Dead.push_back(entity);
}

void CEntityManager::Update(CServerLevelManager* manager)
{
    const float dt = CTimer::GetInstance()->GetTimeSinceLast();
    CSkillManager* skills = SkillsOf(manager);
    CleanUpDeadEnts(dt, manager);
    m_Corpses.clear();
    m_RecentInactive.clear();

    for (IGroup* group : m_Groups) {
        group->Update(dt, manager);
        // Members that died pass from the group to this manager. The group's list is cleared
        // afterwards, or the next Update would retire them again and Kill would delete them twice.
        for (IBaseEntity* member : group->GetRecentDead())
            Retire(member, skills);
        group->GetRecentDead().clear();
        if (group->GetTotal() == 0)
            group->SetDead(true);
    }

    for (auto it = m_Inactive.begin(); it != m_Inactive.end();) {
        IBaseEntity* entity = *it;
        if (!entity->IdleUpdate(dt, manager)) {
            it = m_Inactive.erase(it);
            Retire(entity, skills);
        } else if (entity->IsActive() && entity->GetCurHealth() >= 0.0f) {
            it = m_Inactive.erase(it);
            // The active loop has not started yet, so an actor that wakes up gets an idle and an
            // active update in the same frame.
            m_Active.push_back(entity);
        } else {
            ++it;
        }
    }

    for (auto it = m_Active.begin(); it != m_Active.end();) {
        IBaseEntity* entity = *it;
        if (!entity->ActiveUpdate(dt, manager)) {
            it = m_Active.erase(it);
            Retire(entity, skills);
        } else if (!entity->IsActive()) {
            it = m_Active.erase(it);
            // The inactive loop is already over, so the actor's next idle update comes in the next
            // frame. Its id is recorded rather than its pointer, so the record outlives a
            // deletion.
            m_Inactive.push_back(entity);
            m_RecentInactive.push_back(entity->GetID());
        } else {
            ++it;
        }
    }
}
