/*
 * Accepts clients, reads their streams and sends to them, with the slot table and the send queues
 * sharing one index. CheckForPackets copies the master set of open sockets into the working set
 * and reduces that to the readable ones; GetPacket then serves slots from the working set until
 * they are drained. DropClient undoes what AcceptOne set up, so sets, socket, queue and slot state
 * stay in step. Init has to come first, then Bind. The receive buffer is shared, so the data must
 * be used before the next GetPacket.
 */
#include "CTCPServerConnection.h"

#include "core/MemManager.h"

using namespace PYX::Net;

CTCPServerConnection* CTCPServerConnection::m_pInstance = nullptr;

namespace {

// One place in the set is kept for the listener.
constexpr int16_t MAX_CLIENTS = PYX::Net::CSocketSet::CAPACITY - 1;

}  // namespace

CTCPServerConnection* CTCPServerConnection::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CTCPServerConnection;
    return m_pInstance;
}

void CTCPServerConnection::DeleteInstance()
{
    if (m_pInstance == nullptr)
        return;
    m_pInstance->Disconnect();
    delete m_pInstance;
    m_pInstance = nullptr;
}

CTCPServerConnection::CTCPServerConnection()
    : m_Listener(INVALID_SOCKET_HANDLE),
      m_pClientList(nullptr),
      m_pBuffer(nullptr),
      m_nMaxClients(0),
      m_nBufferSize(0),
      m_nNextSlot(0),
      m_bAcceptConnections(false)
{
}

CTCPServerConnection::~CTCPServerConnection() = default;

bool CTCPServerConnection::Init(int16_t maxClients, int16_t bufferSize)
{
    // The old sockets must be closed while the old slots still exist, because the list's Init
    // below replaces them.
    Disconnect();
    if (maxClients < 1 || maxClients > MAX_CLIENTS || bufferSize < 1)
        return false;
    m_bAcceptConnections = true;
    m_Listener = CreateStreamSocket();
    if (m_Listener == INVALID_SOCKET_HANDLE)
        return false;
    // A new game right after the last one must get the port back.
    SetReuseAddress(m_Listener);
    m_pClientList = CClientList::GetInstance();
    m_pClientList->Init(maxClients);
    m_nMaxClients = maxClients;
    m_nBufferSize = bufferSize;
    m_nNextSlot = 0;
    // Fresh queues, one per slot, so that a slot's index is also valid here.
    m_SendQueues.assign(static_cast<size_t>(maxClients), CSendQueue());
    CMemManager::GetInstance()->AllocateObjectDirect(m_pBuffer, bufferSize);
    m_MasterSet.Clear();
    m_WorkingSet.Clear();
    // A listener the set does not hold would never be polled.
    return m_MasterSet.Add(m_Listener);
}

bool CTCPServerConnection::Bind(uint16_t port, const char* address)
{
    // The listener comes from Init, and listening starts only once the bind has succeeded.
    return BindSocket(m_Listener, address, port) && ListenSocket(m_Listener, m_nMaxClients);
}

void CTCPServerConnection::CheckForPackets()
{
    if (m_Listener == INVALID_SOCKET_HANDLE)
        return;
    // Waiting bytes go out even to clients that send nothing. The result is ignored here: a failed
    // flush frees no slot, and a broken connection is left for GetPacket to report.
    for (int i = 0; i < m_nMaxClients; ++i) {
        tClient& slot = m_pClientList->GetIndex(i);
        if (slot.m_nState != CLIENT_FREE)
            m_SendQueues[static_cast<size_t>(i)].Flush(slot.m_Socket);
    }
    // Selecting overwrites the set it works on, so it gets a copy and the master set keeps all
    // open sockets.
    m_WorkingSet = m_MasterSet;
    m_WorkingSet.SelectReadable();
    if (m_WorkingSet.Contains(m_Listener))
        AcceptOne();
}

void CTCPServerConnection::AcceptOne()
{
    tAddress peer;
    tSocket socket = AcceptSocket(m_Listener, peer);
    if (socket == INVALID_SOCKET_HANDLE)
        return;
    // The slot is taken last, so a connection refused for the other two reasons never occupies
    // one. On any refusal the socket is still owned here and has to be closed.
    if (!m_bAcceptConnections || !SetNoDelay(socket) || !m_pClientList->AddClient(socket, peer)) {
        CloseSocket(socket);
        return;
    }
    // AddClient does not tell which slot it chose, so the slot is found again by its socket.
    for (int i = 0; i < m_nMaxClients; ++i) {
        tClient& slot = m_pClientList->GetIndex(i);
        if (slot.m_nState == CLIENT_FREE || slot.m_Socket != socket)
            continue;
        // The slot's previous client may have left bytes that the new one must not receive. The
        // socket joins only the master set, so it is first read after the next CheckForPackets.
        m_SendQueues[static_cast<size_t>(i)].Clear();
        // A socket the set cannot hold would never be read: refuse it.
        if (!m_MasterSet.Add(socket))
            DropClient(slot);
        return;
    }
}

void CTCPServerConnection::DropClient(tClient& slot)
{
    // The sets look sockets up by handle, so the socket leaves both before it is closed; a new
    // connection could be given the same handle.
    m_MasterSet.Remove(slot.m_Socket);
    m_WorkingSet.Remove(slot.m_Socket);
    CloseSocket(slot.m_Socket);
    m_SendQueues[slot.m_nIndex].Clear();
    slot.m_nState = CLIENT_FREE;
}

char* CTCPServerConnection::GetPacket(int16_t& length, uint8_t& index)
{
    index = NO_CLIENT;
    for (int turn = 0; turn < m_nMaxClients; ++turn) {
        // With 4 slots and m_nNextSlot at 3 the order is 3, 0, 1, 2; after slot 3 is served the
        // next call starts at 0.
        tClient& slot = m_pClientList->GetIndex((m_nNextSlot + turn) % m_nMaxClients);
        if (slot.m_nState == CLIENT_FREE || !m_WorkingSet.Contains(slot.m_Socket))
            continue;
        const tIoResult result = ReceiveStream(slot.m_Socket, m_pBuffer, m_nBufferSize);
        if (result.status == eIoStatus::WouldBlock) {
            // Drained: later calls of this frame need not ask it again.
            m_WorkingSet.Remove(slot.m_Socket);
            length = -1;
            continue;
        }
        // The next call starts after this slot, so a client that keeps sending
        // cannot hold the frame's reads from the others.
        m_nNextSlot = static_cast<int16_t>((slot.m_nIndex + 1) % m_nMaxClients);
        index = slot.m_nIndex;
        // The socket stays in the working set, so later calls read on until it would block.
        if (result.status == eIoStatus::Done) {
            length = static_cast<int16_t>(result.count);
            return m_pBuffer;
        }
        // A closed connection and a failed one are reported alike. The slot is free before the
        // caller sees the index, so anything the caller keeps for that client must be cleared
        // before the next CheckForPackets can reuse it.
        length = 0;
        DropClient(slot);
        return nullptr;
    }
    return nullptr;
}

bool CTCPServerConnection::SendToSlot(tClient& slot, const char* data, uint16_t length)
{
    if (slot.m_nState == CLIENT_FREE)
        return false;
    // An empty message counts as sent, but only for an occupied slot.
    if (length == 0)
        return true;
    return m_SendQueues[slot.m_nIndex].Send(slot.m_Socket, data, length);
}

bool CTCPServerConnection::Send(const char* data, uint16_t length, int index)
{
    // GetIndex throws for a bad index, so it is tested here to give false instead.
    if (index < 0 || index >= m_nMaxClients)
        return false;
    return SendToSlot(m_pClientList->GetIndex(index), data, length);
}

bool CTCPServerConnection::SendAll(const char* data, uint16_t length)
{
    bool allSent = true;
    for (int i = 0; i < m_nMaxClients; ++i) {
        tClient& slot = m_pClientList->GetIndex(i);
        if (slot.m_nState != CLIENT_FREE && !SendToSlot(slot, data, length))
            allSent = false;
    }
    return allSent;
}

void CTCPServerConnection::AddClient(const tClient* client)
{
    if (client == nullptr)
        return;
    for (int i = 0; i < m_nMaxClients; ++i) {
        tClient& slot = m_pClientList->GetIndex(i);
        // The state is checked too, since a free slot may still hold an old handle value.
        if (slot.m_nState != CLIENT_FREE && slot.m_Socket == client->m_Socket) {
            slot.m_nState = CLIENT_CONNECTED;
            return;
        }
    }
}

void CTCPServerConnection::RemoveClient(int index)
{
    if (index < 0 || index >= m_nMaxClients)
        return;
    tClient& slot = m_pClientList->GetIndex(index);
    if (slot.m_nState != CLIENT_FREE)
        DropClient(slot);
}

bool CTCPServerConnection::Disconnect()
{
    for (int i = 0; i < m_nMaxClients; ++i) {
        tClient& slot = m_pClientList->GetIndex(i);
        // A last message such as the closing notice still goes out if it fits.
        if (slot.m_nState != CLIENT_FREE)
            m_SendQueues[static_cast<size_t>(i)].Flush(slot.m_Socket);
        CloseSocket(slot.m_Socket);
        slot.m_nState = CLIENT_FREE;
    }
    m_SendQueues.clear();
    CloseSocket(m_Listener);
    m_MasterSet.Clear();
    m_WorkingSet.Clear();
    CMemManager::GetInstance()->DeleteObject(m_pBuffer);
    // A count of 0 makes a second Disconnect skip the slot loop. Init relies on this as well: its
    // first call comes before there is a client list.
    m_nMaxClients = 0;
    m_nBufferSize = 0;
    return true;
}
