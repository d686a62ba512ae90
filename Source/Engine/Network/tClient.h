#pragma once
// One client slot of the server.

#include "NetSocket.h"

#include <cstdint>

enum eClientState : uint8_t {
    CLIENT_FREE = 0,
    CLIENT_TCP_ACCEPTED = 1,  // waiting for its first datagram to learn its UDP address
    CLIENT_CONNECTED = 2,
};

struct tClient {
    PYX::Net::tAddress m_TCPAddress;
    // The TCP address until the client's first datagram names this slot.
    PYX::Net::tAddress m_UDPAddress;
    // The host address the client's datagrams arrive at, and so the one its
    // datagrams leave from; 0 until one arrived (the route then picks).
    uint32_t m_nUDPLocalIP = 0;
    PYX::Net::tSocket m_Socket = PYX::Net::INVALID_SOCKET_HANDLE;
    uint8_t m_nState = CLIENT_FREE;
    uint8_t m_nIndex = 0;
};
