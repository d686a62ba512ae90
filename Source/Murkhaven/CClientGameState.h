#pragma once
// "Net Client": one local player joins the server at the address the main menu
// stored. While the pause menu of a joined game is open the player keeps control.

#include "CGameClient.h"
#include "CPlayState.h"

class CClientGameState : public CPlayState {
public:
    static constexpr float kFrameInterval = 0.016f;
    static constexpr size_t kAddressSize = 32;

    static CClientGameState* GetInstance();
    static void DeleteInstance();
    static CClientGameState* Peek() { return m_pInstance; }

    void Init() override;
    void Shutdown() override;
    void Route(const tPlayInput& in) override;
    void Update() override;
    void SetSubState(ISubState* state) override;
    void RemovePlayer(uint8_t player) override;
    CGameClient* GetLocalClient() override { return &m_Client; }
    const char* GetName() const override { return "ClientGame"; }

    // Kept when shorter than 32 characters; false otherwise.
    bool SetServerAddress(const char* address);
    bool HasServerAddress() const { return m_bAddressSet; }
    const char* GetServerAddress() const { return m_Address; }
    // True when a frame is due at this clock reading, which is then kept.
    bool TakeFrame(float now);

    bool IsConnected() const { return m_bConnected; }
    bool IsChatting() const { return m_bChatMode; }

private:
    CClientGameState();
    ~CClientGameState() override;
    bool ShouldDraw() override;

    CGameClient m_Client;
    char m_Address[kAddressSize];
    int16_t m_nSlots;
    bool m_bConnected;
    bool m_bChatMode;
    bool m_bAddressSet;
    bool m_bRunning;
    float m_fLastFrame;

    static CClientGameState* m_pInstance;
};
