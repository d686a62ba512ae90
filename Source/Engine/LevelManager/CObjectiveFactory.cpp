#include "CObjectiveFactory.h"

#include "CEntityServer.h"
#include "CObjectiveExplore.h"
#include "CObjectiveKill.h"
#include "CServerLevelManager.h"
#include "IBaseCharacter.h"
#include "core/MemManager.h"

CObjectiveFactory* CObjectiveFactory::m_pInstance = nullptr;

CObjectiveFactory* CObjectiveFactory::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CObjectiveFactory;
    return m_pInstance;
}

void CObjectiveFactory::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

CEntityServer* CObjectiveFactory::ServerBodyOf(int player) const
{
    if (m_pServerLevelManager == nullptr || player < 0 ||
        player >= static_cast<int>(CServerLevelManager::kNumPlayers))
        return nullptr;
    IBaseCharacter* character = m_pServerLevelManager->GetCharacters()[player];
    return character == nullptr ? nullptr : dynamic_cast<CEntityServer*>(character->GetEntity());
}

void CObjectiveFactory::Attach(IBaseObjective* objective, int player, CEntityServer* body)
{
    objective->SetPlayerID(static_cast<uint16_t>(player));
    objective->SetLevelManager(m_pServerLevelManager);
    body->AddObjective(objective);
}

IBaseObjective* CObjectiveFactory::CreateServerKillObjective(int player, const char* entityType, int needed)
{
    CEntityServer* body = ServerBodyOf(player);
    if (body == nullptr)
        return nullptr;
    CObjectiveKill* objective = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(objective, 1);
    objective->Init(entityType, static_cast<uint16_t>(needed));
    Attach(objective, player, body);
    return objective;
}

IBaseObjective* CObjectiveFactory::CreateServerExploreObjective(int player, int needed)
{
    CEntityServer* body = ServerBodyOf(player);
    if (body == nullptr)
        return nullptr;
    CObjectiveExplore* objective = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(objective, 1);
    objective->Init(static_cast<uint16_t>(needed));
    Attach(objective, player, body);
    return objective;
}
