/*
 * Holds projectiles in two containers and ends them by polling their active flag. A projectile
 * that was switched off, by its own step or through DisableSkillObject, gets its end phase when
 * Update next reaches it, and is then deleted. The Remove calls and Destroy bypass that ending and
 * only free the object.
 */
#include "CSkillObjectManager.h"

#include "IBaseSkillObject.h"
#include "core/MemManager.h"

#include <algorithm>

CSkillObjectManager::CSkillObjectManager() = default;

CSkillObjectManager::~CSkillObjectManager()
{
    Destroy();
}

void CSkillObjectManager::AddSkillObject(IBaseSkillObject* object)
{
    m_NewObjects.push_back(object);
}

void CSkillObjectManager::AddSkillObjectActive(IBaseSkillObject* object)
{
    m_Objects.push_back(object);
}

void CSkillObjectManager::Update(CServerLevelManager* manager)
{
    for (auto it = m_Objects.begin(); it != m_Objects.end();) {
        IBaseSkillObject* object = *it;
        if (object->IsActive()) {
            object->Update(manager);
            // An object that ended itself in this step stays listed, so its end phase comes with
            // the next Update.
            ++it;
            continue;
        }
        // The end phase and the id both need the live object, so deletion comes last.
        object->SpawnEffects(2, manager);
        m_DeadIDs.push_back(object->GetID());
        it = m_Objects.erase(it);
        CMemManager::GetInstance()->DeleteObject(object);
    }
}

void CSkillObjectManager::DisableSkillObject(unsigned id)
{
    for (IBaseSkillObject* object : m_Objects) {
        if (object->GetID() == id) {
            object->SetActive(false);
            return;
        }
    }
}

void CSkillObjectManager::RemoveSkillObject(IBaseSkillObject* object)
{
    const auto found = std::find(m_Objects.begin(), m_Objects.end(), object);
    if (found == m_Objects.end())
        return;
    m_Objects.erase(found);
    CMemManager::GetInstance()->DeleteObject(object);
}

void CSkillObjectManager::RemoveSkillObjectByID(unsigned id)
{
    // Only the updated list is searched; an object still waiting among the new ones is not found.
    const auto found = std::find_if(m_Objects.begin(), m_Objects.end(),
                                    [id](const IBaseSkillObject* object) { return object->GetID() == id; });
    if (found == m_Objects.end())
        return;
    IBaseSkillObject* object = *found;
    m_Objects.erase(found);
    CMemManager::GetInstance()->DeleteObject(object);
}

void CSkillObjectManager::Destroy()
{
    CMemManager* memory = CMemManager::GetInstance();
    for (IBaseSkillObject* object : m_Objects)
        memory->DeleteObject(object);
    m_Objects.clear();
    for (IBaseSkillObject* object : m_NewObjects)
        memory->DeleteObject(object);
    m_NewObjects.clear();
}
