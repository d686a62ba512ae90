/*
 * Carries messages between the connection slots and the current server state. Poll is the frame
 * step: it delivers leaving notices, lets the transport check for packets, updates the state and
 * then reads the streams and datagrams into Dispatch. A slot closed by DropSlot is queued in
 * m_PendingLeft, and DeliverLeftNotices tells the state afterwards, so the state does not hear of
 * it in the middle of a message. A state call may shut the game down, so the loops look at
 * m_pServer again.
 */
#include "CGameServer.h"

#include "CClientList.h"
#include "CReassemblyBuffer.h"
#include "CServer.h"
#include "CServerLobbyState.h"
#include "LevelHandOver.h"
#include "Messages.h"
#include "core/MemManager.h"

#include <algorithm>

namespace {

// The transport's sockets and slot table are process-wide singletons.
bool g_bTransportInUse = false;

// Notices only the server makes, and a list of files for everyone to load: a
// client may send none of them.
bool IsClientType(int16_t type)
{
    return type != MSG_PLAYER_LEFT && type != MSG_SERVER_CLOSING && type != MSG_LOBBY_ADD_CLASSES;
}

}  // namespace

CGameServer::CGameServer() : m_pServer(nullptr), m_pState(nullptr), m_nBytesSent(0), m_nMaxPlayers(0) {}

CGameServer::~CGameServer() { Shutdown(); }

bool CGameServer::Host(int16_t players, uint16_t port)
{
    if (m_pServer != nullptr || g_bTransportInUse || players < 1 || players > kMaxPlayers) {
        m_HostError = "CGameServer::Host(): a game is already hosted";
        return false;
    }
    // Kept in a local until it is bound, so a failure to set up or bind leaves m_pServer null and
    // the transport flag clear.
    CServer* server = CMemManager::GetInstance()->AddObject(new CServer, 1);
    if (!server->Init(players, kTransportBuffer) || !server->Bind(port, nullptr)) {
        server->Disconnect();
        CMemManager::GetInstance()->DeleteObject(server);
        m_HostError = "CGameServer::Host(): port " + std::to_string(port) + " is in use";
        return false;
    }
    m_pServer = server;
    g_bTransportInUse = true;
    m_nMaxPlayers = players;
    m_nBytesSent = 0;
    m_Flags.assign(static_cast<size_t>(players), tPlayerFlags());
    for (int i = 0; i < players; ++i)
        m_Buffers.push_back(CMemManager::GetInstance()->AddObject(new CReassemblyBuffer(kBufferSize), 1));
    CServerLobbyState* lobby = CServerLobbyState::GetInstance();
    SetHandler(lobby);
    lobby->Init(this);
    if (!lobby->HasClasses()) {
        // Copied before Shutdown, which deletes the lobby that supplied the text.
        m_HostError = lobby->GetClassError();
        Shutdown();
        return false;
    }
    lobby->SetupPlayers(players);
    m_HostError.clear();
    return true;
}

void CGameServer::Shutdown()
{
    // Only the object that hosts may do this: the destructor also runs Shutdown, and without the
    // check an idle CGameServer would delete the states of another's game.
    if (m_pServer != nullptr) {
        char closing[kMessageHeaderSize];
        m_pServer->SendAllTCP(closing, static_cast<uint16_t>(Messages::BuildServerClosing(closing, sizeof closing)));
        m_pServer->Disconnect();
        CMemManager::GetInstance()->DeleteObject(m_pServer);
        g_bTransportInUse = false;
        CServerLobbyState::DeleteInstance();
        LevelHandOver::DeleteServerStates();
    }
    FreeSlots();
    m_pState = nullptr;
    m_nMaxPlayers = 0;
}

void CGameServer::FreeSlots()
{
    for (CReassemblyBuffer*& buffer : m_Buffers)
        CMemManager::GetInstance()->DeleteObject(buffer);
    m_Buffers.clear();
    m_Flags.clear();
    m_PendingLeft.clear();
}

bool CGameServer::IsOccupied(int slot) const
{
    return m_pServer != nullptr && IsSlot(slot) && CClientList::GetInstance()->GetIndex(slot).m_nState != CLIENT_FREE;
}

const CReassemblyBuffer* CGameServer::GetReceiveBuffer(int slot) const
{
    return IsSlot(slot) && static_cast<size_t>(slot) < m_Buffers.size() ? m_Buffers[static_cast<size_t>(slot)] : nullptr;
}

tPlayerFlags* CGameServer::GetPlayerFlags(int slot)
{
    return IsSlot(slot) && static_cast<size_t>(slot) < m_Flags.size() ? &m_Flags[static_cast<size_t>(slot)] : nullptr;
}

void CGameServer::SetAcceptConnections(bool accept)
{
    if (m_pServer != nullptr)
        m_pServer->SetAcceptConnections(accept);
}

void CGameServer::Dispatch(const char* message, int16_t length, int slot)
{
    // Types that only the server may send are dropped here without a reply, whether they came by
    // TCP or UDP.
    if (m_pState != nullptr && IsClientType(MessageType(message)))
        m_pState->HandleMessage(message, length, static_cast<int8_t>(slot));
}

bool CGameServer::Receive(const char* data, int16_t length, int slot)
{
    if (!IsSlot(slot) || static_cast<size_t>(slot) >= m_Buffers.size())
        return true;
    CReassemblyBuffer& buffer = *m_Buffers[static_cast<size_t>(slot)];
    const auto isDropped = [&] { return std::find(m_PendingLeft.begin(), m_PendingLeft.end(), slot) != m_PendingLeft.end(); };
    const CReassemblyBuffer::eResult result = buffer.Feed(data, length, [&](const char* message, int size) {
        Dispatch(message, static_cast<int16_t>(size), slot);
        // Asks Feed to stop once the state has closed this slot, so the messages behind it are not
        // handled.
        return m_pServer != nullptr && !isDropped();
    });
    if (result != CReassemblyBuffer::eResult::BadLength)
        return true;
    // After an impossible length the start of the next message cannot be found, so the connection
    // is closed. Feed has returned, so the notice can go out now.
    DropSlot(slot);
    DeliverLeftNotices();
    return false;
}

void CGameServer::NotifyLeft(int slot)
{
    // Taken off the queue first, so a slot that was dropped and also read as closed is reported
    // once, and the loop in DeliverLeftNotices ends.
    m_PendingLeft.erase(std::remove(m_PendingLeft.begin(), m_PendingLeft.end(), slot), m_PendingLeft.end());
    // Cleared before the state is told, so a Broadcast from HandlePlayerLeft already skips this
    // slot.
    m_Flags[static_cast<size_t>(slot)] = tPlayerFlags();
    m_Buffers[static_cast<size_t>(slot)]->Clear();
    if (m_pState != nullptr)
        m_pState->HandlePlayerLeft(static_cast<int8_t>(slot));
}

void CGameServer::DropSlot(int slot)
{
    if (m_pServer == nullptr || !IsSlot(slot))
        return;
    m_pServer->RemoveClient(slot);
    if (std::find(m_PendingLeft.begin(), m_PendingLeft.end(), slot) == m_PendingLeft.end())
        m_PendingLeft.push_back(slot);
}

void CGameServer::DeliverLeftNotices()
{
    // The queue is read afresh each round because telling the state may drop further slots: if its
    // message about slot 1 fails to reach slot 2, slot 2 is reported next.
    while (!m_PendingLeft.empty() && m_pServer != nullptr) {
        NotifyLeft(m_PendingLeft.front());
    }
}

void CGameServer::Poll()
{
    if (m_pServer == nullptr)
        return;
    // Reports slots dropped since the last Poll before a new connection can take one of them,
    // whose flags and buffer NotifyLeft would otherwise clear.
    DeliverLeftNotices();
    m_pServer->CheckForPackets();
    if (m_pState != nullptr)
        m_pState->Update();
    DeliverLeftNotices();
    for (int i = 0; i < kMaxReads && m_pServer != nullptr; ++i) {
        int16_t length = -1;
        uint8_t slot = 0xFF;
        const char* data = m_pServer->GetTCPPacket(length, slot);
        // A length of 0 is taken as a closed connection. The packets still waiting are left for
        // the next Poll.
        if (length == 0 && IsSlot(slot)) {
            NotifyLeft(slot);
            return;
        }
        if (data == nullptr)
            break;
        if (!Receive(data, length, slot))
            return;
        DeliverLeftNotices();
    }
    for (int i = 0; i < kMaxReads && m_pServer != nullptr; ++i) {
        int16_t length = -1;
        uint8_t slot = 0xFF;
        const char* data = m_pServer->GetUDPPacket(length, slot);
        if (data == nullptr)
            break;
        if (length < kMessageHeaderSize || MessageLength(data) != length || !IsSlot(slot))
            continue;
        Dispatch(data, length, slot);
        DeliverLeftNotices();
    }
}

void CGameServer::SendToSlot(const char* message, int16_t length, int slot)
{
    // A failed send to a slot with nobody on it must not produce a leaving notice.
    if (!m_pServer->SendTCP(message, static_cast<uint16_t>(length), slot) && IsOccupied(slot))
        DropSlot(slot);
}

void CGameServer::SendTo(const char* message, int16_t length, int slot)
{
    if (m_pServer == nullptr || length <= 0 || !IsSlot(slot))
        return;
    m_nBytesSent += length;
    SendToSlot(message, length, slot);
}

void CGameServer::SendAll(const char* message, int16_t length)
{
    if (m_pServer == nullptr || length <= 0)
        return;
    // Counted once for the message, whereas SendToReady counts it per slot: 100 bytes to three
    // ready players add 100 here and 300 there.
    m_nBytesSent += length;
    for (int slot = 0; slot < m_nMaxPlayers; ++slot) {
        if (IsOccupied(slot))
            SendToSlot(message, length, slot);
    }
}

void CGameServer::Broadcast(const char* message, int16_t length)
{
    SendToReady(message, length, false);
}

void CGameServer::BroadcastUDP(const char* message, int16_t length)
{
    SendToReady(message, length, true);
}

void CGameServer::SendToReady(const char* message, int16_t length, bool udp)
{
    if (m_pServer == nullptr || length <= 0)
        return;
    for (int slot = 0; slot < m_nMaxPlayers; ++slot) {
        const tPlayerFlags& flags = m_Flags[static_cast<size_t>(slot)];
        if (flags.m_nEntered == 0 || flags.m_nReady == 0)
            continue;
        m_nBytesSent += length;
        // A failed datagram is ignored, while a failed TCP send closes the slot.
        if (udp)
            m_pServer->SendUDP(message, static_cast<uint16_t>(length), slot);
        else
            SendToSlot(message, length, slot);
    }
}
