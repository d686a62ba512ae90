/*
 * Counts kills by polling. Each Update copies the level's corpse list, keeps the bodies whose
 * killer and name both match, and raises the count until the need is met. Init stores the name and
 * the need, while the base class runs the callbacks and queues the reports.
 */
#include "CObjectiveKill.h"

#include "CEntityServer.h"
#include "CServerLevelManager.h"
#include "StringCompare.h"

#include <cstring>
#include <list>

CObjectiveKill::CObjectiveKill() : m_szEntityType{}, m_nCount(0), m_nNeeded(0)
{
    m_nType = OBJECTIVE_KILL;
}

bool CObjectiveKill::Init(const char* entityType, uint16_t needed)
{
    const bool bLoaded = BaseInit();
    const size_t length = entityType == nullptr ? 0 : strnlen(entityType, kEntityTypeSize - 1);
    std::memcpy(m_szEntityType, entityType == nullptr ? "" : entityType, length);
    m_szEntityType[length] = '\0';
    m_nNeeded = needed;
    return bLoaded;
}

bool CObjectiveKill::CheckComplete()
{
    if (m_nCount < m_nNeeded)
        return false;
    m_bCompleted = true;
    OnComplete();
    return true;
}

void CObjectiveKill::Update()
{
    // CheckComplete comes before the level manager test, so a need of 0 completes even without a
    // level.
    if (!m_bPossible || m_bCompleted || CheckComplete() || m_pLevelManager == nullptr)
        return;
    const std::list<IBaseEntity*> corpses = m_pLevelManager->GetEntityManager().GetCorpses();
    for (IBaseEntity* corpse : corpses) {
        const auto* body = dynamic_cast<const CEntityServer*>(corpse);
        if (body == nullptr || body->GetKiller() != m_nPlayerID || PYX::StrICmp(body->GetName(), m_szEntityType) != 0)
            continue;
        // Progress goes out before completion: with a need of 3, the third match reports both, and
        // the corpses after it stay uncounted.
        ++m_nCount;
        OnProgress();
        if (CheckComplete())
            return;
    }
}

uint16_t CObjectiveKill::GetNetworkCreateBuffer(char* buffer)
{
    return GetNetworkCreateBuffer(buffer, kMaxCreateMessage);
}

uint16_t CObjectiveKill::GetNetworkCreateBuffer(char* buffer, size_t capacity)
{
    return WriteCreateMessage(buffer, capacity, m_nNeeded, m_szEntityType);
}
