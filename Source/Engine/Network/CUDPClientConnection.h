#pragma once
// The client's UDP socket: one datagram is one message of the game program. Only
// datagrams from the server's address and port are taken, so a stray sender can
// neither feed the game nor redirect where its datagrams go.

#include "IClientConnection.h"

class CUDPClientConnection : public IClientConnection {
public:
    // The socket stays unbound until the first send picks a free port.
    bool Init(int16_t size) override;
    // False, and no destination, for an address that is not dotted IPv4.
    bool SetDestination(uint16_t port, const char* address);
    // The next datagram from the destination: the buffer and its size. Null and -1
    // when none is waiting or the receive failed. Datagrams from anyone else, and
    // datagrams too large for the buffer, are dropped on the way.
    char* GetPacket(int16_t& length) override;
    bool Send(const char* data, uint16_t length) override;

    const PYX::Net::tAddress& GetDestination() const { return m_Destination; }

private:
    PYX::Net::tAddress m_Destination;
    bool m_bHasDestination = false;
};
