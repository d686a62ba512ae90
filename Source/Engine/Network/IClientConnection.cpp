/*
 * Owns one socket and its receive buffer for derived connections: Open replaces both, Bind and
 * Connect then work on the socket, and Disconnect closes the socket but leaves the buffer alone.
 */
#include "IClientConnection.h"

#include "core/MemManager.h"

using namespace PYX::Net;

IClientConnection::IClientConnection()
    : m_Socket(INVALID_SOCKET_HANDLE), m_nBufferSize(0), m_nType(0xFF), m_pBuffer(nullptr)
{
}

IClientConnection::~IClientConnection()
{
    FreeBuffer();
    CloseSocket(m_Socket);
}

bool IClientConnection::Open(tSocket socket, int16_t size, uint8_t type)
{
    m_nType = type;
    CloseSocket(m_Socket);
    FreeBuffer();
    // Open takes over the passed socket even when it fails: with size 0 it is closed here, and the
    // earlier socket and buffer are already gone.
    if (socket == INVALID_SOCKET_HANDLE || size < 1) {
        CloseSocket(socket);
        return false;
    }
    m_Socket = socket;
    m_nBufferSize = size;
    CMemManager::GetInstance()->AllocateObjectDirect(m_pBuffer, size);
    m_PeerAddress = tAddress();
    return true;
}

void IClientConnection::FreeBuffer()
{
    CMemManager::GetInstance()->DeleteObject(m_pBuffer);
    m_nBufferSize = 0;
}

bool IClientConnection::Bind(uint16_t port, const char* address) { return BindSocket(m_Socket, address, port); }

bool IClientConnection::Connect(const char* address, uint16_t port)
{
    m_PeerAddress = tAddress();
    if (m_Socket == INVALID_SOCKET_HANDLE || !MakeAddress(address, port, m_PeerAddress))
        return false;
    return ConnectSocket(m_Socket, m_PeerAddress, CONNECT_TIMEOUT_MS) == eConnectResult::Connected;
}

bool IClientConnection::Disconnect()
{
    CloseSocket(m_Socket);
    return true;
}
