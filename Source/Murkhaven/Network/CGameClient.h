#pragma once
// One local player's connection to the game server: frames what it sends, cuts the
// TCP stream back into messages and hands each, and a lost connection, to the
// current client sub-state. At most 30 TCP and 30 UDP reads a frame.

#include "CReassemblyBuffer.h"

#include <cstdint>

class CClient;
class ISubState;

class CGameClient {
public:
    static constexpr int kBufferSize = 10240;
    static constexpr int kMaxReads = 30;

    CGameClient();
    ~CGameClient();
    CGameClient(const CGameClient&) = delete;
    CGameClient& operator=(const CGameClient&) = delete;

    // A fresh transport and an empty buffer; the handler and player bytes stay.
    void Init();
    // Connects (waiting at most the transport's connect timeout) and sends MSG_JOIN;
    // false, with nothing sent, when the connection is not made.
    bool Connect(const char* address, uint16_t port);
    void EnterLobby();
    void SetHandler(ISubState* handler) { m_pHandler = handler; }
    ISubState* GetHandler() const { return m_pHandler; }

    // A TCP send that fails (socket error, or the server stopped reading) closes the
    // connection: the next Pump reports it lost instead of running on a stream
    // that misses a message.
    bool SendTCP(const char* message, uint16_t length);
    bool SendUDP(const char* message, uint16_t length);

    // This frame's messages, then this frame's datagrams.
    void Pump();
    // Reassembles a piece of the TCP stream and hands over its complete messages;
    // false when the connection ended meanwhile (released, or closed for a length
    // that no message has).
    bool Receive(const char* data, int16_t length);

    void Disconnect();
    void Release();
    bool IsConnected() const { return m_pClient != nullptr; }

    uint8_t GetPlayer() const { return m_nPlayer; }
    void SetPlayer(uint8_t player) { m_nPlayer = player; }
    uint8_t GetLocalPlayer() const { return m_nLocalPlayer; }
    void SetLocalPlayer(uint8_t player) { m_nLocalPlayer = player; }
    const CReassemblyBuffer& GetBuffer() const { return m_Buffer; }

private:
    void Dispatch(const char* message, int16_t length);
    // One notice to the handler, then the connection is closed for good.
    void NotifyClosed();
    void DeleteClient();

    CClient* m_pClient;
    ISubState* m_pHandler;
    CReassemblyBuffer m_Buffer;
    uint8_t m_nPlayer;
    uint8_t m_nLocalPlayer;
    bool m_bBroken;
    // Changes whenever the transport is made or released, so a loop that handed a
    // message over can tell that its connection went away meanwhile.
    unsigned m_nGeneration;
};
