#pragma once
// The server's TCP side: the listening socket, one accepted socket per client slot
// and the selection sets they are polled through. Per frame the game program calls
// CheckForPackets once, then GetPacket until it gives null (at most 30 times).

#include "CClientList.h"
#include "CSendQueue.h"
#include "CSocketSet.h"

#include <cstdint>
#include <vector>

class CTCPServerConnection {
public:
    static constexpr uint8_t NO_CLIENT = 0xFF;

    static CTCPServerConnection* GetInstance();
    // Disconnects and frees the singleton.
    static void DeleteInstance();

    // Creates the listener and a client list of maxClients slots (1 to 63: the
    // selection set also holds the listener). Connections are accepted from here on.
    bool Init(int16_t maxClients, int16_t bufferSize);
    // Binds the listener (null address: every local address) and listens.
    bool Bind(uint16_t port, const char* address);
    // While false, a new connection is accepted and closed at once.
    void SetAcceptConnections(bool accept) { m_bAcceptConnections = accept; }

    // Polls every socket without waiting, accepts at most one new connection into a
    // free slot (set to send small messages at once; refused if it cannot be), and
    // hands over bytes earlier sends left waiting.
    void CheckForPackets();
    // The shared receive buffer with a piece of one client's stream, that client's
    // index and the byte count. The slots take turns: each call starts with the slot
    // after the one served last, so every slot with data is read every frame.
    // A lost client: null, length 0 and its index, once; its socket is closed and
    // its slot freed. Nothing: null, index NO_CLIENT, length -1 (untouched when no
    // socket was readable).
    char* GetPacket(int16_t& length, uint8_t& index);
    // The whole message to one occupied slot, or none of it: false for a free or
    // unknown slot, a socket error, or a client too far behind to queue more.
    bool Send(const char* data, uint16_t length, int index);
    // Sends to every occupied slot; one client's failure does not keep the message
    // from the others. True when every send succeeded.
    bool SendAll(const char* data, uint16_t length);
    // Marks the slot holding the record's socket as connected.
    void AddClient(const tClient* client);
    // Closes the slot's socket, takes it out of the selection sets and frees the slot.
    void RemoveClient(int index);
    // Closes every socket and frees the buffer.
    bool Disconnect();

private:
    CTCPServerConnection();
    ~CTCPServerConnection();
    CTCPServerConnection(const CTCPServerConnection&) = delete;
    CTCPServerConnection& operator=(const CTCPServerConnection&) = delete;

    void AcceptOne();
    void DropClient(tClient& slot);
    bool SendToSlot(tClient& slot, const char* data, uint16_t length);

    PYX::Net::CSocketSet m_MasterSet;
    PYX::Net::CSocketSet m_WorkingSet;
    PYX::Net::tSocket m_Listener;
    CClientList* m_pClientList;
    char* m_pBuffer;
    int16_t m_nMaxClients;
    int16_t m_nBufferSize;
    // Where the next GetPacket starts looking.
    int16_t m_nNextSlot;
    bool m_bAcceptConnections;
    // One per slot: bytes its socket could not take yet.
    std::vector<CSendQueue> m_SendQueues;

    static CTCPServerConnection* m_pInstance;
};
