/*
 * Runs the lobby as a small state machine: players join and choose, then a short countdown runs,
 * then the level is built and the server handed over. Client messages change the per-slot records
 * and the result is sent on to the clients, while the frame clock polls those same records to see
 * when everyone is ready. Init empties the records, so SetupPlayers has to follow it before any
 * slot is accepted. Outgoing messages share one buffer, so each must be sent before the next is
 * built.
 */
#include "CServerLobbyState.h"

#include "CCharacterServer.h"
#include "CGameServer.h"
#include "CPlayState.h"
#include "CTimer.h"
#include "LevelHandOver.h"
#include "ServerStage.h"
#include "StartingGear.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

CServerLobbyState* CServerLobbyState::m_pInstance = nullptr;

namespace {

constexpr size_t kMaxCountChars = 3;

// std::getline removes only the newline, so a file with Windows line endings could leave a CR at
// the end of each class name.
std::string StripCarriageReturns(std::string line)
{
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    return line;
}

}  // namespace

CServerLobbyState* CServerLobbyState::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CServerLobbyState;
    return m_pInstance;
}

// Clearing the pointer lets a later GetInstance build a fresh lobby instead of returning the
// deleted one.
void CServerLobbyState::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

CServerLobbyState::CServerLobbyState()
    : m_pServer(nullptr), m_fStartTimer(0.0f), m_Buffer(), m_nSeed(0), m_bAllReady(false), m_bLevelStarted(false)
{
}

bool CServerLobbyState::ReadClassFile(const char* path, std::vector<std::string>& classes, std::string& error)
{
    classes.clear();
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line)) {
        error = std::string("CServerLobbyState::Init(): cannot read ") + path;
        return false;
    }
    // Only the first three characters count: "12" gives 12 and "1234" gives 123. Text that is not
    // a number gives 0, so the loop reads nothing and the file is reported as naming no class.
    const long count = std::strtol(StripCarriageReturns(line).substr(0, kMaxCountChars).c_str(), nullptr, 10);
    while (static_cast<long>(classes.size()) < count && std::getline(file, line)) {
        line = StripCarriageReturns(line);
        // The cut comes before the path check, so the name that is checked is exactly the name
        // that is stored.
        if (line.size() > static_cast<size_t>(Messages::kMaxEntryChars))
            line.resize(static_cast<size_t>(Messages::kMaxEntryChars));
        if (!Messages::IsSafeFileName(line)) {
            error = std::string("CServerLobbyState::Init(): ") + path + " names a path as a class: " + line;
            // Names accepted from earlier lines are dropped too, so a failed read never leaves a
            // partial list.
            classes.clear();
            return false;
        }
        classes.push_back(line);
    }
    if (classes.empty()) {
        error = std::string("CServerLobbyState::Init(): ") + path + " names no class";
        return false;
    }
    return true;
}

void CServerLobbyState::Init(CGameServer* server)
{
    ServerStage = SERVER_STAGE_LOBBY;
    m_bAllReady = false;
    m_bLevelStarted = false;
    m_fStartTimer = 0.0f;
    m_nSeed = 0;
    m_pServer = server;
    m_Players.clear();
    m_ClassError.clear();
    // The result is not tested here: a failure leaves m_Classes empty and the reason in
    // m_ClassError, where HasClasses and GetClassError show it.
    ReadClassFile(kClassFile, m_Classes, m_ClassError);
}

void CServerLobbyState::Shutdown()
{
    m_Players.clear();
    m_Classes.clear();
}

// A negative count is treated as zero. Each record is given its own position as index, which later
// serves as the slot number in the stage entries and for the character.
void CServerLobbyState::SetupPlayers(int16_t count)
{
    m_Players.assign(static_cast<size_t>(count > 0 ? count : 0), tLobbyPlayer());
    for (size_t i = 0; i < m_Players.size(); ++i)
        m_Players[i].MakeFresh(static_cast<uint8_t>(i));
}

// Null for a slot outside the records. The pointer goes into the vector, so it must not be kept
// across Init, SetupPlayers or Shutdown.
tLobbyPlayer* CServerLobbyState::Record(int slot)
{
    return slot >= 0 && static_cast<size_t>(slot) < m_Players.size() ? &m_Players[static_cast<size_t>(slot)] : nullptr;
}

// A length of zero or less sends nothing, so a builder's result can be passed straight in.
void CServerLobbyState::SendAll(int16_t length)
{
    if (length > 0)
        m_pServer->SendAll(m_Buffer, length);
}

void CServerLobbyState::HandleMessage(const char* message, int16_t length, int8_t slot)
{
    // The handlers below dereference Record(slot) without a test and rely on this check.
    if (m_pServer == nullptr || Record(slot) == nullptr)
        return;
    tPlayerFlags* flags = m_pServer->GetPlayerFlags(slot);
    switch (MessageType(message)) {
    case MSG_JOIN:
        Join(slot);
        break;
    case MSG_CHAT:
        Chat(message, length, slot);
        break;
    case MSG_ENTER_LOBBY:
        flags->m_nEntered = 1;
        break;
    case MSG_LOBBY_READY:
        Ready(message, length, slot);
        break;
    case MSG_LOBBY_CYCLE_CLASS:
        CycleClass(message, length, slot);
        break;
    case MSG_LOBBY_ACTIVATE:
        // This sets the server's flag alone. The countdown reads m_nReady of the lobby record,
        // which only Ready sets.
        flags->m_nReady = 1;
        break;
    case MSG_LOBBY_RENAME:
        Rename(message, length, slot);
        break;
    default:
        break;
    }
}

void CServerLobbyState::Join(int slot)
{
    // Once the level is announced the players are fixed: a late connection would
    // hold a record without a class or a character.
    if (m_bAllReady) {
        m_pServer->CloseConnection(slot);
        return;
    }
    tLobbyPlayer& record = *Record(slot);
    record.MakeFresh(static_cast<uint8_t>(slot));
    record.m_nActive = 1;
    record.m_nReady = 0;
    const int16_t welcome = Messages::BuildWelcome(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(slot), m_Classes);
    if (welcome > 0)
        m_pServer->SendTo(m_Buffer, welcome, slot);
    // The welcome went to the newcomer alone; the whole player list goes to everyone, so the
    // others learn of the newcomer too.
    SendAll(Messages::BuildLobbyPlayers(m_Buffer, sizeof m_Buffer, m_Players.data(), static_cast<int>(m_Players.size())));
}

void CServerLobbyState::HandlePlayerLeft(int8_t slot)
{
    tLobbyPlayer* record = Record(slot);
    if (m_pServer == nullptr || record == nullptr)
        return;
    // The record is reset in place, not erased, because the other players are found by their
    // position in the vector.
    record->MakeFresh(static_cast<uint8_t>(slot));
    SendAll(Messages::BuildLobbyPlayerLeft(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(slot)));
}

void CServerLobbyState::Chat(const char* message, int16_t length, int slot)
{
    std::string text;
    if (Messages::ReadChat(message, length, text))
        SendAll(Messages::BuildChatLine(m_Buffer, sizeof m_Buffer, Messages::FormatChatLine(slot, text)));
}

void CServerLobbyState::Ready(const char* message, int16_t length, int slot)
{
    std::string name;
    if (!Messages::ReadLobbyReady(message, length, name))
        return;
    // The server's flag is set even for a repeated message, but the record is fixed by the first
    // one: a second ready changes neither name nor class entry.
    m_pServer->GetPlayerFlags(slot)->m_nReady = 1;
    tLobbyPlayer& record = *Record(slot);
    if (record.m_nReady != 0 || record.m_nActive == 0)
        return;
    // The "%s" format keeps percent signs in a player's name from being read as format codes, and
    // snprintf cuts the name to the field.
    std::snprintf(record.m_Name, sizeof record.m_Name, "%s", name.c_str());
    record.m_nReady = 1;
    std::snprintf(record.m_ClassEntry, sizeof record.m_ClassEntry, "%s",
                  m_Classes[static_cast<size_t>(record.m_nClass)].c_str());
    SendAll(Messages::BuildLobbyPlayerReady(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(slot), record.m_ClassEntry));
}

void CServerLobbyState::CycleClass(const char* message, int16_t length, int slot)
{
    int8_t step = 0;
    tLobbyPlayer& record = *Record(slot);
    if (!Messages::ReadCycleClass(message, length, step) || record.m_nActive == 0)
        return;
    const int count = static_cast<int>(m_Classes.size());
    // Stepping past either end lands on the opposite end, however large the step. With 4 classes,
    // 3 plus 1 gives 0 and 0 minus 1 gives 3, while 1 plus 5 also gives 0, not 2.
    int next = record.m_nClass + step;
    if (next >= count)
        next = 0;
    else if (next < 0)
        next = count - 1;
    record.m_nClass = static_cast<int8_t>(next);
    SendAll(Messages::BuildLobbyClass(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(slot), static_cast<uint8_t>(next)));
}

void CServerLobbyState::Rename(const char* message, int16_t length, int slot)
{
    std::string name;
    tLobbyPlayer& record = *Record(slot);
    if (!Messages::ReadRename(message, length, name) || record.m_nActive == 0)
        return;
    std::snprintf(record.m_Name, sizeof record.m_Name, "%s", name.c_str());
    SendAll(Messages::BuildLobbyName(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(slot), record.m_Name));
}

void CServerLobbyState::Update() { Advance(CTimer::GetInstance()->GetTimeSinceLast()); }

void CServerLobbyState::Advance(float seconds)
{
    if (m_pServer == nullptr || m_bLevelStarted)
        return;
    m_fStartTimer += seconds;
    int active = 0;
    bool allReady = true;
    for (const tLobbyPlayer& record : m_Players) {
        if (record.m_nActive == 0)
            continue;
        ++active;
        allReady = allReady && record.m_nReady != 0;
    }
    if (!m_bAllReady) {
        // Without the active count an empty lobby would pass as ready, since allReady starts out
        // true.
        if (!allReady || active == 0)
            return;
        m_bAllReady = true;
        // The timer has been running since Init, so without this reset the time spent waiting
        // would count towards the delay.
        m_fStartTimer = 0.0f;
        m_pServer->SetAcceptConnections(false);
        m_pServer->Broadcast(m_Buffer, Messages::BuildAllReady(m_Buffer, sizeof m_Buffer));
        return;
    }
    // The delay must be exceeded, not just reached: with calls of 0.25 seconds the fifth one after
    // the announcement starts the level. Readiness is not looked at again during the countdown.
    if (m_fStartTimer > kStartDelay)
        StartLevel();
}

void CServerLobbyState::StartLevel()
{
    // Set first, so Advance does nothing from here on and the level is started once.
    m_bLevelStarted = true;
    IGameState* owner = CPlayState::FindHostingState();
    std::vector<tStageEntry> entries;
    for (const tLobbyPlayer& record : m_Players) {
        if (record.m_nActive == 0)
            continue;
        entries.push_back(tStageEntry{record.m_nIndex, record.m_ClassEntry});
        if (owner != nullptr && record.m_nReady != 0)
            owner->CreateServerCharacter(record.m_ClassEntry, record.m_Name, record.m_nIndex);
    }
    m_pServer->SetAcceptConnections(false);
    m_nSeed = static_cast<uint32_t>(std::time(nullptr));
    tLevelSeed seed;
    seed.m_nSeed = m_nSeed;
    // Rooms grow with the joined players: two players give 2 + 3 = 5 rooms.
    seed.m_nRooms = static_cast<uint8_t>(entries.size() + kExtraRooms);
    seed.m_nLevel = owner != nullptr ? owner->GetLevelNumber() : kFirstLevel;
    m_pServer->Broadcast(m_Buffer, Messages::BuildLevelSeed(m_Buffer, sizeof m_Buffer, seed));
    LevelHandOver::LoadServerLevel(seed.m_nSeed, seed.m_nRooms, seed.m_nLevel);
    m_pServer->Broadcast(m_Buffer, Messages::BuildStageChange(m_Buffer, sizeof m_Buffer, entries));
    CCharacterServer** characters = owner != nullptr ? owner->GetServerCharacters() : nullptr;
    // Limited by both arrays, since the lobby may hold more or fewer records than the play state
    // has character slots.
    const int slots = std::min(static_cast<int>(m_Players.size()), static_cast<int>(IGameState::kNumSlots));
    for (int slot = 0; characters != nullptr && slot < slots; ++slot)
        StartingGear::Equip(characters[slot], m_Players[static_cast<size_t>(slot)].m_ClassEntry, true);
    IServerState* level = LevelHandOver::GetServerLevelState();
    if (level == nullptr)
        return;
    // The handler is switched before Init, so the level state is already the current one if its
    // Init moves the server on again.
    m_pServer->SetHandler(level);
    level->Init(m_pServer);
}
