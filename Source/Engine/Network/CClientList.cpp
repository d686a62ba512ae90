/*
 * Keeps one array of slots and moves a slot from free to TCP-accepted to connected, which decides
 * who may find or use it. The TCP side fills slots through AddClient; the UDP side binds them with
 * SetOutgoingUDP and finds them again with CheckClient. Both work on the same instance, so a slot
 * freed by one is at once free for the other. Init must run before AddClient can succeed, since
 * the table starts with no slots.
 */
#include "CClientList.h"

#include "core/CException.h"
#include "core/MemManager.h"

using namespace PYX::Net;

CClientList* CClientList::m_pInstance = nullptr;

CClientList* CClientList::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CClientList;
    return m_pInstance;
}

void CClientList::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

CClientList::~CClientList() { Kill(); }

void CClientList::Init(int16_t count)
{
    // A repeated Init drops the earlier table, so references to its slots must not be kept across
    // this call. A count below 1 leaves the list empty.
    Kill();
    if (count < 1)
        return;
    CMemManager::GetInstance()->AllocateObjectDirect(m_pClients, count);
    m_nCount = count;
    for (int i = 0; i < count; ++i)
        m_pClients[i].m_nIndex = static_cast<uint8_t>(i);
}

void CClientList::Kill()
{
    CMemManager::GetInstance()->DeleteObject(m_pClients);
    m_nCount = 0;
}

bool CClientList::AddClient(tSocket socket, const tAddress& address)
{
    for (int i = 0; i < m_nCount; ++i) {
        tClient& slot = m_pClients[i];
        if (slot.m_nState != CLIENT_FREE)
            continue;
        slot.m_TCPAddress = address;
        // The UDP address is unknown yet, so the TCP one fills in; CheckClient skips the slot
        // until it is connected.
        slot.m_UDPAddress = address;
        slot.m_nUDPLocalIP = 0;
        slot.m_Socket = socket;
        slot.m_nState = CLIENT_TCP_ACCEPTED;
        return true;
    }
    return false;
}

void CClientList::RemoveClient(int index)
{
    if (IsValid(index))
        m_pClients[index].m_nState = CLIENT_FREE;
}

void CClientList::SetConnected(int index)
{
    if (IsValid(index))
        m_pClients[index].m_nState = CLIENT_CONNECTED;
}

void CClientList::SetOutgoingUDP(const tAddress* address, int index)
{
    if (address == nullptr || !IsValid(index))
        return;
    tClient& slot = m_pClients[index];
    // Only the IP is compared, because the UDP port need not match the TCP port. A slot already
    // connected is not bound again, so a later datagram from another port cannot take it over.
    if (slot.m_nState != CLIENT_TCP_ACCEPTED || slot.m_TCPAddress.ip != address->ip)
        return;
    slot.m_UDPAddress = *address;
    slot.m_nState = CLIENT_CONNECTED;
}

tClient& CClientList::GetIndex(int index)
{
    if (!IsValid(index))
        throw PYX::CException("CClientList::GetIndex(): no such client slot", "CClientList", __LINE__);
    return m_pClients[index];
}

tClient* CClientList::CheckClient(const tAddress* address)
{
    if (address == nullptr)
        return nullptr;
    for (int i = 0; i < m_nCount; ++i) {
        tClient& slot = m_pClients[i];
        if (slot.m_nState == CLIENT_CONNECTED && slot.m_UDPAddress == *address)
            return &slot;
    }
    return nullptr;
}
