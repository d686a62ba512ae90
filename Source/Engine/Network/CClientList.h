#pragma once
// The server's fixed table of client slots. It holds the slots' sockets and
// addresses but never opens or closes a socket: CTCPServerConnection does.

#include "tClient.h"

#include <cstdint>

class CClientList {
public:
    static CClientList* GetInstance();
    static void DeleteInstance();

    // count slots; slot i has index i, is free and holds no socket.
    void Init(int16_t count);
    void Kill();
    int16_t GetCount() const { return m_nCount; }

    // The first free slot takes the connection (state 1); false when none is free.
    bool AddClient(PYX::Net::tSocket socket, const PYX::Net::tAddress& address);
    // Frees the slot; out-of-range indices are ignored.
    void RemoveClient(int index);
    void SetConnected(int index);
    // Binds the UDP address of a slot that waits for one (state 1), and only from the
    // IP its TCP connection came from; anything else changes nothing.
    void SetOutgoingUDP(const PYX::Net::tAddress* address, int index);
    // Throws for an index outside 0 to count - 1.
    tClient& GetIndex(int index);
    // The first bound slot (state 2) with that UDP address and port; null when none.
    tClient* CheckClient(const PYX::Net::tAddress* address);

private:
    CClientList() = default;
    ~CClientList();
    CClientList(const CClientList&) = delete;
    CClientList& operator=(const CClientList&) = delete;

    bool IsValid(int index) const { return index >= 0 && index < m_nCount; }

    int16_t m_nCount = 0;
    tClient* m_pClients = nullptr;
    static CClientList* m_pInstance;
};
