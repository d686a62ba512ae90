#pragma once
// The server side of a single-player or host game: the transport, one reassembly
// buffer and one pair of flags per connection slot, and the current server state,
// which gets every message with the slot of the connection it came on. The
// transport is process-wide, so one game at a time is hosted.

#include "IServerState.h"

#include <cstdint>
#include <string>
#include <vector>

class CReassemblyBuffer;
class CServer;

struct tPlayerFlags {
    uint8_t m_nReady = 0;    // set by MSG_LOBBY_READY and MSG_LOBBY_ACTIVATE
    uint8_t m_nEntered = 0;  // set by MSG_ENTER_LOBBY
};

class CGameServer {
public:
    static constexpr int kBufferSize = 2048;
    static constexpr int16_t kTransportBuffer = 1024;
    static constexpr int kMaxReads = 30;

    CGameServer();
    ~CGameServer();
    CGameServer(const CGameServer&) = delete;
    CGameServer& operator=(const CGameServer&) = delete;

    // False when a game is already hosted in this process, or the transport cannot
    // be set up or bound (the port is in use). Otherwise the server lobby is current.
    bool Host(int16_t players, uint16_t port);
    // Tells every connection the server closes, closes them and deletes the server
    // states of the game.
    void Shutdown();
    // This frame's connections, the state's Update, then messages and datagrams.
    void Poll();
    // Reassembles a piece of one slot's stream; false when that slot was closed
    // for a length that no message has.
    bool Receive(const char* data, int16_t length, int slot);

    // A TCP send that fails (socket error, or a full queue: the peer stopped
    // reading) closes that connection; the state hears of it as a leaving player.
    void SendTo(const char* message, int16_t length, int slot);
    void SendAll(const char* message, int16_t length);
    // Only slots that entered the lobby and are ready.
    void Broadcast(const char* message, int16_t length);
    void BroadcastUDP(const char* message, int16_t length);

    // Closes one connection; the state hears of it as a leaving player once the
    // message it is handling is done.
    void CloseConnection(int slot) { DropSlot(slot); }

    // Null for a slot outside 0 to the player count - 1.
    tPlayerFlags* GetPlayerFlags(int slot);
    void SetAcceptConnections(bool accept);
    void SetHandler(IServerState* state) { m_pState = state; }
    IServerState* GetHandler() const { return m_pState; }

    bool IsHosting() const { return m_pServer != nullptr; }
    int16_t GetMaxPlayers() const { return m_nMaxPlayers; }
    int32_t GetBytesSent() const { return m_nBytesSent; }
    void ResetBytesSent() { m_nBytesSent = 0; }
    const CReassemblyBuffer* GetReceiveBuffer(int slot) const;
    // Why the last Host failed, for the message box of the play state.
    const std::string& GetHostError() const { return m_HostError; }

private:
    bool IsSlot(int slot) const { return slot >= 0 && slot < m_nMaxPlayers; }
    bool IsOccupied(int slot) const;
    void Dispatch(const char* message, int16_t length, int slot);
    void SendToSlot(const char* message, int16_t length, int slot);
    // To every player who has entered and is ready, over UDP or the reliable link.
    void SendToReady(const char* message, int16_t length, bool udp);
    // Closes the slot's connection now; its notice follows at the next safe point.
    void DropSlot(int slot);
    void DeliverLeftNotices();
    void NotifyLeft(int slot);
    void FreeSlots();

    CServer* m_pServer;
    IServerState* m_pState;
    std::vector<CReassemblyBuffer*> m_Buffers;
    std::vector<tPlayerFlags> m_Flags;
    std::vector<int> m_PendingLeft;
    std::string m_HostError;
    int32_t m_nBytesSent;
    int16_t m_nMaxPlayers;
};
