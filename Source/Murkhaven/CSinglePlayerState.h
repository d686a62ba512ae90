#pragma once
// "New Game": a server for four players in this process, and up to four local
// players, each with his own connection and bindings. Players 2-4 join from the
// lobby with their Accept.

#include "CGameServer.h"
#include "CPlayState.h"
#include "CServerCharacters.h"

class CSinglePlayerState : public CPlayState {
public:
    static CSinglePlayerState* GetInstance();
    static void DeleteInstance();
    static CSinglePlayerState* Peek() { return m_pInstance; }

    void Init() override;
    void Shutdown() override;
    void Route(const tPlayInput& in) override;
    void Update() override;
    void SetSubState(ISubState* state) override;
    void RemovePlayer(uint8_t player) override;
    void CreateServerCharacter(const char* classEntry, const char* playerName, int slot) override;
    CCharacterServer** GetServerCharacters() override { return m_Characters.Get(); }
    void RemoveServerCharacter(int slot) override { m_Characters.Remove(slot); }
    CGameClient* GetLocalClient() override;
    const char* GetName() const override { return "SinglePlayer"; }

    CGameServer& GetServer() { return m_Server; }
    // Null past the four connections or before Init.
    CGameClient* GetClient(int index) const;
    bool IsActive(int index) const { return index >= 0 && index < kNumSlots && m_bActive[index]; }
    bool IsInLobby() const { return m_bInLobby; }

private:
    CSinglePlayerState();
    ~CSinglePlayerState() override;

    void JoinLocalPlayers(const tPlayInput& in);
    bool LobbyWaits() const;

    CGameServer m_Server;
    CServerCharacters m_Characters;
    CGameClient* m_pClients;
    int16_t m_nSlots;
    bool m_bActive[kNumSlots];
    bool m_bInLobby;
    bool m_bRunning;

    static CSinglePlayerState* m_pInstance;
};
