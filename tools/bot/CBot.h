#pragma once
// One headless player: joins through CGameClient, names itself, gets ready (the
// READY resent over UDP until the server confirms it) and reports what it hears as
// one line per event on stdout, for the process that runs it. When it plays, it
// reports each level loaded, moves and acts every tick while the level runs, and
// steps through the shop between levels.

#include "CBotShop.h"
#include "CGameClient.h"
#include "ISubState.h"

#include <cstdint>
#include <string>

class CBot : public ISubState {
public:
    static constexpr float kReadyResend = 0.33f;

    static constexpr float kSnapshotReport = 2.0f;

    CBot(const std::string& name, bool getReady, bool play);

    bool Connect(const char* address, uint16_t port);
    // One tick of the bot's clock: resends what is unconfirmed; in a running level,
    // one velocity and one action.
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
    uint64_t GetSnapshots() const { return m_nSnapshots; }
    uint64_t GetSnapshotsBackwards() const { return m_nBackwards; }

    // One event line, flushed at once.
    static void Report(const char* format, ...);

private:
    void Welcome(const char* message, int16_t length, uint8_t* player);
    void PlayerReady(const char* message, int16_t length);
    void PlayerLeft(const char* message, int16_t length, bool lobby);
    void SendReady(float now);
    void StageChange();
    void Snapshot(const char* message, int16_t length);
    void Play(float now);

    enum ePhase { PHASE_LOBBY, PHASE_LEVEL, PHASE_SHOP };

    CGameClient m_Client;
    std::string m_Name;
    bool m_bGetReady;
    bool m_bPlay;
    ePhase m_ePhase;
    bool m_bRunning;
    CBotShop m_Shop;
    int m_nStageChanges;
    uint64_t m_nSnapshots;
    uint64_t m_nLevelSnapshots;
    uint64_t m_nBackwards;
    uint32_t m_nLastSequence;
    float m_fLastSnapshotReport;
    uint32_t m_nTicks;
    uint8_t m_nSlot;
    bool m_bLost;
    bool m_bReadyConfirmed;
    bool m_bStageChange;
    float m_fLastReady;
    uint64_t m_nBytes;
    uint64_t m_nMessages;
    char m_Buffer[1024];
};
