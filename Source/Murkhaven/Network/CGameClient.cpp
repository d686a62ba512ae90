/*
 * Passes messages between one server connection and the current handler. Pump reads stream pieces
 * into Receive, which has m_Buffer cut them into messages for Dispatch, and then reads datagrams.
 * A handler may release or remake the connection while it handles a message, so callers compare
 * m_nGeneration before and after. A failed TCP send only sets m_bBroken, and NotifyClosed reports
 * it later, outside the send.
 */
#include "CGameClient.h"

#include "CClient.h"
#include "ISubState.h"
#include "Messages.h"
#include "core/MemManager.h"

CGameClient::CGameClient()
    : m_pClient(nullptr),
      m_pHandler(nullptr),
      m_Buffer(kBufferSize),
      m_nPlayer(kNoPlayer),
      m_nLocalPlayer(kNoPlayer),
      m_bBroken(false),
      m_nGeneration(0)
{
}

CGameClient::~CGameClient() { Release(); }

void CGameClient::DeleteClient()
{
    if (m_pClient != nullptr)
        CMemManager::GetInstance()->DeleteObject(m_pClient);
    // Counted even when there was no client, so that both Init and Release make a running loop
    // stop.
    ++m_nGeneration;
}

void CGameClient::Init()
{
    DeleteClient();
    CMemManager::GetInstance()->AllocateObjectDirect(m_pClient, 1);
    m_pClient->Init();
    m_Buffer.Clear();
    m_bBroken = false;
}

bool CGameClient::Connect(const char* address, uint16_t port)
{
    if (m_pClient == nullptr || !m_pClient->Connect(address, port))
        return false;
    char join[kMessageHeaderSize];
    SendTCP(join, static_cast<uint16_t>(Messages::BuildJoin(join, sizeof join)));
    return true;
}

void CGameClient::EnterLobby()
{
    char enter[kMessageHeaderSize];
    SendTCP(enter, static_cast<uint16_t>(Messages::BuildEnterLobby(enter, sizeof enter)));
}

bool CGameClient::SendTCP(const char* message, uint16_t length)
{
    if (m_pClient == nullptr || m_bBroken)
        return false;
    // Later sends fail at once after this, since the stream already lacks a message.
    if (!m_pClient->SendTCP(message, length))
        m_bBroken = true;
    return !m_bBroken;
}

bool CGameClient::SendUDP(const char* message, uint16_t length)
{
    return m_pClient != nullptr && m_pClient->SendUDP(message, length);
}

void CGameClient::Dispatch(const char* message, int16_t length)
{
    // The closing notice comes only from a lost connection; the server's own
    // closing message is followed by the close.
    if (m_pHandler != nullptr && MessageType(message) != MSG_SERVER_CLOSING)
        m_pHandler->HandlePacket(message, length, &m_nPlayer);
}

void CGameClient::NotifyClosed()
{
    m_bBroken = false;
    m_Buffer.Clear();
    const unsigned generation = m_nGeneration;
    if (m_pHandler != nullptr)
        m_pHandler->HandleConnectionLost(&m_nPlayer);
    // The handler may have called Init and connected again during the notice; the changed
    // generation keeps that new connection from being closed.
    if (generation == m_nGeneration)
        Disconnect();
}

bool CGameClient::Receive(const char* data, int16_t length)
{
    const unsigned generation = m_nGeneration;
    const CReassemblyBuffer::eResult result = m_Buffer.Feed(data, length, [&](const char* message, int size) {
        Dispatch(message, static_cast<int16_t>(size));
        return generation == m_nGeneration && !m_bBroken;
    });
    // Checked first, because m_Buffer and m_bBroken may by now belong to a newer connection.
    if (generation != m_nGeneration)
        return false;
    if (result == CReassemblyBuffer::eResult::BadLength || m_bBroken) {
        NotifyClosed();
        return false;
    }
    return true;
}

void CGameClient::Pump()
{
    if (m_pClient == nullptr)
        return;
    if (m_bBroken) {
        NotifyClosed();
        return;
    }
    for (int i = 0; i < kMaxReads; ++i) {
        int16_t length = -1;
        const char* data = m_pClient->GetPacketTCP(length);
        // A length of 0 is taken as a closed stream, while no data with the length still at -1
        // means nothing is waiting.
        if (length == 0) {
            NotifyClosed();
            return;
        }
        if (data == nullptr)
            break;
        if (!Receive(data, length))
            return;
    }
    for (int i = 0; i < kMaxReads; ++i) {
        int16_t length = -1;
        const char* data = m_pClient->GetPacketUDP(length);
        if (data == nullptr)
            break;
        // A datagram must be exactly one message; a bad one is skipped but still uses up one of
        // the 30 reads.
        if (length < kMessageHeaderSize || MessageLength(data) != length)
            continue;
        const unsigned generation = m_nGeneration;
        Dispatch(data, length);
        if (generation != m_nGeneration)
            return;
        if (m_bBroken) {
            NotifyClosed();
            return;
        }
    }
}

void CGameClient::Disconnect()
{
    if (m_pClient != nullptr)
        m_pClient->Disconnect();
    DeleteClient();
}

void CGameClient::Release() { DeleteClient(); }
