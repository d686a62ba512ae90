#pragma once
// The maker of the level's objectives, which the level's Lua script reaches through
// the objective functions. It knows the level managers the objectives report to:
// each level manager's Create registers itself here.

#include <cstddef>
#include <cstdint>

class CClientLevelManager;
class CEntityClient;
class CEntityServer;
class CServerLevelManager;
class IBaseObjective;
class IClientObjective;

class CObjectiveFactory {
public:
    // Made with plain new on first use.
    static CObjectiveFactory* GetInstance();
    static void DeleteInstance();

    void SetServerLevelManager(CServerLevelManager* manager) { m_pServerLevelManager = manager; }
    CServerLevelManager* GetServerLevelManager() const { return m_pServerLevelManager; }
    void SetClientLevelManager(CClientLevelManager* manager) { m_pClientLevelManager = manager; }
    CClientLevelManager* GetClientLevelManager() const { return m_pClientLevelManager; }

    // Server objectives for the player's body, which owns them from then on; each is
    // the current objective until the script finishes it. Null, making nothing,
    // without a server level manager, for a slot outside 0 to 3 or one without a
    // character with a server body. The count is cut to 16 bits.
    IBaseObjective* CreateServerKillObjective(int player, const char* entityType, int needed);
    IBaseObjective* CreateServerExploreObjective(int player, int needed);

    // Client mirrors for the player's client body, which owns them from then on. Null,
    // making nothing, without a client level manager, for a slot outside 0 to 3 or one
    // without a character with a client body.
    IClientObjective* CreateClientKillObjective(int16_t player, uint16_t objectiveID, const char* description,
                                                const char* entityType, uint16_t needed);
    IClientObjective* CreateClientExploreObjective(int16_t player, uint16_t objectiveID, const char* description,
                                                   uint16_t needed);
    // The create message's payload (after its header) of length bytes. Null, making
    // nothing, for a record the bounded reader refuses or of an unknown type.
    IClientObjective* CreateClientObjectiveFromBuffer(const char* payload, size_t length);

    CObjectiveFactory(const CObjectiveFactory&) = delete;
    CObjectiveFactory& operator=(const CObjectiveFactory&) = delete;

private:
    CObjectiveFactory() = default;
    ~CObjectiveFactory() = default;

    CEntityServer* ServerBodyOf(int player) const;
    void Attach(IBaseObjective* objective, int player, CEntityServer* body);
    CEntityClient* ClientBodyOf(int16_t player) const;
    void AttachClient(IClientObjective* objective, int16_t player, uint16_t objectiveID, const char* description,
                      CEntityClient* body);

    CServerLevelManager* m_pServerLevelManager = nullptr;
    CClientLevelManager* m_pClientLevelManager = nullptr;

    static CObjectiveFactory* m_pInstance;
};
