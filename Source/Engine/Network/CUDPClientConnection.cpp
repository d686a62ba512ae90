/*
 * Exchanges datagrams with one chosen server address and filters out the rest. Init opens the
 * socket and forgets the old destination, so SetDestination has to follow before Send or GetPacket
 * can succeed.
 */
#include "CUDPClientConnection.h"

using namespace PYX::Net;

namespace {

// Enough to drain a burst of strays in one call without spinning on a flood.
constexpr int MAX_DATAGRAMS_PER_CALL = 256;

}  // namespace

bool CUDPClientConnection::Init(int16_t size)
{
    m_bHasDestination = false;
    m_Destination = tAddress();
    return Open(CreateDatagramSocket(), size, 1) && SetNonBlocking(m_Socket);
}

bool CUDPClientConnection::SetDestination(uint16_t port, const char* address)
{
    m_Destination = tAddress();
    m_bHasDestination = MakeAddress(address, port, m_Destination);
    SetNonBlocking(m_Socket);
    return m_bHasDestination;
}

char* CUDPClientConnection::GetPacket(int16_t& length)
{
    length = -1;
    // Skipped datagrams count too: after 256 of them the call gives up with -1, and the next call
    // goes on from there.
    for (int i = 0; i < MAX_DATAGRAMS_PER_CALL; ++i) {
        tAddress from;
        const tIoResult result = ReceiveDatagram(m_Socket, m_pBuffer, m_nBufferSize, from);
        if (result.status == eIoStatus::Truncated)
            continue;
        if (result.status != eIoStatus::Done)
            return nullptr;
        // Both IP and port must match, so another program on the server's host is ignored as well.
        if (m_bHasDestination && from == m_Destination) {
            length = static_cast<int16_t>(result.count);
            return m_pBuffer;
        }
    }
    return nullptr;
}

bool CUDPClientConnection::Send(const char* data, uint16_t length)
{
    return m_bHasDestination && SendDatagram(m_Socket, data, length, m_Destination);
}
