#pragma once
// The game program's handle on the server transport: one TCP listener and one UDP
// socket on the same port, and a fixed table of client slots. Per frame:
// CheckForPackets once, then up to 30 GetTCPPacket and 30 GetUDPPacket calls.
// A TCP length of 0 with an index other than 0xFF reports a lost client.

#include "CTCPServerConnection.h"
#include "CUDPServerConnection.h"

#include <cstdint>

class CServer {
public:
    // Makes both server-connection singletons if they do not exist yet.
    CServer();
    ~CServer() = default;
    CServer(const CServer&) = delete;
    CServer& operator=(const CServer&) = delete;

    // Both sides always run; true only if both succeeded. A hosted game: 4 and 1024.
    bool Init(int16_t maxClients, int16_t bufferSize);
    // UDP then TCP on the same port; null address: every local address.
    bool Bind(uint16_t port, const char* address);
    void SetAcceptConnections(bool accept);

    void CheckForPackets();
    char* GetTCPPacket(int16_t& length, uint8_t& index);
    bool SendTCP(const char* data, uint16_t length, int index);
    bool SendAllTCP(const char* data, uint16_t length);
    char* GetUDPPacket(int16_t& length, uint8_t& index);
    bool SendUDP(const char* data, uint16_t length, int index);
    bool SendAllUDP(const char* data, uint16_t length);

    // Closes the client's connection and frees its slot.
    void RemoveClient(int index);
    // Closes everything and deletes the singletons and the client list; this object
    // does nothing afterwards.
    bool Disconnect();

private:
    CTCPServerConnection* m_pTCP;
    CUDPServerConnection* m_pUDP;
};
