#pragma once
// The game program's view of its connection to a server: one TCP and one UDP
// connection to the same address and port number.
//
// Calling order: construct, Init, Connect; every frame up to 30 GetPacketTCP and
// 30 GetPacketUDP calls and sends as needed; Disconnect and delete.

#include "CTCPClientConnection.h"
#include "CUDPClientConnection.h"

class CClient {
public:
    enum CLIENT_TYPE : uint8_t { TCP = 0, UDP = 1 };

    CClient() = default;
    ~CClient();
    CClient(const CClient&) = delete;
    CClient& operator=(const CClient&) = delete;

    // Receive buffers of 1024 bytes on both connections.
    void Init();
    // Sets the UDP destination first, then connects by TCP; the TCP result.
    bool Connect(const char* address, uint16_t port);
    bool Bind(uint16_t port, CLIENT_TYPE type, const char* address);
    // Hands over what TCP still holds, as far as the socket takes it, and closes both.
    bool Disconnect();

    bool SendTCP(const char* data, uint16_t length) { return m_TCP.Send(data, length); }
    bool SendUDP(const char* data, uint16_t length) { return m_UDP.Send(data, length); }
    char* GetPacketTCP(int16_t& length) { return m_TCP.GetPacket(length); }
    char* GetPacketUDP(int16_t& length) { return m_UDP.GetPacket(length); }

    CTCPClientConnection& GetTCPConnection() { return m_TCP; }
    CUDPClientConnection& GetUDPConnection() { return m_UDP; }

private:
    CTCPClientConnection m_TCP;
    CUDPClientConnection m_UDP;
};
