/*
 * Runs the client's end of the TCP stream without waiting: GetPacket pushes queued bytes out
 * before it reads, and Send goes through the same queue. A caller that polls GetPacket therefore
 * needs no separate Flush.
 */
#include "CTCPClientConnection.h"

using namespace PYX::Net;

bool CTCPClientConnection::Init(int16_t size)
{
    // Bytes left from an earlier connection must not enter the new stream.
    m_SendQueue.Clear();
    return Open(CreateStreamSocket(), size, 0) && SetNoDelay(m_Socket);
}

char* CTCPClientConnection::GetPacket(int16_t& length)
{
    // A send error shows up below as a lost connection.
    m_SendQueue.Flush(m_Socket);
    const tIoResult result = ReceiveStream(m_Socket, m_pBuffer, m_nBufferSize);
    switch (result.status) {
    case eIoStatus::Done:
        length = static_cast<int16_t>(result.count);
        return m_pBuffer;
    case eIoStatus::WouldBlock:
        length = -1;
        return nullptr;
    case eIoStatus::Closed:
        length = 0;
        return m_pBuffer;
    default:
        length = 0;
        return nullptr;
    }
}

bool CTCPClientConnection::Send(const char* data, uint16_t length)
{
    if (length == 0)
        return true;
    return m_SendQueue.Send(m_Socket, data, length);
}

bool CTCPClientConnection::Flush() { return m_SendQueue.Flush(m_Socket); }
