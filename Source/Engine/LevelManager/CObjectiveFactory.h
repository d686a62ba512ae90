#pragma once
// The maker of the level's objectives, which the level's Lua script reaches through
// the objective functions. It knows the level managers the objectives report to:
// each level manager's Create registers itself here.

class CClientLevelManager;
class CServerLevelManager;

class CObjectiveFactory {
public:
    // Made with plain new on first use.
    static CObjectiveFactory* GetInstance();
    static void DeleteInstance();

    void SetServerLevelManager(CServerLevelManager* manager) { m_pServerLevelManager = manager; }
    CServerLevelManager* GetServerLevelManager() const { return m_pServerLevelManager; }
    void SetClientLevelManager(CClientLevelManager* manager) { m_pClientLevelManager = manager; }
    CClientLevelManager* GetClientLevelManager() const { return m_pClientLevelManager; }

    CObjectiveFactory(const CObjectiveFactory&) = delete;
    CObjectiveFactory& operator=(const CObjectiveFactory&) = delete;

private:
    CObjectiveFactory() = default;
    ~CObjectiveFactory() = default;

    CServerLevelManager* m_pServerLevelManager = nullptr;
    CClientLevelManager* m_pClientLevelManager = nullptr;

    static CObjectiveFactory* m_pInstance;
};
