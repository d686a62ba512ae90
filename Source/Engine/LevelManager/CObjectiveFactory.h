#pragma once
// The maker of the level's objectives, which the level's Lua script reaches through
// the objective functions. It knows the level managers the objectives report to:
// each level manager's Create registers itself here.

class CClientLevelManager;
class CEntityServer;
class CServerLevelManager;
class IBaseObjective;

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

    CObjectiveFactory(const CObjectiveFactory&) = delete;
    CObjectiveFactory& operator=(const CObjectiveFactory&) = delete;

private:
    CObjectiveFactory() = default;
    ~CObjectiveFactory() = default;

    CEntityServer* ServerBodyOf(int player) const;
    void Attach(IBaseObjective* objective, int player, CEntityServer* body);

    CServerLevelManager* m_pServerLevelManager = nullptr;
    CClientLevelManager* m_pClientLevelManager = nullptr;

    static CObjectiveFactory* m_pInstance;
};
