#include "CBot.h"

#include "Messages.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

CBot::CBot(const std::string& name, bool getReady)
    : m_Name(name),
      m_bGetReady(getReady),
      m_nSlot(kNoPlayer),
      m_bLost(false),
      m_bReadyConfirmed(false),
      m_bStageChange(false),
      m_fLastReady(-1.0f),
      m_nBytes(0),
      m_nMessages(0),
      m_Buffer()
{
}

void CBot::Report(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool CBot::Connect(const char* address, uint16_t port)
{
    m_Client.Init();
    m_Client.SetHandler(this);
    if (!m_Client.Connect(address, port))
        return false;
    m_Client.EnterLobby();
    return true;
}

void CBot::Step(float now)
{
    if (m_bLost || !IsWelcomed() || !m_bGetReady || m_bReadyConfirmed)
        return;
    if (m_fLastReady < 0.0f || now - m_fLastReady >= kReadyResend)
        SendReady(now);
}

void CBot::SendReady(float now)
{
    m_fLastReady = now;
    const int16_t rename = Messages::BuildRename(m_Buffer, sizeof m_Buffer, m_nSlot, m_Name);
    if (rename > 0)
        m_Client.SendUDP(m_Buffer, static_cast<uint16_t>(rename));
    const int16_t ready = Messages::BuildLobbyReady(m_Buffer, sizeof m_Buffer, m_nSlot, m_Name);
    if (ready > 0)
        m_Client.SendUDP(m_Buffer, static_cast<uint16_t>(ready));
}

void CBot::HandlePacket(const char* message, int16_t length, uint8_t* player)
{
    m_nBytes += static_cast<uint64_t>(length);
    ++m_nMessages;
    switch (MessageType(message)) {
    case MSG_LOBBY_WELCOME:
        Welcome(message, length, player);
        break;
    case MSG_LOBBY_PLAYER_READY:
        PlayerReady(message, length);
        break;
    case MSG_PLAYER_LEFT:
        PlayerLeft(message, length, false);
        break;
    case MSG_LOBBY_PLAYER_LEFT:
        PlayerLeft(message, length, true);
        break;
    case MSG_ALL_READY:
        Report("all-ready");
        break;
    case MSG_LEVEL_SEED:
        Report("level-seed");
        break;
    case MSG_STAGE_CHANGE:
        m_bStageChange = true;
        Report("stage-change");
        break;
    default:
        break;
    }
}

void CBot::Welcome(const char* message, int16_t length, uint8_t* player)
{
    uint8_t slot = kNoPlayer;
    int16_t count = 0;
    std::vector<std::string> classes;
    if (!Messages::ReadWelcome(message, length, slot, count, classes))
        return;
    m_nSlot = slot;
    *player = slot;
    Report("welcome %d", static_cast<int>(slot));
}

void CBot::PlayerReady(const char* message, int16_t length)
{
    uint8_t slot = kNoPlayer;
    std::string entry;
    if (!Messages::ReadLobbyPlayerReady(message, length, slot, entry))
        return;
    if (slot == m_nSlot && !m_bReadyConfirmed) {
        m_bReadyConfirmed = true;
        Report("ready %d", static_cast<int>(slot));
    }
}

void CBot::PlayerLeft(const char* message, int16_t length, bool lobby)
{
    uint8_t slot = kNoPlayer;
    const bool read = lobby ? Messages::ReadLobbyPlayerLeft(message, length, slot)
                            : Messages::ReadPlayerLeft(message, length, slot);
    if (read)
        Report("left %d", static_cast<int>(slot));
}

void CBot::HandleConnectionLost(uint8_t*)
{
    if (m_bLost)
        return;
    m_bLost = true;
    Report(IsWelcomed() ? "lost" : "refused");
}
