/*
 * Drives one player from two sides: the client registered in Connect calls back into HandlePacket,
 * which changes state, and Step, called once a tick, reads that state and sends. Step stays silent
 * until Welcome stores a slot, because the messages it sends carry that slot. Stage changes then
 * move m_ePhase, and m_bRunning switches Step from repeating the ready request to Play. The
 * messages built here share m_Buffer, so each must be handed to the client before the next is
 * built.
 */
#include "CBot.h"

#include "LevelMessages.h"
#include "Messages.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

CBot::CBot(const std::string& name, bool getReady, bool play)
    : m_Name(name),
      m_bGetReady(getReady),
      m_bPlay(play),
      m_ePhase(PHASE_LOBBY),
      m_bRunning(false),
      m_Shop(kNoPlayer),
      m_nStageChanges(0),
      m_nSnapshots(0),
      m_nLevelSnapshots(0),
      m_nBackwards(0),
      m_nLastSequence(0),
      m_fLastSnapshotReport(0.0f),
      m_nTicks(0),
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
    // When stdout is a pipe it is normally block-buffered, so without the flush a reader would get
    // the events late.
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
    if (m_bLost || !IsWelcomed())
        return;
    if (m_bRunning) {
        Play(now);
        return;
    }
    if (!m_bGetReady || m_bReadyConfirmed || m_ePhase != PHASE_LOBBY)
        return;
    // The negative start value means nothing was sent yet, so the first request goes out at once.
    // After a send at 0.10 s the next is due on the first tick at or past 0.43 s.
    if (m_fLastReady < 0.0f || now - m_fLastReady >= kReadyResend)
        SendReady(now);
}

// Walks a slow circle and cycles through the four skills, one message each a tick.
void CBot::Play(float now)
{
    ++m_nTicks;
    std::vector<tVelocityRecord> records(1);
    records[0].m_nSlot = m_nSlot;
    // The vector keeps a length of 2 and turns half a radian a second, a full turn in about 12.6
    // s.
    records[0].m_fX = 2.0f * std::cos(now * 0.5f);
    records[0].m_fZ = 2.0f * std::sin(now * 0.5f);
    const int16_t velocity = Messages::BuildPlayerVelocity(m_Buffer, sizeof m_Buffer, records);
    if (velocity > 0)
        m_Client.SendUDP(m_Buffer, static_cast<uint16_t>(velocity));
    // The counter was raised already, so the skills run 1, 2, 3, 0; it is not reset between
    // levels.
    const int16_t action =
        Messages::BuildPlayerAction(m_Buffer, sizeof m_Buffer, m_nSlot, static_cast<uint16_t>(m_nTicks % 4));
    if (action > 0)
        m_Client.SendTCP(m_Buffer, static_cast<uint16_t>(action));
    if (now - m_fLastSnapshotReport >= kSnapshotReport) {
        m_fLastSnapshotReport = now;
        Report("snapshots %llu last %u backwards %llu", static_cast<unsigned long long>(m_nSnapshots),
               m_nLastSequence, static_cast<unsigned long long>(m_nBackwards));
    }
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
    // Counted before the type is looked at, so ignored messages are in the totals too.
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
        StageChange();
        break;
    case MSG_ALL_LEVEL_LOADED:
        if (m_ePhase == PHASE_LEVEL) {
            m_bRunning = true;
            Report("level-running");
        }
        break;
    case MSG_PLAYER_SNAPSHOT:
        Snapshot(message, length);
        break;
    default:
        // Only types without a case above get to the shop, and only between levels.
        if (m_ePhase == PHASE_SHOP && m_Shop.HandlePacket(m_Client, message, length) && m_Shop.IsDone())
            Report("shop-done");
        break;
    }
}

// From the lobby or the shop a stage change starts a level; from a level, the shop.
void CBot::StageChange()
{
    m_bStageChange = true;
    ++m_nStageChanges;
    Report("stage-change %d", m_nStageChanges);
    m_bRunning = false;
    // With the count back at zero, Snapshot doesn't compare the next level's first sequence with
    // the old level's last.
    m_nLevelSnapshots = 0;
    if (m_ePhase == PHASE_LEVEL) {
        m_ePhase = PHASE_SHOP;
        return;
    }
    m_ePhase = PHASE_LEVEL;
    if (!m_bPlay)
        return;
    const int16_t loaded = Messages::BuildLevelLoaded(m_Buffer, sizeof m_Buffer, m_nSlot);
    if (loaded > 0 && m_Client.SendTCP(m_Buffer, static_cast<uint16_t>(loaded)))
        Report("level-loaded");
}

void CBot::Snapshot(const char* message, int16_t length)
{
    uint32_t sequence = 0;
    std::vector<tPlayerSnapshotRecord> records;
    // What remains after the header and the 4 bytes of the sequence is whole records; the division
    // drops a remainder.
    const int present = (length - kMessageHeaderSize - 4) / Messages::kPlayerSnapshotRecordSize;
    if (!Messages::ReadPlayerSnapshot(message, length, present, sequence, records))
        return;
    // Each level numbers its snapshots from the start.
    if (m_nLevelSnapshots > 0 && sequence <= m_nLastSequence)
        ++m_nBackwards;
    ++m_nLevelSnapshots;
    // The latest sequence is kept even when it went back: 5, 8, 6, 7 counts only the 6, while a
    // repeated number counts as well.
    m_nLastSequence = sequence;
    ++m_nSnapshots;
}

void CBot::Welcome(const char* message, int16_t length, uint8_t* player)
{
    uint8_t slot = kNoPlayer;
    int16_t count = 0;
    std::vector<std::string> classes;
    if (!Messages::ReadWelcome(message, length, slot, count, classes))
        return;
    // From here on IsWelcomed holds; the shop was built without a slot and needs it to recognise
    // its own stage messages.
    m_nSlot = slot;
    m_Shop.SetSlot(slot);
    *player = slot;
    Report("welcome %d", static_cast<int>(slot));
}

void CBot::PlayerReady(const char* message, int16_t length)
{
    uint8_t slot = kNoPlayer;
    std::string entry;
    if (!Messages::ReadLobbyPlayerReady(message, length, slot, entry))
        return;
    // Other players' confirmations come through here too, and resent requests may be confirmed
    // more than once; only the first for this slot counts.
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
    // A second call must not print another final line.
    if (m_bLost)
        return;
    m_bLost = true;
    Report(IsWelcomed() ? "lost" : "refused");
}
