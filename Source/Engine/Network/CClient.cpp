/*
 * Passes each call on to a TCP and a UDP connection that it holds as members.
 */
#include "CClient.h"

namespace {

constexpr int16_t RECEIVE_BUFFER_SIZE = 1024;

}  // namespace

CClient::~CClient() { Disconnect(); }

void CClient::Init()
{
    m_TCP.Init(RECEIVE_BUFFER_SIZE);
    m_UDP.Init(RECEIVE_BUFFER_SIZE);
}

bool CClient::Connect(const char* address, uint16_t port)
{
    // This result is not part of the return value, which speaks for TCP alone.
    m_UDP.SetDestination(port, address);
    return m_TCP.Connect(address, port);
}

bool CClient::Bind(uint16_t port, CLIENT_TYPE type, const char* address)
{
    switch (type) {
    case TCP:
        return m_TCP.Bind(port, address);
    case UDP:
        return m_UDP.Bind(port, address);
    }
    return false;
}

bool CClient::Disconnect()
{
    // Flushed first, because a closed socket can send nothing more.
    m_TCP.Flush();
    m_TCP.Disconnect();
    m_UDP.Disconnect();
    return true;
}
