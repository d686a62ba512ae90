/*
 * Passes the game program's calls on to the TCP and UDP singletons and holds no connection data
 * itself. Both pointers are set in the constructor and cleared together in Disconnect, so testing
 * one covers both. Init comes before Bind, because it creates the sockets that Bind uses.
 */
#include "CServer.h"

CServer::CServer() : m_pTCP(CTCPServerConnection::GetInstance()), m_pUDP(CUDPServerConnection::GetInstance()) {}

bool CServer::Init(int16_t maxClients, int16_t bufferSize)
{
    if (m_pTCP == nullptr)
        return false;
    // The results go into variables first, as && between the calls would skip UDP after a TCP
    // failure.
    const bool tcp = m_pTCP->Init(maxClients, bufferSize);
    const bool udp = m_pUDP->Init(maxClients, bufferSize);
    return tcp && udp;
}

bool CServer::Bind(uint16_t port, const char* address)
{
    if (m_pTCP == nullptr)
        return false;
    const bool udp = m_pUDP->Bind(port, address);
    const bool tcp = m_pTCP->Bind(port, address);
    return udp && tcp;
}

void CServer::SetAcceptConnections(bool accept)
{
    if (m_pTCP != nullptr)
        m_pTCP->SetAcceptConnections(accept);
}

void CServer::CheckForPackets()
{
    if (m_pTCP != nullptr)
        m_pTCP->CheckForPackets();
}

char* CServer::GetTCPPacket(int16_t& length, uint8_t& index)
{
    if (m_pTCP == nullptr) {
        // The length is left untouched here, so the caller has to look at the index before it
        // reads a length of 0 as a lost client.
        index = CTCPServerConnection::NO_CLIENT;
        return nullptr;
    }
    return m_pTCP->GetPacket(length, index);
}

bool CServer::SendTCP(const char* data, uint16_t length, int index)
{
    return m_pTCP != nullptr && m_pTCP->Send(data, length, index);
}

bool CServer::SendAllTCP(const char* data, uint16_t length) { return m_pTCP != nullptr && m_pTCP->SendAll(data, length); }

char* CServer::GetUDPPacket(int16_t& length, uint8_t& index)
{
    if (m_pUDP == nullptr) {
        index = CTCPServerConnection::NO_CLIENT;
        length = -1;
        return nullptr;
    }
    return m_pUDP->GetPacket(length, index);
}

bool CServer::SendUDP(const char* data, uint16_t length, int index)
{
    return m_pUDP != nullptr && m_pUDP->Send(data, length, index);
}

bool CServer::SendAllUDP(const char* data, uint16_t length) { return m_pUDP != nullptr && m_pUDP->SendAll(data, length); }

void CServer::RemoveClient(int index)
{
    // The TCP side alone is enough: it frees the shared slot, and UDP sends only to connected
    // slots.
    if (m_pTCP != nullptr)
        m_pTCP->RemoveClient(index);
}

bool CServer::Disconnect()
{
    if (m_pTCP == nullptr)
        return true;
    // The TCP side walks the client list to close its sockets, so the list must outlive both
    // Disconnect calls. DeleteInstance disconnects again, which by then finds no slots to visit.
    const bool udp = m_pUDP->Disconnect();
    const bool tcp = m_pTCP->Disconnect();
    CUDPServerConnection::DeleteInstance();
    CTCPServerConnection::DeleteInstance();
    CClientList* clients = CClientList::GetInstance();
    clients->Kill();
    CClientList::DeleteInstance();
    // The singletons are gone, so these pointers must not survive them; the null checks in the
    // other methods then turn calls into refusals.
    m_pTCP = nullptr;
    m_pUDP = nullptr;
    return udp && tcp;
}
