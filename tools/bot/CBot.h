#pragma once
// One headless player: joins through CGameClient, names itself, gets ready (the
// READY resent over UDP until the server confirms it) and reports what it hears as
// one line per event on stdout, for the process that runs it.

#include "CGameClient.h"
#include "ISubState.h"

#include <cstdint>
#include <string>

class CBot : public ISubState {
public:
    static constexpr float kReadyResend = 0.33f;

    CBot(const std::string& name, bool getReady);

    bool Connect(const char* address, uint16_t port);
    // One tick of the bot's clock: resends what is unconfirmed.
    void Step(float now);

    void Init(IGameState*) override {}
    void Shutdown() override {}
    void HandleInput(CGameClient*, int) override {}
    void Update() override {}
    void Render() override {}
    void HandlePacket(const char* message, int16_t length, uint8_t* player) override;
    void HandleConnectionLost(uint8_t* player) override;

    CGameClient& GetClient() { return m_Client; }
    bool IsWelcomed() const { return m_nSlot != kNoPlayer; }
    bool IsLost() const { return m_bLost; }
    bool IsReady() const { return m_bReadyConfirmed; }
    bool HasStageChange() const { return m_bStageChange; }
    uint8_t GetSlot() const { return m_nSlot; }
    uint64_t GetBytesReceived() const { return m_nBytes; }
    uint64_t GetMessagesReceived() const { return m_nMessages; }

    // One event line, flushed at once.
    static void Report(const char* format, ...);

private:
    void Welcome(const char* message, int16_t length, uint8_t* player);
    void PlayerReady(const char* message, int16_t length);
    void PlayerLeft(const char* message, int16_t length, bool lobby);
    void SendReady(float now);

    CGameClient m_Client;
    std::string m_Name;
    bool m_bGetReady;
    uint8_t m_nSlot;
    bool m_bLost;
    bool m_bReadyConfirmed;
    bool m_bStageChange;
    float m_fLastReady;
    uint64_t m_nBytes;
    uint64_t m_nMessages;
    char m_Buffer[1024];
};
