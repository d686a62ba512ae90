#pragma once
// One client-side socket of the byte transport. The game program frames, sends and
// reassembles its messages; a connection only moves bytes. Every operation reports
// by its result: no exceptions, no messages.

#include "NetSocket.h"

#include <cstdint>

class IClientConnection {
public:
    // A connect that gets no answer gives up after this long instead of holding
    // the frame loop for the platform's minutes-long default.
    static constexpr int CONNECT_TIMEOUT_MS = 5000;

    IClientConnection();
    virtual ~IClientConnection();
    IClientConnection(const IClientConnection&) = delete;
    IClientConnection& operator=(const IClientConnection&) = delete;

    // Creates the socket and a receive buffer of size bytes; false when the socket
    // cannot be made or the size is not positive.
    virtual bool Init(int16_t size) = 0;
    // The receive buffer (valid until the next GetPacket) or null; see the
    // implementations for what the length tells.
    virtual char* GetPacket(int16_t& length) = 0;
    virtual bool Send(const char* data, uint16_t length) = 0;

    // Null address: any local address.
    bool Bind(uint16_t port, const char* address);
    // Stores the peer and connects, waiting at most CONNECT_TIMEOUT_MS; the socket
    // is non-blocking afterwards. False for an address that is not dotted IPv4, a
    // refused connection or no answer in time.
    bool Connect(const char* address, uint16_t port);
    bool Disconnect();

    const PYX::Net::tAddress& GetPeerAddress() const { return m_PeerAddress; }

protected:
    // Opens socket and buffer for Init, releasing any earlier ones first.
    bool Open(PYX::Net::tSocket socket, int16_t size, uint8_t type);
    void FreeBuffer();

    PYX::Net::tAddress m_PeerAddress;
    PYX::Net::tSocket m_Socket;
    int16_t m_nBufferSize;
    uint8_t m_nType;
    char* m_pBuffer;
};
