#pragma once
// "Net Host": a server for four players and one local player; other machines join
// it. "]" shows the bytes the server sent in the last full second.

#include "CGameClient.h"
#include "CGameServer.h"
#include "CPlayState.h"
#include "CServerCharacters.h"
#include "CResourceBucket.h"

class CFontResource;

class CHostGameState : public CPlayState {
public:
    static constexpr float kTrafficPeriod = 1.0f;

    static CHostGameState* GetInstance();
    static void DeleteInstance();
    static CHostGameState* Peek() { return m_pInstance; }

    void Init() override;
    void Shutdown() override;
    void Route(const tPlayInput& in) override;
    void Update() override;
    void SetSubState(ISubState* state) override;
    void RemovePlayer(uint8_t player) override;
    void CreateServerCharacter(const char* classEntry, const char* playerName, int slot) override;
    CCharacterServer** GetServerCharacters() override { return m_Characters.Get(); }
    void RemoveServerCharacter(int slot) override { m_Characters.Remove(slot); }
    CGameClient* GetLocalClient() override { return &m_Client; }
    const char* GetName() const override { return "HostGame"; }

    // The traffic display's clock by the given seconds, as each drawn frame does.
    void AdvanceTraffic(float seconds);

    CGameServer& GetServer() { return m_Server; }
    bool IsConnected() const { return m_bConnected; }
    bool IsChatting() const { return m_bChatMode; }
    bool IsTrafficShown() const { return m_bShowTraffic; }
    int32_t GetTrafficShown() const { return m_nTrafficShown; }

private:
    CHostGameState();
    ~CHostGameState() override;
    void DrawExtras() override;

    CResourceBucket m_HostBucket;
    const CFontResource* m_pFont;
    CGameServer m_Server;
    CServerCharacters m_Characters;
    CGameClient m_Client;
    int16_t m_nSlots;
    bool m_bConnected;
    bool m_bChatMode;
    bool m_bRunning;
    int32_t m_nTrafficShown;
    float m_fTrafficTimer;
    bool m_bShowTraffic;

    static CHostGameState* m_pInstance;
};
