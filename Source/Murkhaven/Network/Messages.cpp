/*
 * Packs lobby, chat and level-start data into messages in a caller's buffer and unpacks received
 * ones. A builder opens a CMessageWriter with the type and player byte, writes its fields in order
 * and returns what Finish gives. A reader goes through Payload for the header and type check, then
 * pulls the same fields through a reader bounded by the received length, testing Failed before it
 * hands values out. Builder and reader of one type must therefore agree on field order, widths and
 * whether a text length counts its zero. Nothing is kept between calls, and list readers fill a
 * local vector and swap it in once the whole list has passed.
 */
#include "Messages.h"

#include "CBinaryReader.h"
#include "CMessageWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Assigning a default-built object puts each field back to its initial value, so a field added to
// the struct later is reset too.
void tLobbyPlayer::MakeFresh(uint8_t index)
{
    *this = tLobbyPlayer();
    // Has to follow the assignment, which overwrites the index as well.
    m_nIndex = index;
}

namespace Messages {

namespace {

// Chat lines carry the colour of the slot that spoke.
const char* const kChatFormats[kMaxPlayers] = {"Red: %s", "Blue: %s", "Green: %s", "Yellow: %s"};

// The payload of a message of the given type, or null when the message does not
// even hold its header or is of another type.
const unsigned char* Payload(const char* message, int length, int16_t type)
{
    // The order matters: MessageType reads bytes 2 and 3, so the length test must have passed
    // first.
    if (message == nullptr || length < kMessageHeaderSize || MessageType(message) != type)
        return nullptr;
    // The result is a pointer into the message, not a copy, so the message must outlive its use.
    return reinterpret_cast<const unsigned char*>(message) + kMessageHeaderSize;
}

// Call only after Payload has returned non-null for the same length. That guarantees at least 5
// bytes; a shorter length would make the subtraction negative and wrap to a huge size_t.
PYX::CBinaryReader PayloadReader(const unsigned char* payload, int length)
{
    return PYX::CBinaryReader(payload, static_cast<size_t>(length - kMessageHeaderSize), "message");
}

// Taking the value unsigned lets one comparison cover both ends: -1 converts to a huge number, and
// the player byte 0xFF of "no player" is 255, so both are refused.
bool IsSlot(unsigned value) { return value < static_cast<unsigned>(kMaxPlayers); }

// count bytes of text, up to their first zero.
bool ReadText(PYX::CBinaryReader& in, int count, std::string& text)
{
    // Tested before the allocation below, so a count of 32767 in a ten-byte message costs no
    // memory. The negative test comes first because the cast would turn -1 into a huge size.
    if (count < 0 || static_cast<size_t>(count) > in.Remaining())
        return false;
    // Sized up front so the bytes can be read straight into it; the count > 0 test below skips the
    // read for an empty text, which is accepted.
    std::string bytes(static_cast<size_t>(count), '\0');
    if (count > 0 && !in.ReadBytes(&bytes[0], static_cast<size_t>(count)))
        return false;
    // Going through c_str() drops the terminator and whatever follows it, so one call serves texts
    // sent with their zero and without. The caller's string changes only on success.
    text.assign(bytes.c_str());
    return true;
}

// A file name from the server: refused when it passes its field or could leave
// its folder.
bool IsServerFileName(const std::string& name) { return name.size() <= kMaxEntryChars && IsSafeFileName(name); }

// For messages whose whole content is the type and, where a slot matters, the player byte: 5 bytes
// in total.
int16_t HeaderOnly(char* out, int capacity, int16_t type, uint8_t player)
{
    return CMessageWriter(out, capacity, type, player).Finish();
}

// int16 length counting the zero, then the text and its zero.
void WriteZeroText(CMessageWriter& out, const std::string& text)
{
    // "Ann" goes out as the count 4 and then 4 bytes, which makes a chat message 5 + 2 + 4 = 11
    // bytes long.
    out.WriteS16(static_cast<int16_t>(text.size() + 1));
    out.WriteBytes(text.c_str(), static_cast<int>(text.size() + 1));
}

// int16 length without the zero, then the text without it.
void WriteBareText(CMessageWriter& out, const std::string& text)
{
    // "Ann" goes out as the count 3 and then 3 bytes. The receiver has only the count to find the
    // end of the text, so it must match the bytes written.
    out.WriteS16(static_cast<int16_t>(text.size()));
    out.WriteBytes(text.data(), static_cast<int>(text.size()));
}

// Bytes left after the text are ignored, so a message that carries more fields needs its own
// reader, as ReadLobbyReady has. The terminator itself is not required: the count bounds the text.
bool ReadZeroText(const char* message, int length, int16_t type, std::string& text)
{
    const unsigned char* payload = Payload(message, length, type);
    if (payload == nullptr)
        return false;
    PYX::CBinaryReader in = PayloadReader(payload, length);
    const int16_t count = in.ReadS16();
    return !in.Failed() && ReadText(in, count, text);
}

// Reads the text of a message about one player, whose slot travels in the header's player byte and
// not in the payload. A text longer than maxChars is refused, not shortened.
bool ReadBareText(const char* message, int length, int16_t type, uint8_t& slot, std::string& text, int maxChars)
{
    const unsigned char* payload = Payload(message, length, type);
    if (payload == nullptr || !IsSlot(MessagePlayer(message)))
        return false;
    PYX::CBinaryReader in = PayloadReader(payload, length);
    const int16_t count = in.ReadS16();
    if (in.Failed() || count > maxChars || !ReadText(in, count, text))
        return false;
    // Set before the caller applies its own check to the text, so slot may have changed even when
    // ReadLobbyPlayerReady or ReadLobbyName returns false.
    slot = MessagePlayer(message);
    return true;
}

// Writes a record of fixed size, 4 bytes plus both whole character arrays, so neither text needs a
// length. ReadLobbyPlayer must take the fields in this same order.
void WriteLobbyPlayer(CMessageWriter& out, const tLobbyPlayer& player)
{
    out.WriteU8(player.m_nIndex);
    out.WriteU8(player.m_nActive);
    out.WriteU8(player.m_nReady);
    out.WriteS8(player.m_nClass);
    out.WriteBytes(player.m_ClassEntry, tLobbyPlayer::kEntrySize);
    out.WriteBytes(player.m_Name, tLobbyPlayer::kNameSize);
}

bool ReadLobbyPlayer(PYX::CBinaryReader& in, int position, tLobbyPlayer& player)
{
    player.m_nIndex = in.ReadU8();
    player.m_nActive = in.ReadU8();
    player.m_nReady = in.ReadU8();
    // The class number is signed: -1 travels as 0xFF and the cast brings it back.
    player.m_nClass = static_cast<int8_t>(in.ReadU8());
    in.ReadBytes(player.m_ClassEntry, tLobbyPlayer::kEntrySize);
    in.ReadBytes(player.m_Name, tLobbyPlayer::kNameSize);
    // Both arrays arrive as raw bytes that may hold no zero. Ending them here must come before the
    // file name check, which reads the entry as a C string.
    player.m_ClassEntry[tLobbyPlayer::kEntrySize - 1] = '\0';
    player.m_Name[tLobbyPlayer::kNameSize - 1] = '\0';
    // The one Failed test covers all six reads above. The index must equal the record's place in
    // the list, so a record naming slot 2 is accepted only as the third.
    return !in.Failed() && player.m_nIndex == position && IsSafeFileName(player.m_ClassEntry);
}

}  // namespace

// Searches for substrings, not path components: "a..b" is refused just like "../a", while a single
// dot passes. An empty name passes too.
bool IsSafeFileName(const std::string& name)
{
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

std::string CleanPlayerName(const std::string& name)
{
    std::string clean;
    for (char c : name) {
        // Counts the characters kept, not those read, so dropped ones take no room in the name.
        if (clean.size() == kMaxNameChars)
            break;
        // Keeps printable ASCII except '<' and '|': "A<b|c" becomes "Abc". Bytes of 0x80 and up
        // fail whether char is signed (they are negative) or unsigned (they are above 0x7F). The
        // result may be empty.
        if (c >= 0x20 && c < 0x7F && c != '<' && c != '|')
            clean += c;
    }
    return clean;
}

int16_t BuildJoin(char* out, int capacity) { return HeaderOnly(out, capacity, MSG_JOIN, kNoPlayer); }

int16_t BuildEnterLobby(char* out, int capacity) { return HeaderOnly(out, capacity, MSG_ENTER_LOBBY, kNoPlayer); }

int16_t BuildChat(char* out, int capacity, uint8_t player, const std::string& text)
{
    CMessageWriter msg(out, capacity, MSG_CHAT, player);
    WriteZeroText(msg, text);
    return msg.Finish();
}

int16_t BuildLobbyReady(char* out, int capacity, uint8_t player, const std::string& name)
{
    CMessageWriter msg(out, capacity, MSG_LOBBY_READY, player);
    WriteZeroText(msg, name);
    // ReadLobbyReady refuses a message without these two bytes, though it drops their value.
    msg.WriteU16(0);
    return msg.Finish();
}

int16_t BuildCycleClass(char* out, int capacity, uint8_t player, int8_t step)
{
    CMessageWriter msg(out, capacity, MSG_LOBBY_CYCLE_CLASS, player);
    msg.WriteS8(step);
    return msg.Finish();
}

// Each line carries a u16 length counting its zero, where the welcome message uses an int16.
// ReadAddClasses expects exactly this layout.
int16_t BuildAddClasses(char* out, int capacity, uint8_t player, const std::vector<std::string>& lines)
{
    CMessageWriter msg(out, capacity, MSG_LOBBY_ADD_CLASSES, player);
    msg.WriteS16(static_cast<int16_t>(lines.size()));
    for (const std::string& line : lines) {
        msg.WriteU16(static_cast<uint16_t>(line.size() + 1));
        msg.WriteBytes(line.c_str(), static_cast<int>(line.size() + 1));
    }
    return msg.Finish();
}

int16_t BuildActivate(char* out, int capacity, uint8_t player)
{
    return HeaderOnly(out, capacity, MSG_LOBBY_ACTIVATE, player);
}

int16_t BuildRename(char* out, int capacity, uint8_t player, const std::string& name)
{
    CMessageWriter msg(out, capacity, MSG_LOBBY_RENAME, player);
    WriteZeroText(msg, name);
    return msg.Finish();
}

bool ReadChat(const char* message, int length, std::string& text)
{
    if (!ReadZeroText(message, length, MSG_CHAT, text))
        return false;
    // A long chat text is cut here, while names of classes and rooms that are too long make their
    // readers refuse the message.
    if (text.size() > kMaxChatChars)
        text.resize(kMaxChatChars);
    return true;
}

bool ReadLobbyReady(const char* message, int length, std::string& name)
{
    const unsigned char* payload = Payload(message, length, MSG_LOBBY_READY);
    if (payload == nullptr)
        return false;
    PYX::CBinaryReader in = PayloadReader(payload, length);
    const int16_t count = in.ReadS16();
    std::string raw;
    if (in.Failed() || !ReadText(in, count, raw))
        return false;
    // Read only to prove that the field is there.
    in.ReadU16();
    if (in.Failed())
        return false;
    // The name is cleaned on receipt, whatever the sender did, so the caller gets a name within
    // the length limit and without the dropped characters.
    name = CleanPlayerName(raw);
    return true;
}

bool ReadCycleClass(const char* message, int length, int8_t& step)
{
    const unsigned char* payload = Payload(message, length, MSG_LOBBY_CYCLE_CLASS);
    if (payload == nullptr)
        return false;
    PYX::CBinaryReader in = PayloadReader(payload, length);
    // The step is signed: -1 arrives as 0xFF, and without the cast it would read as 255.
    const int8_t value = static_cast<int8_t>(in.ReadU8());
    if (in.Failed())
        return false;
    step = value;
    return true;
}

bool ReadAddClasses(const char* message, int length, std::vector<std::string>& lines)
{
    const unsigned char* payload = Payload(message, length, MSG_LOBBY_ADD_CLASSES);
    if (payload == nullptr)
        return false;
    PYX::CBinaryReader in = PayloadReader(payload, length);
    const int16_t count = in.ReadS16();
    if (in.Failed() || count < 0)
        return false;
    std::vector<std::string> read;
    for (int i = 0; i < count; ++i) {
        const uint16_t size = in.ReadU16();
        std::string line;
        // Failed is tested first because size means nothing after a failed read. Negative lengths
        // cannot occur here, since the field is unsigned.
        if (in.Failed() || size > tLobbyPlayer::kEntrySize || !ReadText(in, size, line) || !IsSafeFileName(line))
            return false;
        read.push_back(line);
    }
    // Reached only when every announced line was read, so one bad line leaves the caller's list as
    // it was.
    lines.swap(read);
    return true;
}

bool ReadRename(const char* message, int length, std::string& name)
{
    std::string raw;
    if (!ReadZeroText(message, length, MSG_LOBBY_RENAME, raw))
        return false;
    name = CleanPlayerName(raw);
    return true;
}

// The player byte names the player who left; there is no payload.
int16_t BuildPlayerLeft(char* out, int capacity, uint8_t slot) { return HeaderOnly(out, capacity, MSG_PLAYER_LEFT, slot); }

int16_t BuildWelcome(char* out, int capacity, uint8_t slot, const std::vector<std::string>& classes)
{
    CMessageWriter msg(out, capacity, MSG_LOBBY_WELCOME, slot);
    // Announces the full number of classes, even when the loop below stops early for lack of room.
    msg.WriteS16(static_cast<int16_t>(classes.size()));
    for (const std::string& line : classes) {
        const int size = static_cast<int>(line.size() + 1);
        // The 2 is the int16 length in front of the line: "abc" needs 2 + 4 = 6 bytes. Testing
        // before either write keeps a line from being started that cannot be finished.
        if (!msg.Fits(2 + size))
            break;
        msg.WriteS16(static_cast<int16_t>(size));
        msg.WriteBytes(line.c_str(), size);
    }
    return msg.Finish();
}

int16_t BuildServerClosing(char* out, int capacity) { return HeaderOnly(out, capacity, MSG_SERVER_CLOSING, kNoPlayer); }

int16_t BuildLobbyPlayers(char* out, int capacity, const tLobbyPlayer* players, int count)
{
    CMessageWriter msg(out, capacity, MSG_LOBBY_PLAYERS, kNoPlayer);
    msg.WriteS16(static_cast<int16_t>(count));
    for (int i = 0; i < count; ++i)
        WriteLobbyPlayer(msg, players[i]);
    return msg.Finish();
}

int16_t BuildChatLine(char* out, int capacity, const std::string& text)
{
    CMessageWriter msg(out, capacity, MSG_CHAT_LINE, kNoPlayer);
    // No length is written: the text is the whole payload, and ReadChatLine ends it at the zero or
    // at the end of the message.
    msg.WriteBytes(text.c_str(), static_cast<int>(text.size() + 1));
    return msg.Finish();
}

int16_t BuildLobbyPlayerLeft(char* out, int capacity, uint8_t slot)
{
    return HeaderOnly(out, capacity, MSG_LOBBY_PLAYER_LEFT, slot);
}

// An empty list still writes its count, which makes 7 bytes. That keeps it distinct from
// BuildStageChangeEmpty, which uses the same type with the header alone.
int16_t BuildStageChange(char* out, int capacity, const std::vector<tStageEntry>& entries)
{
    CMessageWriter msg(out, capacity, MSG_STAGE_CHANGE, kNoPlayer);
    msg.WriteS16(static_cast<int16_t>(entries.size()));
    for (const tStageEntry& entry : entries) {
        msg.WriteU32(entry.m_nSlot);
        WriteBareText(msg, entry.m_ClassEntry);
    }
    return msg.Finish();
}

int16_t BuildStageChangeEmpty(char* out, int capacity) { return HeaderOnly(out, capacity, MSG_STAGE_CHANGE, kNoPlayer); }

int16_t BuildAllReady(char* out, int capacity) { return HeaderOnly(out, capacity, MSG_ALL_READY, kNoPlayer); }

int16_t BuildLobbyClass(char* out, int capacity, uint8_t slot, uint8_t classIndex)
{
    CMessageWriter msg(out, capacity, MSG_LOBBY_CLASS, slot);
    msg.WriteU8(classIndex);
    return msg.Finish();
}

int16_t BuildLobbyPlayerReady(char* out, int capacity, uint8_t slot, const std::string& classEntry)
{
    CMessageWriter msg(out, capacity, MSG_LOBBY_PLAYER_READY, slot);
    WriteBareText(msg, classEntry);
    return msg.Finish();
}

int16_t BuildLobbyName(char* out, int capacity, uint8_t slot, const std::string& name)
{
    CMessageWriter msg(out, capacity, MSG_LOBBY_NAME, slot);
    WriteBareText(msg, name);
    return msg.Finish();
}

// The message is always 5 + 4 + 1 + 1 = 11 bytes.
int16_t BuildLevelSeed(char* out, int capacity, const tLevelSeed& seed)
{
    CMessageWriter msg(out, capacity, MSG_LEVEL_SEED, kNoPlayer);
    msg.WriteU32(seed.m_nSeed);
    msg.WriteU8(seed.m_nRooms);
    msg.WriteU8(seed.m_nLevel);
    return msg.Finish();
}

int16_t BuildLoadRoom(char* out, int capacity, const std::string& room, uint8_t level)
{
    CMessageWriter msg(out, capacity, MSG_LOAD_ROOM, kNoPlayer);
    // This length is 32 bits wide, unlike the int16 of the other texts, so WriteZeroText cannot be
    // used here.
    msg.WriteU32(static_cast<uint32_t>(room.size() + 1));
    msg.WriteBytes(room.c_str(), static_cast<int>(room.size() + 1));
    msg.WriteU8(level);
    return msg.Finish();
}

bool ReadPlayerLeft(const char* message, int length, uint8_t& slot)
{
    if (Payload(message, length, MSG_PLAYER_LEFT) == nullptr || !IsSlot(MessagePlayer(message)))
        return false;
    slot = MessagePlayer(message);
    return true;
}

bool ReadWelcome(const char* message, int length, uint8_t& slot, int16_t& count, std::vector<std::string>& classes)
{
    const unsigned char* payload = Payload(message, length, MSG_LOBBY_WELCOME);
    if (payload == nullptr || !IsSlot(MessagePlayer(message)))
        return false;
    PYX::CBinaryReader in = PayloadReader(payload, length);
    const int16_t announced = in.ReadS16();
    if (in.Failed() || announced < 0)
        return false;
    std::vector<std::string> lines;
    // Ends at the announced count or at the end of the payload, whichever comes first, because
    // BuildWelcome may announce more lines than it could fit. A line that is itself cut off still
    // fails the message.
    while (in.Remaining() > 0 && static_cast<int>(lines.size()) < announced) {
        const int16_t size = in.ReadS16();
        std::string line;
        if (in.Failed() || size > tLobbyPlayer::kEntrySize || !ReadText(in, size, line) || !IsServerFileName(line))
            return false;
        lines.push_back(line);
    }
    slot = MessagePlayer(message);
    // The caller gets the announced total, not the number of lines read, and can compare it with
    // classes.size() to see whether some are still missing.
    count = announced;
    classes.swap(lines);
    return true;
}

bool ReadLobbyPlayers(const char* message, int length, std::vector<tLobbyPlayer>& players)
{
    const unsigned char* payload = Payload(message, length, MSG_LOBBY_PLAYERS);
    if (payload == nullptr)
        return false;
    PYX::CBinaryReader in = PayloadReader(payload, length);
    const int16_t count = in.ReadS16();
    // Checked before the vector is sized, so there are one to four records and never a negative
    // size.
    if (in.Failed() || count < 1 || count > kMaxPlayers)
        return false;
    std::vector<tLobbyPlayer> read(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (!ReadLobbyPlayer(in, i, read[static_cast<size_t>(i)]))
            return false;
    }
    players.swap(read);
    return true;
}

bool ReadChatLine(const char* message, int length, std::string& text)
{
    const unsigned char* payload = Payload(message, length, MSG_CHAT_LINE);
    if (payload == nullptr)
        return false;
    const char* begin = reinterpret_cast<const char*>(payload);
    const char* end = message + length;
    // Stops at the end of the message when no zero is found, so a text without its terminator is
    // taken whole and nothing past it is read.
    text.assign(begin, std::find(begin, end, '\0'));
    return true;
}

bool ReadLobbyPlayerLeft(const char* message, int length, uint8_t& slot)
{
    if (Payload(message, length, MSG_LOBBY_PLAYER_LEFT) == nullptr || !IsSlot(MessagePlayer(message)))
        return false;
    slot = MessagePlayer(message);
    return true;
}

bool ReadStageChange(const char* message, int length, bool& listed, std::vector<tStageEntry>& entries)
{
    const unsigned char* payload = Payload(message, length, MSG_STAGE_CHANGE);
    if (payload == nullptr)
        return false;
    std::vector<tStageEntry> read;
    // A message of exactly the header is the form without a list: listed becomes false and the
    // caller's entries are emptied. A list with a count of 0 sets listed to true instead.
    if (length == kMessageHeaderSize) {
        listed = false;
        entries.swap(read);
        return true;
    }
    PYX::CBinaryReader in = PayloadReader(payload, length);
    const int16_t count = in.ReadS16();
    if (in.Failed() || count < 0 || count > kMaxPlayers)
        return false;
    for (int i = 0; i < count; ++i) {
        tStageEntry entry;
        entry.m_nSlot = in.ReadU32();
        const int16_t size = in.ReadS16();
        // The slot is a full u32 on the wire, so it is checked as such, before anything narrows
        // it. A negative size passes the upper limit here but is refused by ReadText.
        if (in.Failed() || !IsSlot(entry.m_nSlot) || size > kMaxEntryChars || !ReadText(in, size, entry.m_ClassEntry) ||
            !IsServerFileName(entry.m_ClassEntry))
            return false;
        read.push_back(entry);
    }
    listed = true;
    entries.swap(read);
    return true;
}

bool ReadLobbyClass(const char* message, int length, uint8_t& slot, uint8_t& classIndex)
{
    const unsigned char* payload = Payload(message, length, MSG_LOBBY_CLASS);
    if (payload == nullptr || !IsSlot(MessagePlayer(message)))
        return false;
    PYX::CBinaryReader in = PayloadReader(payload, length);
    const uint8_t value = in.ReadU8();
    if (in.Failed())
        return false;
    slot = MessagePlayer(message);
    classIndex = value;
    return true;
}

bool ReadLobbyPlayerReady(const char* message, int length, uint8_t& slot, std::string& classEntry)
{
    std::string entry;
    // The text goes into a local first, so classEntry keeps its old value when the name is
    // refused.
    if (!ReadBareText(message, length, MSG_LOBBY_PLAYER_READY, slot, entry, kMaxEntryChars) || !IsServerFileName(entry))
        return false;
    classEntry = entry;
    return true;
}

bool ReadLobbyName(const char* message, int length, uint8_t& slot, std::string& name)
{
    std::string read;
    if (!ReadBareText(message, length, MSG_LOBBY_NAME, slot, read, kMaxNameChars) || !IsSafeFileName(read))
        return false;
    name = read;
    return true;
}

bool ReadLevelSeed(const char* message, int length, tLevelSeed& seed)
{
    const unsigned char* payload = Payload(message, length, MSG_LEVEL_SEED);
    if (payload == nullptr)
        return false;
    PYX::CBinaryReader in = PayloadReader(payload, length);
    tLevelSeed read;
    read.m_nSeed = in.ReadU32();
    read.m_nRooms = in.ReadU8();
    read.m_nLevel = in.ReadU8();
    // A room count outside kMinRooms to kMaxRooms refuses the message; it is not clamped. The seed
    // and the level are taken as they come.
    if (in.Failed() || read.m_nRooms < kMinRooms || read.m_nRooms > kMaxRooms)
        return false;
    seed = read;
    return true;
}

bool ReadLoadRoom(const char* message, int length, std::string& room, uint8_t& level)
{
    const unsigned char* payload = Payload(message, length, MSG_LOAD_ROOM);
    if (payload == nullptr)
        return false;
    PYX::CBinaryReader in = PayloadReader(payload, length);
    const uint32_t size = in.ReadU32();
    std::string name;
    // The size is compared while still unsigned, so a value such as 0x80000000 is refused before
    // the cast to int could make it negative.
    if (in.Failed() || size > tLobbyPlayer::kEntrySize || !ReadText(in, static_cast<int>(size), name) ||
        !IsServerFileName(name))
        return false;
    const uint8_t value = in.ReadU8();
    if (in.Failed())
        return false;
    room = name;
    level = value;
    return true;
}

// Tests for at least a header, not for an exact length, so a message of this type with a payload
// passes as well.
bool ReadHeaderOnly(const char* message, int length, int16_t type) { return Payload(message, length, type) != nullptr; }

std::string FormatChatLine(int slot, const std::string& text)
{
    // Must come before kChatFormats is indexed, since the table has entries for slots 0-3 only.
    // Another slot gives an empty string.
    if (!IsSlot(static_cast<unsigned>(slot)))
        return std::string();
    // The 16 extra characters hold the prefix and the final zero; the longest prefix, "Yellow: ",
    // takes 8 + 1 = 9.
    char line[kMaxChatChars + 16];
    // The player's text is passed as an argument and never as the format, so a '%' typed in chat
    // is printed as it is.
    std::snprintf(line, sizeof line, kChatFormats[slot], text.substr(0, kMaxChatChars).c_str());
    return line;
}

}  // namespace Messages
