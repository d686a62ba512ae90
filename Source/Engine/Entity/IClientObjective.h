#pragma once
// A client's mirror of one of a player's objectives: it counts the server's progress
// messages for its player and gives the one line of status text the level screen
// draws. The player's client body owns it. The kinds (kill, explore) derive from it.

#include <cstdint>
#include <cstring>

class CClientLevelManager;

class IClientObjective {
public:
    static constexpr unsigned kTextSize = 256;

    IClientObjective() = default;
    virtual ~IClientObjective() = default;
    IClientObjective(const IClientObjective&) = delete;
    IClientObjective& operator=(const IClientObjective&) = delete;

    virtual void OnProgress() {}
    virtual void OnComplete() { m_bCompleted = true; }
    virtual void OnFail() { m_bPossible = false; }
    virtual const char* GetStatusText() = 0;

    const char* GetDescription() const { return m_szDescription; }
    // Cut to 255 characters.
    void SetDescription(const char* text)
    {
        std::strncpy(m_szDescription, text != nullptr ? text : "", kTextSize - 1);
        m_szDescription[kTextSize - 1] = '\0';
    }
    CClientLevelManager* GetLevelManager() const { return m_pLevelManager; }
    void SetLevelManager(CClientLevelManager* manager) { m_pLevelManager = manager; }
    uint16_t GetPlayerID() const { return m_nPlayerID; }
    void SetPlayerID(uint16_t id) { m_nPlayerID = id; }
    // The server's id of the objective this one mirrors.
    uint16_t GetObjectiveID() const { return m_nObjectiveID; }
    void SetObjectiveID(uint16_t id) { m_nObjectiveID = id; }
    bool IsCompleted() const { return m_bCompleted; }
    bool IsPossible() const { return m_bPossible; }

protected:
    char m_szDescription[kTextSize] = {};
    char m_szStatusText[kTextSize] = {};
    CClientLevelManager* m_pLevelManager = nullptr;
    uint16_t m_nPlayerID = 0xFFFFu;
    uint16_t m_nObjectiveID = 0xFFFFu;
    bool m_bCompleted = false;
    bool m_bPossible = true;
};
