#pragma once
// The messages that bring players into a game, run the lobby, carry chat and start
// a level: one builder and one bounded reader each. Builders write a whole message
// into the caller's buffer and return its length, 0 when it does not fit. Readers
// take a whole received message (from its length field on) and its length, read
// nothing past it, and return false for a message of another type, one too short
// for its fields, or one whose fields lie (an inner length past the end, a slot or
// count out of range, a file name with path characters).

#include "MessageTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// One slot of the lobby, the same on the server, on every client and on the wire.
struct tLobbyPlayer {
    static constexpr int kWireSize = 81;
    static constexpr int kEntrySize = 64;
    static constexpr int kNameSize = 13;

    uint8_t m_nIndex = 0;
    uint8_t m_nActive = 0;
    uint8_t m_nReady = 1;
    int8_t m_nClass = 0;
    char m_ClassEntry[kEntrySize] = {};
    char m_Name[kNameSize] = {};

    // Index = position, inactive, ready 1 (a free slot holds nobody back), class 0.
    void MakeFresh(uint8_t index);
};

struct tStageEntry {
    uint32_t m_nSlot = 0;
    std::string m_ClassEntry;
};

struct tLevelSeed {
    uint32_t m_nSeed = 0;
    uint8_t m_nRooms = 0;
    uint8_t m_nLevel = 0;
};

namespace Messages {

constexpr int kMaxMessageSize = 1024;
constexpr int kMaxNameChars = tLobbyPlayer::kNameSize - 1;
constexpr int kMaxEntryChars = tLobbyPlayer::kEntrySize - 1;
constexpr int kMaxChatChars = 200;
constexpr int kMinRooms = 1;
constexpr int kMaxRooms = 16;

// False for a name holding '/', '\' or "..": such a name could leave its folder.
bool IsSafeFileName(const std::string& name);
// What the lobby keeps of a name a client sent: '<' and '|' dropped (the editing
// markers), printable characters only, at most twelve.
std::string CleanPlayerName(const std::string& name);

// Messages of the clients.
int16_t BuildJoin(char* out, int capacity);
int16_t BuildEnterLobby(char* out, int capacity);
int16_t BuildChat(char* out, int capacity, uint8_t player, const std::string& text);
int16_t BuildLobbyReady(char* out, int capacity, uint8_t player, const std::string& name);
int16_t BuildCycleClass(char* out, int capacity, uint8_t player, int8_t step);
int16_t BuildAddClasses(char* out, int capacity, uint8_t player, const std::vector<std::string>& lines);
int16_t BuildActivate(char* out, int capacity, uint8_t player);
int16_t BuildRename(char* out, int capacity, uint8_t player, const std::string& name);

// The chat text, cut at its zero, at the message end and at 200 characters.
bool ReadChat(const char* message, int length, std::string& text);
// The name as CleanPlayerName leaves it.
bool ReadLobbyReady(const char* message, int length, std::string& name);
bool ReadCycleClass(const char* message, int length, int8_t& step);
bool ReadAddClasses(const char* message, int length, std::vector<std::string>& lines);
bool ReadRename(const char* message, int length, std::string& name);

// Messages of the server.
int16_t BuildPlayerLeft(char* out, int capacity, uint8_t slot);
// Lines go in while the message stays within capacity; the count names them all.
int16_t BuildWelcome(char* out, int capacity, uint8_t slot, const std::vector<std::string>& classes);
int16_t BuildServerClosing(char* out, int capacity);
int16_t BuildLobbyPlayers(char* out, int capacity, const tLobbyPlayer* players, int count);
int16_t BuildChatLine(char* out, int capacity, const std::string& text);
// The line the server makes of a slot's chat text: its colour, then at most 200
// characters of the text. Empty for a slot outside 0-3.
std::string FormatChatLine(int slot, const std::string& text);
int16_t BuildLobbyPlayerLeft(char* out, int capacity, uint8_t slot);
// The lobby's form, listing the players; the level and shop send the empty form.
int16_t BuildStageChange(char* out, int capacity, const std::vector<tStageEntry>& entries);
int16_t BuildStageChangeEmpty(char* out, int capacity);
int16_t BuildAllReady(char* out, int capacity);
int16_t BuildLobbyClass(char* out, int capacity, uint8_t slot, uint8_t classIndex);
int16_t BuildLobbyPlayerReady(char* out, int capacity, uint8_t slot, const std::string& classEntry);
int16_t BuildLobbyName(char* out, int capacity, uint8_t slot, const std::string& name);
int16_t BuildLevelSeed(char* out, int capacity, const tLevelSeed& seed);
int16_t BuildLoadRoom(char* out, int capacity, const std::string& room, uint8_t level);

// Player bytes and slots read below are 0-3; a message naming another is refused.
bool ReadPlayerLeft(const char* message, int length, uint8_t& slot);
// The lines the message carries, which may be fewer than the count it announces.
bool ReadWelcome(const char* message, int length, uint8_t& slot, int16_t& count, std::vector<std::string>& classes);
bool ReadLobbyPlayers(const char* message, int length, std::vector<tLobbyPlayer>& players);
bool ReadChatLine(const char* message, int length, std::string& text);
bool ReadLobbyPlayerLeft(const char* message, int length, uint8_t& slot);
// listed is false for the empty form.
bool ReadStageChange(const char* message, int length, bool& listed, std::vector<tStageEntry>& entries);
bool ReadLobbyClass(const char* message, int length, uint8_t& slot, uint8_t& classIndex);
bool ReadLobbyPlayerReady(const char* message, int length, uint8_t& slot, std::string& classEntry);
bool ReadLobbyName(const char* message, int length, uint8_t& slot, std::string& name);
// Refused for a room count outside 1-16.
bool ReadLevelSeed(const char* message, int length, tLevelSeed& seed);
bool ReadLoadRoom(const char* message, int length, std::string& room, uint8_t& level);

// The messages without payload: true for a whole header of that type.
bool ReadHeaderOnly(const char* message, int length, int16_t type);

}  // namespace Messages
