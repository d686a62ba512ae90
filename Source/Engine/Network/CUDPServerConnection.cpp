/*
 * Serves all clients through one socket and uses the client list, filled by the TCP side, to tell
 * them apart. GetPacket reads a datagram, lets RouteDatagram find or bind its slot, and notes the
 * host address it came to; Send and SendAll answer from that address. A client therefore has to be
 * accepted over TCP and send a first datagram before it can be sent any. The list is borrowed:
 * Disconnect drops the pointer and leaves the slots alone.
 */
#include "CUDPServerConnection.h"

#include "core/MemManager.h"

using namespace PYX::Net;

CUDPServerConnection* CUDPServerConnection::m_pInstance = nullptr;

namespace {

// Enough to drain a frame's strays in one call without spinning on a flood.
constexpr int MAX_DATAGRAMS_PER_CALL = 256;

}  // namespace

CUDPServerConnection* CUDPServerConnection::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CUDPServerConnection;
    return m_pInstance;
}

void CUDPServerConnection::DeleteInstance()
{
    if (m_pInstance == nullptr)
        return;
    m_pInstance->Disconnect();
    delete m_pInstance;
    m_pInstance = nullptr;
}

CUDPServerConnection::CUDPServerConnection()
    : m_Socket(INVALID_SOCKET_HANDLE), m_pClientList(nullptr), m_nMaxClients(0), m_nBufferSize(0), m_pBuffer(nullptr)
{
}

CUDPServerConnection::~CUDPServerConnection() = default;

bool CUDPServerConnection::Init(int16_t maxClients, int16_t bufferSize)
{
    Disconnect();
    if (maxClients < 1 || bufferSize < 1)
        return false;
    m_Socket = CreateDatagramSocket();
    // Replies depend on knowing which host address a datagram came to, so a socket that cannot be
    // set up for this is given up.
    if (m_Socket == INVALID_SOCKET_HANDLE || !SetReceiveDestination(m_Socket)) {
        CloseSocket(m_Socket);
        return false;
    }
    m_nMaxClients = maxClients;
    m_nBufferSize = bufferSize;
    m_pClientList = CClientList::GetInstance();
    SetNonBlocking(m_Socket);
    CMemManager::GetInstance()->AllocateObjectDirect(m_pBuffer, bufferSize);
    return true;
}

bool CUDPServerConnection::Bind(uint16_t port, const char* address) { return BindSocket(m_Socket, address, port); }

tClient* CUDPServerConnection::RouteDatagram(CClientList& clients, const tAddress& from, const char* data, int length)
{
    // The length is tested first because the player byte is read below.
    if (data == nullptr || length < HEADER_SIZE)
        return nullptr;
    // The address goes before the player byte. Once slot 2 is bound to a sender, its datagrams go
    // to slot 2 even if their player byte says 3.
    tClient* slot = clients.CheckClient(&from);
    if (slot != nullptr)
        return slot;
    // Where char is signed, a byte of 200 would read as -56; the cast keeps it 200, and an index
    // outside the table changes nothing.
    clients.SetOutgoingUDP(&from, static_cast<uint8_t>(data[PLAYER_BYTE]));
    // SetOutgoingUDP returns nothing, so a second lookup shows whether the slot was bound.
    return clients.CheckClient(&from);
}

char* CUDPServerConnection::GetPacket(int16_t& length, uint8_t& index)
{
    index = 0xFF;
    length = -1;
    // There is no client list before Init or after Disconnect, and without one no datagram can be
    // routed.
    if (m_pClientList == nullptr)
        return nullptr;
    for (int i = 0; i < MAX_DATAGRAMS_PER_CALL; ++i) {
        uint32_t localIp = 0;
        const tIoResult result = ReceiveDatagramAt(m_Socket, m_pBuffer, m_nBufferSize, m_LastSender, localIp);
        if (result.status == eIoStatus::Truncated)
            continue;
        if (result.status != eIoStatus::Done)
            return nullptr;
        tClient* slot = RouteDatagram(*m_pClientList, m_LastSender, m_pBuffer, result.count);
        // A stray is skipped and the next datagram read, so it does not hide a client's message
        // behind it. Strays count towards the 256 reads of this call.
        if (slot == nullptr)
            continue;
        // Stored again for each datagram, so replies follow a client that switches to another
        // address of this host.
        slot->m_nUDPLocalIP = localIp;
        index = slot->m_nIndex;
        length = static_cast<int16_t>(result.count);
        return m_pBuffer;
    }
    return nullptr;
}

bool CUDPServerConnection::Send(const char* data, uint16_t length, int index)
{
    if (m_pClientList == nullptr || index < 0 || index >= m_pClientList->GetCount())
        return false;
    const tClient& slot = m_pClientList->GetIndex(index);
    // A slot that is only accepted still has its TCP address as the UDP one, so nothing is sent to
    // it.
    return slot.m_nState == CLIENT_CONNECTED && SendToSlot(slot, data, length);
}

bool CUDPServerConnection::SendToSlot(const tClient& slot, const char* data, uint16_t length)
{
    return SendDatagramFrom(m_Socket, data, length, slot.m_UDPAddress, slot.m_nUDPLocalIP);
}

bool CUDPServerConnection::SendAll(const char* data, uint16_t length)
{
    if (m_pClientList == nullptr)
        return false;
    bool allSent = true;
    for (int i = 0; i < m_pClientList->GetCount(); ++i) {
        const tClient& slot = m_pClientList->GetIndex(i);
        // Slots not yet bound are passed over and do not count as failures; with no bound slot the
        // result is true.
        if (slot.m_nState == CLIENT_CONNECTED && !SendToSlot(slot, data, length))
            allSent = false;
    }
    return allSent;
}

bool CUDPServerConnection::Disconnect()
{
    CloseSocket(m_Socket);
    CMemManager::GetInstance()->DeleteObject(m_pBuffer);
    // Clearing the pointer makes GetPacket, Send and SendAll refuse until the next Init.
    m_pClientList = nullptr;
    m_nMaxClients = 0;
    m_nBufferSize = 0;
    return true;
}
