#pragma once
// The server's one UDP socket for all clients. A client's UDP address is learnt
// from its first datagram, whose player byte (the fifth) names the slot it got
// over TCP; datagrams that belong to no slot are dropped. Each client is answered
// from the host address it sends to, which matters when the socket is bound to
// every address: the client takes datagrams from the server's address only.

#include "CClientList.h"

#include <cstdint>

class CUDPServerConnection {
public:
    // Length field, type field and player byte of every message.
    static constexpr int HEADER_SIZE = 5;
    static constexpr int PLAYER_BYTE = 4;

    static CUDPServerConnection* GetInstance();
    // Closes the socket and frees the buffer and the singleton.
    static void DeleteInstance();

    bool Init(int16_t maxClients, int16_t bufferSize);
    // Null address: every local address.
    bool Bind(uint16_t port, const char* address);
    // The next datagram that belongs to a slot: the buffer, its size and the slot's
    // index. Datagrams of no slot, shorter than the header or too large for the
    // buffer are dropped and reading goes on. Null, length -1 and index 0xFF when
    // nothing deliverable is waiting.
    char* GetPacket(int16_t& length, uint8_t& index);
    // One datagram to a bound slot (state 2), from the host address the slot's last
    // datagram arrived at; false for any other slot or when the platform refuses the
    // datagram.
    bool Send(const char* data, uint16_t length, int index);
    // One datagram to every bound slot; true when every send succeeded.
    bool SendAll(const char* data, uint16_t length);
    bool Disconnect();

    // The slot a datagram from `from` belongs to: the bound slot with that address,
    // else the slot its player byte names if that slot waits for its UDP address and
    // its TCP peer has the sender's IP (the slot is then bound). Null when neither.
    static tClient* RouteDatagram(CClientList& clients, const PYX::Net::tAddress& from, const char* data,
                                  int length);

private:
    CUDPServerConnection();
    ~CUDPServerConnection();
    CUDPServerConnection(const CUDPServerConnection&) = delete;
    CUDPServerConnection& operator=(const CUDPServerConnection&) = delete;

    bool SendToSlot(const tClient& slot, const char* data, uint16_t length);

    PYX::Net::tSocket m_Socket;
    CClientList* m_pClientList;
    PYX::Net::tAddress m_LastSender;
    int16_t m_nMaxClients;
    int16_t m_nBufferSize;
    char* m_pBuffer;

    static CUDPServerConnection* m_pInstance;
};
