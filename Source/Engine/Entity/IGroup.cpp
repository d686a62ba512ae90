/*
 * Frees the recent dead: each actor's Kill releases its node before the actor is deleted, then the
 * list is emptied.
 */
#include "IGroup.h"

#include "IBaseEntity.h"
#include "core/MemManager.h"

IGroup::IGroup() : m_nCount(0), m_nID(0), m_bActive(false), m_bDead(false) {}

IGroup::~IGroup()
{
    IGroup::Kill();
}

void IGroup::Kill()
{
    for (IBaseEntity* entity : m_RecentDead) {
        entity->Kill();
        CMemManager::GetInstance()->DeleteObject(entity);
    }
    m_RecentDead.clear();
}
