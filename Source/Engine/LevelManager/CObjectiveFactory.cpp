/*
 * Creates kill and explore objectives for a player and hangs them on that player's entity, on the
 * server or on the client side. Every creation takes the same path: find the body, allocate and
 * initialise the objective, then let Attach or AttachClient fill in the common fields and hand it
 * over. CreateClientObjectiveFromBuffer sits on top of the client path and picks the kind from a
 * decoded record. The matching level manager must be set beforehand, because the body is found
 * through it; otherwise creation returns null.
 */
#include "CObjectiveFactory.h"

#include "CClientLevelManager.h"
#include "CClientObjectiveExplore.h"
#include "CClientObjectiveKill.h"
#include "CEntityClient.h"
#include "CEntityServer.h"
#include "CObjectiveExplore.h"
#include "CObjectiveKill.h"
#include "CServerLevelManager.h"
#include "ClientObjectiveRecord.h"
#include "IBaseCharacter.h"
#include "core/MemManager.h"

CObjectiveFactory* CObjectiveFactory::m_pInstance = nullptr;

// The instance is built on the first call and lives until DeleteInstance.
CObjectiveFactory* CObjectiveFactory::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CObjectiveFactory;
    return m_pInstance;
}

void CObjectiveFactory::DeleteInstance()
{
    delete m_pInstance;
    // Resetting the pointer lets a later GetInstance build a new factory. Pointers obtained before
    // are invalid from here on.
    m_pInstance = nullptr;
}

CEntityServer* CObjectiveFactory::ServerBodyOf(int player) const
{
    // The range is checked before player is used as an index, so a bad number gives null instead
    // of a read outside the array.
    if (m_pServerLevelManager == nullptr || player < 0 ||
        player >= static_cast<int>(CServerLevelManager::kNumPlayers))
        return nullptr;
    IBaseCharacter* character = m_pServerLevelManager->GetCharacters()[player];
    // The cast gives null both for a character without an entity and for an entity of another
    // class.
    return character == nullptr ? nullptr : dynamic_cast<CEntityServer*>(character->GetEntity());
}

void CObjectiveFactory::Attach(IBaseObjective* objective, int player, CEntityServer* body)
{
    // The fields are set before AddObjective, so the body never receives a half-filled objective.
    // The narrowing of player loses nothing, as ServerBodyOf has already limited it.
    objective->SetPlayerID(static_cast<uint16_t>(player));
    objective->SetLevelManager(m_pServerLevelManager);
    body->AddObjective(objective);
}

IBaseObjective* CObjectiveFactory::CreateServerKillObjective(int player, const char* entityType, int needed)
{
    // The body is looked up before allocating, so a failure leaves no objective without an owner.
    CEntityServer* body = ServerBodyOf(player);
    if (body == nullptr)
        return nullptr;
    CObjectiveKill* objective = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(objective, 1);
    // needed is narrowed to 16 bits and must lie between 0 and 65535: 65537 would arrive as 1.
    objective->Init(entityType, static_cast<uint16_t>(needed));
    Attach(objective, player, body);
    // The returned pointer is the one the body now has as well; the factory keeps none.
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

CEntityClient* CObjectiveFactory::ClientBodyOf(int16_t player) const
{
    // The client uses the server's player count as its limit, so both sides accept the same player
    // numbers.
    if (m_pClientLevelManager == nullptr || player < 0 ||
        player >= static_cast<int>(CServerLevelManager::kNumPlayers))
        return nullptr;
    IBaseCharacter* character = m_pClientLevelManager->GetCharacters()[player];
    return character == nullptr ? nullptr : dynamic_cast<CEntityClient*>(character->GetEntity());
}

void CObjectiveFactory::AttachClient(IClientObjective* objective, int16_t player, uint16_t objectiveID,
                                     const char* description, CEntityClient* body)
{
    // The ID is supplied by the caller here, whereas Attach on the server side sets none.
    objective->SetObjectiveID(objectiveID);
    objective->SetPlayerID(static_cast<uint16_t>(player));
    objective->SetLevelManager(m_pClientLevelManager);
    objective->SetDescription(description);
    body->AddObjective(objective);
}

IClientObjective* CObjectiveFactory::CreateClientKillObjective(int16_t player, uint16_t objectiveID,
                                                               const char* description, const char* entityType,
                                                               uint16_t needed)
{
    CEntityClient* body = ClientBodyOf(player);
    if (body == nullptr)
        return nullptr;
    CClientObjectiveKill* objective = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(objective, 1);
    objective->Init(entityType, needed);
    // body was checked above, as AttachClient uses it without a test of its own.
    AttachClient(objective, player, objectiveID, description, body);
    return objective;
}

IClientObjective* CObjectiveFactory::CreateClientExploreObjective(int16_t player, uint16_t objectiveID,
                                                                  const char* description, uint16_t needed)
{
    CEntityClient* body = ClientBodyOf(player);
    if (body == nullptr)
        return nullptr;
    CClientObjectiveExplore* objective = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(objective, 1);
    objective->Init(needed);
    AttachClient(objective, player, objectiveID, description, body);
    return objective;
}

IClientObjective* CObjectiveFactory::CreateClientObjectiveFromBuffer(const char* payload, size_t length)
{
    tClientObjectiveRecord record;
    // A payload that cannot be read ends here, before any objective exists.
    if (!PYX::ReadClientObjectiveRecord(payload, length, record))
        return nullptr;
    switch (record.type) {
    case OBJECTIVE_KILL:
        // The c_str pointers are valid only while record lives, that is, until this function
        // returns.
        return CreateClientKillObjective(record.player, record.objectiveID, record.description.c_str(),
                                         record.entityType.c_str(), record.needed);
    case OBJECTIVE_EXPLORE:
        // An explore objective has no target type, so the record's entityType goes unused.
        return CreateClientExploreObjective(record.player, record.objectiveID, record.description.c_str(),
                                            record.needed);
    default:
        // An unknown type gives null, just like an unreadable payload or a player without a body,
        // so the caller cannot tell these cases apart.
        return nullptr;
    }
}
