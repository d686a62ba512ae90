/*
 * Turns the structs and lists of a running level into wire messages and back. A Build function
 * writes through CMessageWriter and gives the message length, or 0 when nothing was built. Long
 * lists go out in parts: the caller keeps a cursor and calls again, and entries count as sent only
 * once their part is built. A Read function checks type, counts and sizes against the bytes
 * present, mostly in locals, so that a refused message leaves the caller's output alone. Field
 * order and record sizes must agree on both sides.
 */
#include "LevelMessages.h"

#include "CBinaryReader.h"
#include "CItemForm.h"
#include "CLootHandler.h"
#include "CMessageWriter.h"
#include "Messages.h"
#include "tDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Messages {

namespace {

// Bytes in front of the first record of each layout. The planning code takes them off the room, so
// they must match what is written there: a value too small would plan too many records and Finish
// would give 0.
constexpr int kListHeader16 = kMessageHeaderSize + 2;     // u16 count
constexpr int kListHeader32 = kMessageHeaderSize + 4;     // u32 count
constexpr int kSnapshotHeader = kMessageHeaderSize + 6;   // u32 sequence, u16 count
constexpr int kGroupMembersHeader = kMessageHeaderSize + 4;  // u16 group, u16 count
// Action codes run from 0 to 5; both action readers refuse 6 and above.
constexpr int kNumActions = 6;

// The length test stands before MessageType, so the header is read only when all of it is there.
// An empty payload still gives a non-null pointer, so null always means refused.
const unsigned char* Payload(const char* message, int length, int16_t type)
{
    if (message == nullptr || length < kMessageHeaderSize || MessageType(message) != type)
        return nullptr;
    return reinterpret_cast<const unsigned char*>(message) + kMessageHeaderSize;
}

// Call this only once length is known to reach kMessageHeaderSize, as Payload checks. With a
// shorter one the difference is negative and the cast makes a huge size of it.
PYX::CBinaryReader PayloadReader(const char* message, int length)
{
    return PYX::CBinaryReader(reinterpret_cast<const unsigned char*>(message) + kMessageHeaderSize,
                              static_cast<size_t>(length - kMessageHeaderSize), "message");
}

// Takes unsigned so that u8, u16 and u32 slots widen unchanged and one comparison covers the range
// 0 to kMaxPlayers - 1.
bool IsSlot(unsigned value) { return value < static_cast<unsigned>(kMaxPlayers); }

void WriteF32(CMessageWriter& out, float value)
{
    // Copies the bit pattern, since reading a float through an integer pointer would break the
    // aliasing rules. It then goes out little-endian like any u32. NaN and infinity pass
    // unchanged.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    out.WriteU32(bits);
}

// How many records of size bytes fit behind used bytes of a message of at most
// capacity bytes.
size_t Fitting(int capacity, int used, int size)
{
    // Capped at 32767 just as the writer caps itself, so that plan and writer agree on the room.
    // With a capacity of 1000, 7 bytes used and records of 20, the room is 993 and 49 records fit.
    const int room = std::min(capacity, static_cast<int>(std::numeric_limits<int16_t>::max())) - used;
    return room > 0 ? static_cast<size_t>(room / size) : 0;
}

// One part of a list: the fields head writes for count, then count entries from
// next on; next moves past them once the part is built.
template <typename T, typename Head, typename Write>
int16_t BuildPart(char* out, int capacity, int16_t type, const std::vector<T>& items, size_t& next, size_t count,
                  Head head, Write write)
{
    // No room for a single record gives 0 and not an empty list; next stays where it is.
    if (count == 0)
        return 0;
    CMessageWriter msg(out, capacity, type, kNoPlayer);
    head(msg, count);
    for (size_t i = 0; i < count; ++i)
        write(msg, items[next + i]);
    // next moves only behind a finished message, so after a failure the same entries can be tried
    // again and none is lost.
    const int16_t length = msg.Finish();
    if (length > 0)
        next += count;
    return length;
}

// Entries from next on behind a u16 count (or u32), as many as fit.
template <typename T, typename Write>
int16_t BuildListPart(char* out, int capacity, int16_t type, bool wideCount, int recordSize,
                      const std::vector<T>& items, size_t& next, Write write)
{
    if (next >= items.size())
        return 0;
    const int header = wideCount ? kListHeader32 : kListHeader16;
    const size_t maxCount = wideCount ? std::numeric_limits<uint32_t>::max() : std::numeric_limits<uint16_t>::max();
    // The smallest of three limits: the entries left, the records the room holds, and what the
    // count field can express. With 100 ids and room for 40, the calls send 40, 40 and 20, and the
    // fourth gives 0.
    const size_t count = std::min({items.size() - next, Fitting(capacity, header, recordSize), maxCount});
    return BuildPart(out, capacity, type, items, next, count,
                     [wideCount](CMessageWriter& msg, size_t n) {
                         if (wideCount)
                             msg.WriteU32(static_cast<uint32_t>(n));
                         else
                             msg.WriteU16(static_cast<uint16_t>(n));
                     },
                     write);
}

// Exactly count records of recordSize bytes fill the rest of the message; items
// is left alone unless they all read.
template <typename T, typename Read>
bool ReadRecords(PYX::CBinaryReader& in, size_t count, int recordSize, std::vector<T>& items, Read read)
{
    // Compared before the vector is made, so a false count cannot cause a large allocation: 500
    // records of two bytes need exactly 1000 bytes left. Bytes behind the last record are refused
    // by the same test.
    if (in.Failed() || in.Remaining() != count * static_cast<size_t>(recordSize))
        return false;
    std::vector<T> read_items(count);
    for (T& item : read_items)
        read(in, item);
    if (in.Failed())
        return false;
    items.swap(read_items);
    return true;
}

// A u16 count (or u32), then exactly that many records of size bytes.
template <typename T, typename Read>
bool ReadList(const char* message, int length, int16_t type, bool wideCount, int recordSize,
              std::vector<T>& items, Read read)
{
    if (Payload(message, length, type) == nullptr)
        return false;
    PYX::CBinaryReader in = PayloadReader(message, length);
    // The width has to match the builder's: MSG_SKILL_OBJECTS_DONE counts in four bytes, the other
    // lists read through here in two.
    const uint32_t count = wideCount ? in.ReadU32() : in.ReadU16();
    return ReadRecords(in, count, recordSize, items, read);
}

// Adapters that let vectors of plain integers go through the same list templates as the record
// structs.
void WriteU16Entry(CMessageWriter& out, uint16_t value) { out.WriteU16(value); }
void ReadU16Entry(PYX::CBinaryReader& in, uint16_t& value) { value = in.ReadU16(); }
void WriteU32Entry(CMessageWriter& out, uint32_t value) { out.WriteU32(value); }
void ReadU32Entry(PYX::CBinaryReader& in, uint32_t& value) { value = in.ReadU32(); }

// 20 bytes: 2 + 1 + 1 and four floats. The sum must equal kEntitySnapshotRecordSize, by which the
// builder plans and ReadRecords checks, so a new field means changing writer, reader and constant
// together.
void WriteEntitySnapshotRecord(CMessageWriter& out, const tEntitySnapshotRecord& record)
{
    out.WriteU16(record.m_nID);
    out.WriteU8(record.m_nState);
    out.WriteU8(record.m_nActive);
    WriteF32(out, record.m_fVelX);
    WriteF32(out, record.m_fVelZ);
    WriteF32(out, record.m_fPosX);
    WriteF32(out, record.m_fPosZ);
}

void ReadEntitySnapshotRecord(PYX::CBinaryReader& in, tEntitySnapshotRecord& record)
{
    record.m_nID = in.ReadU16();
    record.m_nState = in.ReadU8();
    record.m_nActive = in.ReadU8();
    record.m_fVelX = in.ReadFloat();
    record.m_fVelZ = in.ReadFloat();
    record.m_fPosX = in.ReadFloat();
    record.m_fPosZ = in.ReadFloat();
}

// 22 bytes: a float, an s16 and four more floats. There is no slot among them; the place in the
// list is all that tells whose record it is.
void WritePlayerSnapshotRecord(CMessageWriter& out, const tPlayerSnapshotRecord& record)
{
    WriteF32(out, record.m_fHealth);
    out.WriteS16(record.m_nMomentum);
    WriteF32(out, record.m_fVelX);
    WriteF32(out, record.m_fVelZ);
    WriteF32(out, record.m_fPosX);
    WriteF32(out, record.m_fPosZ);
}

void ReadPlayerSnapshotRecord(PYX::CBinaryReader& in, tPlayerSnapshotRecord& record)
{
    record.m_fHealth = in.ReadFloat();
    record.m_nMomentum = in.ReadS16();
    record.m_fVelX = in.ReadFloat();
    record.m_fVelZ = in.ReadFloat();
    record.m_fPosX = in.ReadFloat();
    record.m_fPosZ = in.ReadFloat();
}

// 16 bytes: 2 + 1 + 1 and three coordinates, to be kept equal to kEntityPositionRecordSize.
void WriteEntityPositionRecord(CMessageWriter& out, const tEntityPositionRecord& record)
{
    out.WriteU16(record.m_nID);
    out.WriteU8(record.m_nState);
    out.WriteU8(record.m_nActive);
    WriteF32(out, record.m_fX);
    WriteF32(out, record.m_fY);
    WriteF32(out, record.m_fZ);
}

void ReadEntityPositionRecord(PYX::CBinaryReader& in, tEntityPositionRecord& record)
{
    record.m_nID = in.ReadU16();
    record.m_nState = in.ReadU8();
    record.m_nActive = in.ReadU8();
    record.m_fX = in.ReadFloat();
    record.m_fY = in.ReadFloat();
    record.m_fZ = in.ReadFloat();
}

// u16 length counting the NUL, then the name and its NUL.
void WriteZeroName(CMessageWriter& out, const std::string& name)
{
    // strlen and not size(): a name with a NUL inside is sent up to that NUL, so length and bytes
    // agree. "boss.xml" has 8 characters, stores a length of 9 and takes 11 bytes in all.
    const size_t size = std::strlen(name.c_str());
    if (size + 1 > std::numeric_limits<uint16_t>::max()) {
        // The negative count makes the writer fail, so Finish gives 0 and no message with a
        // wrapped length goes out.
        out.WriteBytes(nullptr, -1);
        return;
    }
    out.WriteU16(static_cast<uint16_t>(size + 1));
    out.WriteBytes(name.c_str(), static_cast<int>(size + 1));
}

// The counterpart: the name must end with its NUL inside the length it gives and
// must not leave its folder.
bool ReadZeroName(PYX::CBinaryReader& in, std::string& name)
{
    const uint16_t count = in.ReadU16();
    // Zero is refused because even an empty name counts its NUL, and back() below needs at least
    // one byte. More bytes than count may remain, since in a group spawn other fields follow the
    // name.
    if (in.Failed() || count == 0 || count > in.Remaining())
        return false;
    std::string bytes(count, '\0');
    if (!in.ReadBytes(&bytes[0], count) || bytes.back() != '\0')
        return false;
    // Assigning from c_str() cuts at the first NUL, so IsSafeFileName judges exactly the name that
    // will be used. name has already changed if that check fails, which is why the callers pass a
    // local struct.
    name.assign(bytes.c_str());
    return IsSafeFileName(name);
}

// 19 fixed bytes, four floats, a u8 and a u16, and then the name with its own length. Enemy, boss
// and group spawns share this layout.
void WriteCreature(CMessageWriter& out, const tSpawnCreature& spawn)
{
    WriteF32(out, spawn.m_fX);
    WriteF32(out, spawn.m_fZ);
    WriteF32(out, spawn.m_fFaceX);
    WriteF32(out, spawn.m_fFaceZ);
    out.WriteU8(spawn.m_nLevel);
    out.WriteU16(spawn.m_nID);
    WriteZeroName(out, spawn.m_Config);
}

// Leaves the end of the message to the caller: ReadCreatureMessage wants nothing behind the name,
// while ReadSpawnGroup goes on with the member ids. On false, spawn may be partly filled.
bool ReadCreature(PYX::CBinaryReader& in, tSpawnCreature& spawn)
{
    spawn.m_fX = in.ReadFloat();
    spawn.m_fZ = in.ReadFloat();
    spawn.m_fFaceX = in.ReadFloat();
    spawn.m_fFaceZ = in.ReadFloat();
    spawn.m_nLevel = in.ReadU8();
    spawn.m_nID = in.ReadU16();
    return !in.Failed() && ReadZeroName(in, spawn.m_Config);
}

int16_t BuildCreature(char* out, int capacity, int16_t type, const tSpawnCreature& spawn)
{
    CMessageWriter msg(out, capacity, type, kNoPlayer);
    WriteCreature(msg, spawn);
    return msg.Finish();
}

bool ReadCreatureMessage(const char* message, int length, int16_t type, tSpawnCreature& spawn)
{
    if (Payload(message, length, type) == nullptr)
        return false;
    PYX::CBinaryReader in = PayloadReader(message, length);
    tSpawnCreature read;
    if (!ReadCreature(in, read) || in.Remaining() != 0)
        return false;
    spawn = read;
    return true;
}

int16_t HeaderOnly(char* out, int capacity, int16_t type, uint8_t player)
{
    // The constructor has already written the whole header, so Finish only has to set its length.
    return CMessageWriter(out, capacity, type, player).Finish();
}

int16_t SingleU16(char* out, int capacity, int16_t type, uint8_t player, uint16_t value)
{
    CMessageWriter msg(out, capacity, type, player);
    msg.WriteU16(value);
    return msg.Finish();
}

// A message of exactly the header and one u16.
bool ReadSingleU16(const char* message, int length, int16_t type, uint16_t& value)
{
    if (Payload(message, length, type) == nullptr || length != kMessageHeaderSize + 2)
        return false;
    PYX::CBinaryReader in = PayloadReader(message, length);
    value = in.ReadU16();
    return !in.Failed();
}

// A group member as a snapshot carries it, or with its height as the
// group-members message carries it.
void WriteMember(CMessageWriter& out, const tGroupMemberRecord& member, bool withY)
{
    // 2 + 1 and four floats make 19 bytes; with the height it is 23. The two layouts have separate
    // size constants, and both sides must use the same one.
    out.WriteU16(member.m_nID);
    out.WriteU8(member.m_nState);
    WriteF32(out, member.m_fVelX);
    WriteF32(out, member.m_fVelZ);
    WriteF32(out, member.m_fPosX);
    if (withY)
        WriteF32(out, member.m_fPosY);
    WriteF32(out, member.m_fPosZ);
}

void ReadMember(PYX::CBinaryReader& in, tGroupMemberRecord& member, bool withY)
{
    member.m_nID = in.ReadU16();
    member.m_nState = in.ReadU8();
    member.m_fVelX = in.ReadFloat();
    member.m_fVelZ = in.ReadFloat();
    member.m_fPosX = in.ReadFloat();
    // For a snapshot member m_fPosY is left untouched, so the receiver has no height from this
    // message.
    if (withY)
        member.m_fPosY = in.ReadFloat();
    member.m_fPosZ = in.ReadFloat();
}

// Wrappers that fix the flag, because the list templates call with two arguments. The snapshot
// pair and the members pair must not be crossed: their records differ by four bytes.
void WriteSnapshotMember(CMessageWriter& out, const tGroupMemberRecord& member) { WriteMember(out, member, false); }
void ReadSnapshotMember(PYX::CBinaryReader& in, tGroupMemberRecord& member) { ReadMember(in, member, false); }
void WriteMembersRecord(CMessageWriter& out, const tGroupMemberRecord& member) { WriteMember(out, member, true); }
void ReadMembersRecord(PYX::CBinaryReader& in, tGroupMemberRecord& member) { ReadMember(in, member, true); }

bool ReadGroupRecord(PYX::CBinaryReader& in, tGroupSnapshotRecord& group)
{
    group.m_nActive = in.ReadU8();
    group.m_nID = in.ReadU16();
    group.m_nCount = in.ReadU16();
    if (in.Failed())
        return false;
    // No member bytes follow the header of an inactive group, whatever its count says, so the next
    // record begins right here.
    if (group.m_nActive == 0)
        return true;
    // Greater-than and not equality, because further groups may follow. It stands before resize so
    // that the count cannot claim more members than the message carries.
    if (static_cast<size_t>(group.m_nCount) * kGroupMemberRecordSize > in.Remaining())
        return false;
    group.m_Members.resize(group.m_nCount);
    for (tGroupMemberRecord& member : group.m_Members)
        ReadSnapshotMember(in, member);
    return !in.Failed();
}

}  // namespace

// Turns a hit amount into a whole number: the magnitude cut to an integer, plus one. 12.7 gives
// 13, 12.0 gives 13 as well, -3.2 gives 4 and 0 gives 1.
uint16_t ShownHitNumber(float amount)
{
    const float size = std::fabs(amount);
    // Written as a negated less-than so that NaN, for which the comparison is false, lands here
    // with the large values. From 65534 on the result is 65535; below that the cast and the + 1
    // stay in range, as 65533.9 gives 65534.
    if (!(size < static_cast<float>(std::numeric_limits<uint16_t>::max() - 1)))
        return std::numeric_limits<uint16_t>::max();
    return static_cast<uint16_t>(static_cast<uint16_t>(size) + 1);
}

// --- Client to server.

int16_t BuildPlayerVelocity(char* out, int capacity, const std::vector<tVelocityRecord>& records)
{
    // Refused because the u16 count would wrap, 65536 becoming 0. There is no cursor here: all
    // records fit into one message, or the result is 0.
    if (records.size() > std::numeric_limits<uint16_t>::max())
        return 0;
    CMessageWriter msg(out, capacity, MSG_PLAYER_VELOCITY, kNoPlayer);
    msg.WriteU16(static_cast<uint16_t>(records.size()));
    for (const tVelocityRecord& record : records) {
        msg.WriteU32(record.m_nSlot);
        WriteF32(msg, record.m_fX);
        WriteF32(msg, record.m_fY);
        WriteF32(msg, record.m_fZ);
    }
    return msg.Finish();
}

int16_t BuildPlayerAction(char* out, int capacity, uint8_t player, uint16_t action)
{
    return SingleU16(out, capacity, MSG_PLAYER_ACTION, player, action);
}

int16_t BuildLevelLoaded(char* out, int capacity, uint8_t player)
{
    return HeaderOnly(out, capacity, MSG_LEVEL_LOADED, player);
}

bool ReadPlayerVelocity(const char* message, int length, std::vector<tVelocityRecord>& records)
{
    return ReadList(message, length, MSG_PLAYER_VELOCITY, false, kVelocityRecordSize, records,
                    [](PYX::CBinaryReader& in, tVelocityRecord& record) {
                        record.m_nSlot = in.ReadU32();
                        record.m_fX = in.ReadFloat();
                        record.m_fY = in.ReadFloat();
                        record.m_fZ = in.ReadFloat();
                    });
}

bool ReadPlayerAction(const char* message, int length, uint16_t& action)
{
    uint16_t value = 0;
    // Checked in a local, so a refused message leaves action as it was.
    if (!ReadSingleU16(message, length, MSG_PLAYER_ACTION, value) || value >= kNumActions)
        return false;
    action = value;
    return true;
}

bool ReadLevelLoaded(const char* message, int length, uint8_t& player)
{
    if (Payload(message, length, MSG_LEVEL_LOADED) == nullptr)
        return false;
    // The sender is named by the header's player byte; the payload is not read.
    player = MessagePlayer(message);
    return true;
}

// --- Spawns and removals.

int16_t BuildSpawnEnemy(char* out, int capacity, const tSpawnCreature& spawn)
{
    return BuildCreature(out, capacity, MSG_SPAWN_ENEMY, spawn);
}

int16_t BuildSpawnBoss(char* out, int capacity, const tSpawnCreature& spawn)
{
    return BuildCreature(out, capacity, MSG_SPAWN_BOSS, spawn);
}

int16_t BuildKillEntity(char* out, int capacity, uint16_t id)
{
    return SingleU16(out, capacity, MSG_KILL_ENTITY, kNoPlayer, id);
}

int16_t BuildSpawnPet(char* out, int capacity, const tSpawnPet& spawn)
{
    CMessageWriter msg(out, capacity, MSG_SPAWN_PET, kNoPlayer);
    msg.WriteU16(spawn.m_nOwner);
    msg.WriteU8(spawn.m_nLevel);
    msg.WriteU16(spawn.m_nID);
    WriteZeroName(msg, spawn.m_Config);
    return msg.Finish();
}

int16_t BuildSpawnGroup(char* out, int capacity, const tSpawnGroup& spawn)
{
    // A group spawn is one message or none. The member ids have no cursor, so a list that does not
    // fit fails the whole message.
    if (spawn.m_Members.size() > std::numeric_limits<uint16_t>::max())
        return 0;
    CMessageWriter msg(out, capacity, MSG_SPAWN_GROUP, kNoPlayer);
    WriteCreature(msg, spawn.m_Group);
    msg.WriteU16(static_cast<uint16_t>(spawn.m_Members.size()));
    for (uint16_t member : spawn.m_Members)
        msg.WriteU16(member);
    return msg.Finish();
}

int16_t BuildSpawnProjectile(char* out, int capacity, const tSpawnProjectile& spawn)
{
    const size_t size = spawn.m_Setting.size();
    if (size == 0 || size > static_cast<size_t>(kMaxProjectileName))
        return 0;
    CMessageWriter msg(out, capacity, MSG_SPAWN_PROJECTILE, kNoPlayer);
    msg.WriteU32(spawn.m_nID);
    WriteF32(msg, spawn.m_fMomentum);
    msg.WriteU32(spawn.m_nOwner);
    // Holds the size minus one, which is why an empty name is refused above. A name of 12
    // characters stores 11, and 12 bytes without a NUL follow.
    msg.WriteU8(static_cast<uint8_t>(size - 1));
    msg.WriteBytes(spawn.m_Setting.data(), static_cast<int>(size));
    return msg.Finish();
}

int16_t BuildSpawnEmitter(char* out, int capacity, const tSpawnEmitter& spawn)
{
    CMessageWriter msg(out, capacity, MSG_SPAWN_EMITTER, kNoPlayer);
    WriteF32(msg, spawn.m_fX);
    WriteF32(msg, spawn.m_fY);
    WriteF32(msg, spawn.m_fZ);
    WriteF32(msg, spawn.m_fDuration);
    msg.WriteU16(spawn.m_nAttachment);
    // No length precedes this name, so its NUL is the only end marker and has to be sent. That is
    // also why the name stays the last field.
    msg.WriteBytes(spawn.m_Effect.c_str(), static_cast<int>(std::strlen(spawn.m_Effect.c_str()) + 1));
    return msg.Finish();
}

int16_t BuildGiveItem(char* out, int capacity, uint8_t slot, IItem* item)
{
    if (out == nullptr || capacity < kMessageHeaderSize)
        return 0;
    // The item goes in first, behind the space kept for the header. position starts there and is
    // afterwards taken as the length of the whole message.
    short position = kMessageHeaderSize;
    const size_t room = static_cast<size_t>(std::min(capacity, static_cast<int>(std::numeric_limits<int16_t>::max())));
    if (!CLootHandler::GetInstance()->GeneratePacket(out, room, item, position))
        return 0;
    // The writer is given only the header's bytes, so it cannot reach the item behind them. Its
    // Finish stores the header's own length, which the two assignments below replace with the full
    // one, so they have to come last.
    CMessageWriter header(out, kMessageHeaderSize, MSG_GIVE_ITEM, slot);
    header.Finish();
    out[0] = static_cast<char>(position & 0xFF);
    out[1] = static_cast<char>((position >> 8) & 0xFF);
    return position;
}

bool ReadSpawnEnemy(const char* message, int length, tSpawnCreature& spawn)
{
    return ReadCreatureMessage(message, length, MSG_SPAWN_ENEMY, spawn);
}

bool ReadSpawnBoss(const char* message, int length, tSpawnCreature& spawn)
{
    return ReadCreatureMessage(message, length, MSG_SPAWN_BOSS, spawn);
}

bool ReadKillEntity(const char* message, int length, uint16_t& id)
{
    return ReadSingleU16(message, length, MSG_KILL_ENTITY, id);
}

bool ReadSpawnPet(const char* message, int length, tSpawnPet& spawn)
{
    if (Payload(message, length, MSG_SPAWN_PET) == nullptr)
        return false;
    PYX::CBinaryReader in = PayloadReader(message, length);
    tSpawnPet read;
    read.m_nOwner = in.ReadU16();
    read.m_nLevel = in.ReadU8();
    read.m_nID = in.ReadU16();
    // The order matters: the fixed fields must have been read before the owner is judged, and the
    // name comes before the test that nothing is left. The owner has to be a player slot.
    if (in.Failed() || !IsSlot(read.m_nOwner) || !ReadZeroName(in, read.m_Config) || in.Remaining() != 0)
        return false;
    spawn = read;
    return true;
}

bool ReadSpawnGroup(const char* message, int length, tSpawnGroup& spawn)
{
    if (Payload(message, length, MSG_SPAWN_GROUP) == nullptr)
        return false;
    PYX::CBinaryReader in = PayloadReader(message, length);
    tSpawnGroup read;
    if (!ReadCreature(in, read.m_Group))
        return false;
    const uint16_t count = in.ReadU16();
    // Two bytes for each member must fill the rest exactly, so three members need six bytes.
    // Tested before resize, so the vector never outgrows the message.
    if (in.Failed() || in.Remaining() != static_cast<size_t>(count) * 2)
        return false;
    read.m_Members.resize(count);
    for (uint16_t& member : read.m_Members)
        member = in.ReadU16();
    if (in.Failed())
        return false;
    spawn = read;
    return true;
}

bool ReadSpawnProjectile(const char* message, int length, tSpawnProjectile& spawn)
{
    if (Payload(message, length, MSG_SPAWN_PROJECTILE) == nullptr)
        return false;
    PYX::CBinaryReader in = PayloadReader(message, length);
    tSpawnProjectile read;
    read.m_nID = in.ReadU32();
    read.m_fMomentum = in.ReadFloat();
    read.m_nOwner = in.ReadU32();
    // Adds back the one that the builder took off, so a stored 11 means 12 characters. The sum is
    // made in size_t, where 255 gives 256 and does not wrap to 0.
    const size_t size = static_cast<size_t>(in.ReadU8()) + 1;
    if (in.Failed() || size > static_cast<size_t>(kMaxProjectileName) || size != in.Remaining())
        return false;
    read.m_Setting.assign(size, '\0');
    // The length is explicit here, so a NUL could hide inside the name and C string code would see
    // a shorter one than the std::string holds. Such a name is refused.
    if (!in.ReadBytes(&read.m_Setting[0], size) || read.m_Setting.find('\0') != std::string::npos ||
        !IsSafeFileName(read.m_Setting))
        return false;
    spawn = read;
    return true;
}

bool ReadSpawnEmitter(const char* message, int length, tSpawnEmitter& spawn)
{
    if (Payload(message, length, MSG_SPAWN_EMITTER) == nullptr)
        return false;
    PYX::CBinaryReader in = PayloadReader(message, length);
    tSpawnEmitter read;
    read.m_fX = in.ReadFloat();
    read.m_fY = in.ReadFloat();
    read.m_fZ = in.ReadFloat();
    read.m_fDuration = in.ReadFloat();
    read.m_nAttachment = in.ReadU16();
    if (in.Failed())
        return false;
    // GetPosition counts from the start of the payload, so the header size is added to get back to
    // an offset in message.
    const char* name = message + kMessageHeaderSize + in.GetPosition();
    // The search is bounded by the bytes left, so a name without its NUL gives null and no read
    // past the message. The first NUL ends the name.
    const char* end = static_cast<const char*>(std::memchr(name, '\0', in.Remaining()));
    if (end == nullptr)
        return false;
    read.m_Effect.assign(name, end);
    if (!IsSafeFileName(read.m_Effect))
        return false;
    spawn = read;
    return true;
}

bool ReadGiveItem(const char* message, int length, uint8_t& slot, const char*& form, int& formLength)
{
    if (Payload(message, length, MSG_GIVE_ITEM) == nullptr || !IsSlot(MessagePlayer(message)))
        return false;
    tItemForm read;
    size_t consumed = 0;
    const size_t size = static_cast<size_t>(length - kMessageHeaderSize);
    // The form is parsed only to show that it is whole and fills the payload to the last byte. The
    // parsed copy is dropped, and the caller gets the raw bytes.
    if (!CItemForm::Read(Payload(message, length, MSG_GIVE_ITEM), size, read, consumed) || consumed != size)
        return false;
    slot = MessagePlayer(message);
    // Points into message, so it is good only while the caller's buffer still holds this message.
    form = message + kMessageHeaderSize;
    formLength = length - kMessageHeaderSize;
    return true;
}

// --- Lists of one frame.

int16_t BuildEntitiesKilled(char* out, int capacity, const std::vector<uint16_t>& ids, size_t& next)
{
    return BuildListPart(out, capacity, MSG_ENTITIES_KILLED, false, 2, ids, next, WriteU16Entry);
}

int16_t BuildEntitiesInactive(char* out, int capacity, const std::vector<uint16_t>& ids, size_t& next)
{
    return BuildListPart(out, capacity, MSG_ENTITIES_INACTIVE, false, 2, ids, next, WriteU16Entry);
}

int16_t BuildHits(char* out, int capacity, const std::vector<tDamage>& hits, size_t& next)
{
    // Hits without a finite amount are not sent. They are stepped over in next itself, so a list
    // that ends in such hits still brings the cursor to its end, and a caller looping on next
    // finishes.
    while (next < hits.size() && !std::isfinite(hits[next].amount))
        ++next;
    if (next >= hits.size())
        return 0;
    const size_t fit = std::min(Fitting(capacity, kListHeader16, kHitRecordSize),
                                static_cast<size_t>(std::numeric_limits<uint16_t>::max()));
    std::vector<size_t> taken;
    // The count precedes the records, so the hits are picked first. taken holds what is sent, end
    // how far the list was looked at. Amounts 5, NaN, 7 with room for two give taken {0, 2} and
    // end 3; with room for one, {0} and end 1, and the next call steps over the NaN.
    size_t end = next;
    for (; end < hits.size() && taken.size() < fit; ++end) {
        if (std::isfinite(hits[end].amount))
            taken.push_back(end);
    }
    // hits[next] is finite at this point, so nothing taken means that not even one record fits.
    if (taken.empty())
        return 0;
    CMessageWriter msg(out, capacity, MSG_HITS, kNoPlayer);
    msg.WriteU16(static_cast<uint16_t>(taken.size()));
    for (size_t index : taken) {
        const tDamage& hit = hits[index];
        msg.WriteU16(hit.sourceID);
        msg.WriteU16(hit.targetID);
        WriteF32(msg, hit.amount);
        msg.WriteU8(hit.kind);
    }
    const int16_t length = msg.Finish();
    // Moves to end and not by the number sent, since skipped hits may lie in between.
    if (length > 0)
        next = end;
    return length;
}

int16_t BuildBossSkills(char* out, int capacity, const std::vector<tBossSkillRecord>& skills, size_t& next)
{
    // Four bytes a record: two u8 and an s16, to be kept equal to kBossSkillRecordSize.
    return BuildListPart(out, capacity, MSG_BOSS_SKILLS, false, kBossSkillRecordSize, skills, next,
                         [](CMessageWriter& msg, const tBossSkillRecord& skill) {
                             msg.WriteU8(skill.m_nGroup);
                             msg.WriteU8(skill.m_nIndex);
                             msg.WriteS16(skill.m_nBoss);
                         });
}

int16_t BuildSkillObjectsDone(char* out, int capacity, const std::vector<uint32_t>& ids, size_t& next)
{
    return BuildListPart(out, capacity, MSG_SKILL_OBJECTS_DONE, true, 4, ids, next, WriteU32Entry);
}

int16_t BuildPlayersRespawn(char* out, int capacity, const std::vector<uint32_t>& slots)
{
    // Like the velocities, this list is not split: the slots go out in one message or not at all.
    if (slots.size() > std::numeric_limits<uint16_t>::max())
        return 0;
    CMessageWriter msg(out, capacity, MSG_PLAYERS_RESPAWN, kNoPlayer);
    msg.WriteU16(static_cast<uint16_t>(slots.size()));
    for (uint32_t slot : slots)
        msg.WriteU32(slot);
    return msg.Finish();
}

bool ReadEntitiesKilled(const char* message, int length, std::vector<uint16_t>& ids)
{
    return ReadList(message, length, MSG_ENTITIES_KILLED, false, 2, ids, ReadU16Entry);
}

bool ReadEntitiesInactive(const char* message, int length, std::vector<uint16_t>& ids)
{
    return ReadList(message, length, MSG_ENTITIES_INACTIVE, false, 2, ids, ReadU16Entry);
}

bool ReadHits(const char* message, int length, std::vector<tDamage>& hits)
{
    std::vector<tDamage> all;
    const bool read = ReadList(message, length, MSG_HITS, false, kHitRecordSize, all,
                               [](PYX::CBinaryReader& in, tDamage& hit) {
                                   hit.sourceID = in.ReadU16();
                                   hit.targetID = in.ReadU16();
                                   hit.amount = in.ReadFloat();
                                   hit.kind = in.ReadU8();
                               });
    if (!read)
        return false;
    // Hits without a finite amount are dropped and do not spoil the message, so a good read may
    // leave the list empty. The filter runs on the local vector, before the caller's list is
    // replaced.
    all.erase(std::remove_if(all.begin(), all.end(), [](const tDamage& hit) { return !std::isfinite(hit.amount); }),
              all.end());
    hits.swap(all);
    return true;
}

bool ReadBossSkills(const char* message, int length, std::vector<tBossSkillRecord>& skills)
{
    return ReadList(message, length, MSG_BOSS_SKILLS, false, kBossSkillRecordSize, skills,
                    [](PYX::CBinaryReader& in, tBossSkillRecord& skill) {
                        skill.m_nGroup = in.ReadU8();
                        skill.m_nIndex = in.ReadU8();
                        skill.m_nBoss = in.ReadS16();
                    });
}

bool ReadSkillObjectsDone(const char* message, int length, std::vector<uint32_t>& ids)
{
    return ReadList(message, length, MSG_SKILL_OBJECTS_DONE, true, 4, ids, ReadU32Entry);
}

bool ReadPlayersRespawn(const char* message, int length, std::vector<uint32_t>& slots)
{
    std::vector<uint32_t> read;
    if (!ReadList(message, length, MSG_PLAYERS_RESPAWN, false, 4, read, ReadU32Entry))
        return false;
    // A single slot out of range refuses the whole list; slots keeps its old content because the
    // swap comes after this test.
    if (std::any_of(read.begin(), read.end(), [](uint32_t slot) { return !IsSlot(slot); }))
        return false;
    slots.swap(read);
    return true;
}

// --- Snapshots.

int16_t BuildEntitySnapshot(char* out, int capacity, uint32_t sequence,
                            const std::vector<tEntitySnapshotRecord>& records, size_t& next)
{
    if (next >= records.size())
        return 0;
    size_t count = 0;
    // A record is counted while the size before it is within kEntitySnapshotFill, so the last one
    // may end past that mark. Were the mark 100, the header 11 and a record 20, the sizes 11, 31,
    // 51, 71 and 91 would pass: five records in 111 bytes. Fitting then cuts the count to the real
    // buffer.
    while (next + count < records.size() && kSnapshotHeader + static_cast<int>(count) * kEntitySnapshotRecordSize <=
                                                  kEntitySnapshotFill)
        ++count;
    count = std::min(count, Fitting(capacity, kSnapshotHeader, kEntitySnapshotRecordSize));
    return BuildPart(out, capacity, MSG_ENTITY_SNAPSHOT, records, next, count,
                     [sequence](CMessageWriter& msg, size_t n) {
                         // Each part carries the sequence, so a receiver can place it without the
                         // parts before it.
                         msg.WriteU32(sequence);
                         msg.WriteU16(static_cast<uint16_t>(n));
                     },
                     WriteEntitySnapshotRecord);
}

int16_t BuildPlayerSnapshot(char* out, int capacity, uint32_t sequence, const std::vector<tPlayerSnapshotRecord>& records)
{
    // No count is written. The receiver has to know the number of records, which
    // ReadPlayerSnapshot takes as present, and both sides must agree on which players they are and
    // in what order.
    if (records.size() > static_cast<size_t>(kMaxPlayers))
        return 0;
    CMessageWriter msg(out, capacity, MSG_PLAYER_SNAPSHOT, kNoPlayer);
    msg.WriteU32(sequence);
    for (const tPlayerSnapshotRecord& record : records)
        WritePlayerSnapshotRecord(msg, record);
    return msg.Finish();
}

int16_t BuildGroupSnapshot(char* out, int capacity, uint32_t sequence, const std::vector<tGroupSnapshotRecord>& groups,
                           size_t& group, size_t& member)
{
    if (group >= groups.size())
        return 0;
    const int limit = std::min(capacity, kClientDatagramSize);
    // Plan the part first: the group count precedes the records.
    int size = kSnapshotHeader;
    size_t g = group;
    size_t m = member;
    std::vector<size_t> parts;  // members of each record of this part
    // A new record is begun only while the size is within kGroupSnapshotFill and its header still
    // fits. Once begun, its members may run past that mark up to limit.
    while (g < groups.size() && size <= kGroupSnapshotFill && size + kGroupRecordHeaderSize <= limit) {
        const tGroupSnapshotRecord& record = groups[g];
        size += kGroupRecordHeaderSize;
        size_t take = 0;
        if (record.m_nActive != 0) {
            // m is the number of members of this group already sent. The min keeps the unsigned
            // subtraction from wrapping when m lies past the end of the list.
            const size_t left = record.m_Members.size() - std::min(m, record.m_Members.size());
            take = std::min({left, Fitting(limit, size, kGroupMemberRecordSize),
                             static_cast<size_t>(std::numeric_limits<uint16_t>::max())});
            size += static_cast<int>(take) * kGroupMemberRecordSize;
            // The group is split. With 10 members and room for 6, this part takes 6 and leaves g
            // on the group with m at 6. The next call writes a second record with the same id and
            // the other 4 members, then goes on to the next group.
            if (take < left) {
                parts.push_back(take);
                m += take;
                break;
            }
        }
        parts.push_back(take);
        ++g;
        m = 0;
    }
    // A lone record without members, of a group that still has some to send, would move neither
    // cursor, and a caller looping on them would not end. An inactive or empty group has moved g
    // on, so it is sent.
    if (parts.empty() || (parts.size() == 1 && parts[0] == 0 && g == group))
        return 0;
    CMessageWriter msg(out, limit, MSG_GROUP_SNAPSHOT, kNoPlayer);
    msg.WriteU32(sequence);
    msg.WriteU16(static_cast<uint16_t>(parts.size()));
    size_t first = member;
    for (size_t i = 0; i < parts.size(); ++i) {
        const tGroupSnapshotRecord& record = groups[group + i];
        msg.WriteU8(record.m_nActive);
        msg.WriteU16(record.m_nID);
        // For an active group this is the number of members in this part, not in the whole group,
        // because the reader takes that many records next. An inactive group passes on m_nCount
        // with no members behind it.
        msg.WriteU16(record.m_nActive != 0 ? static_cast<uint16_t>(parts[i]) : record.m_nCount);
        for (size_t k = 0; k < parts[i]; ++k)
            WriteSnapshotMember(msg, record.m_Members[first + k]);
        // Only the first record of a part can resume a split group; the ones behind it start at
        // member 0.
        first = 0;
    }
    const int16_t length = msg.Finish();
    // Both cursors move together and only behind a finished message. Moving one alone would skip
    // members or send them twice.
    if (length > 0) {
        group = g;
        member = m;
    }
    return length;
}

int16_t BuildGroupMembers(char* out, int capacity, uint16_t group, const std::vector<tGroupMemberRecord>& members,
                          size_t& next)
{
    if (next >= members.size())
        return 0;
    const int limit = std::min(capacity, kClientDatagramSize);
    // Needs no extra cap for the u16 count, since Fitting cannot give more than 32767. The group
    // id is in the head of each part, so a part can be read without the others.
    const size_t count = std::min(members.size() - next, Fitting(limit, kGroupMembersHeader, kGroupMembersRecordSize));
    return BuildPart(out, limit, MSG_GROUP_MEMBERS, members, next, count,
                     [group](CMessageWriter& msg, size_t n) {
                         msg.WriteU16(group);
                         msg.WriteU16(static_cast<uint16_t>(n));
                     },
                     WriteMembersRecord);
}

int16_t BuildEntityPosition(char* out, int capacity, uint32_t sequence, const std::vector<tEntityPositionRecord>& records)
{
    // This count is signed on the wire, unlike the other lists here, so the limit is 32767 and not
    // 65535.
    if (records.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max()))
        return 0;
    CMessageWriter msg(out, capacity, MSG_ENTITY_POSITION, kNoPlayer);
    msg.WriteU32(sequence);
    msg.WriteS16(static_cast<int16_t>(records.size()));
    for (const tEntityPositionRecord& record : records)
        WriteEntityPositionRecord(msg, record);
    return msg.Finish();
}

bool ReadEntitySnapshot(const char* message, int length, uint32_t& sequence, std::vector<tEntitySnapshotRecord>& records)
{
    if (Payload(message, length, MSG_ENTITY_SNAPSHOT) == nullptr)
        return false;
    PYX::CBinaryReader in = PayloadReader(message, length);
    const uint32_t seq = in.ReadU32();
    const uint16_t count = in.ReadU16();
    // The sequence is handed over only after the records have passed, so a refused snapshot
    // changes neither output.
    if (!ReadRecords(in, count, kEntitySnapshotRecordSize, records, ReadEntitySnapshotRecord))
        return false;
    sequence = seq;
    return true;
}

bool ReadPlayerSnapshot(const char* message, int length, int present, uint32_t& sequence,
                        std::vector<tPlayerSnapshotRecord>& records)
{
    // present is checked for range before it is multiplied. As the message has no count, its exact
    // length is the one sign that both sides mean the same number of players: two of them need 4 +
    // 2 * 22 = 48 payload bytes.
    if (Payload(message, length, MSG_PLAYER_SNAPSHOT) == nullptr || present < 0 || present > kMaxPlayers ||
        length != kMessageHeaderSize + 4 + present * kPlayerSnapshotRecordSize)
        return false;
    PYX::CBinaryReader in = PayloadReader(message, length);
    const uint32_t seq = in.ReadU32();
    if (!ReadRecords(in, static_cast<size_t>(present), kPlayerSnapshotRecordSize, records, ReadPlayerSnapshotRecord))
        return false;
    sequence = seq;
    return true;
}

bool ReadGroupSnapshot(const char* message, int length, uint32_t& sequence, std::vector<tGroupSnapshotRecord>& groups)
{
    if (Payload(message, length, MSG_GROUP_SNAPSHOT) == nullptr)
        return false;
    PYX::CBinaryReader in = PayloadReader(message, length);
    const uint32_t seq = in.ReadU32();
    const uint16_t count = in.ReadU16();
    // Each group needs at least its header, which bounds the vector before it is allocated. This
    // is only a lower limit, as members add to it.
    if (in.Failed() || static_cast<size_t>(count) * kGroupRecordHeaderSize > in.Remaining())
        return false;
    std::vector<tGroupSnapshotRecord> read(count);
    for (tGroupSnapshotRecord& group : read) {
        if (!ReadGroupRecord(in, group))
            return false;
    }
    // Now that the groups have said how many members they hold, nothing may be left over. Only
    // then are sequence and groups replaced.
    if (in.Remaining() != 0)
        return false;
    sequence = seq;
    groups.swap(read);
    return true;
}

bool ReadGroupMembers(const char* message, int length, uint16_t& group, std::vector<tGroupMemberRecord>& members)
{
    if (Payload(message, length, MSG_GROUP_MEMBERS) == nullptr)
        return false;
    PYX::CBinaryReader in = PayloadReader(message, length);
    const uint16_t id = in.ReadU16();
    const uint16_t count = in.ReadU16();
    if (!ReadRecords(in, count, kGroupMembersRecordSize, members, ReadMembersRecord))
        return false;
    group = id;
    return true;
}

bool ReadEntityPosition(const char* message, int length, uint32_t& sequence, std::vector<tEntityPositionRecord>& records)
{
    if (Payload(message, length, MSG_ENTITY_POSITION) == nullptr)
        return false;
    PYX::CBinaryReader in = PayloadReader(message, length);
    const uint32_t seq = in.ReadU32();
    const int16_t count = in.ReadS16();
    // Refused before the cast, which would turn -1 into a huge count.
    if (count < 0 ||
        !ReadRecords(in, static_cast<size_t>(count), kEntityPositionRecordSize, records, ReadEntityPositionRecord))
        return false;
    sequence = seq;
    return true;
}

// --- Players and objectives.

int16_t BuildPlayerActionDone(char* out, int capacity, uint8_t slot, uint16_t action)
{
    return SingleU16(out, capacity, MSG_PLAYER_ACTION_DONE, slot, action);
}

int16_t BuildPlayerStunned(char* out, int capacity, uint8_t slot, float duration)
{
    // The slot travels in the header's player byte here, so the payload is the duration alone.
    CMessageWriter msg(out, capacity, MSG_PLAYER_STUNNED, slot);
    WriteF32(msg, duration);
    return msg.Finish();
}

int16_t BuildPlayerDeath(char* out, int capacity, uint16_t slot)
{
    // Here the slot is the payload and the header names no player, so ReadPlayerDeath checks the
    // value and not the header.
    return SingleU16(out, capacity, MSG_PLAYER_DEATH, kNoPlayer, slot);
}

int16_t BuildGameOver(char* out, int capacity) { return HeaderOnly(out, capacity, MSG_GAME_OVER, kNoPlayer); }

int16_t BuildAllLevelLoaded(char* out, int capacity)
{
    return HeaderOnly(out, capacity, MSG_ALL_LEVEL_LOADED, kNoPlayer);
}

int16_t BuildObjectiveUpdate(char* out, int capacity, int16_t type, uint16_t slot, uint16_t objective)
{
    // Three kinds share one layout, so the caller picks the type. Another type gives 0 before the
    // buffer is touched.
    if (type != MSG_OBJECTIVE_PROGRESS && type != MSG_OBJECTIVE_COMPLETE && type != MSG_OBJECTIVE_FAIL)
        return 0;
    CMessageWriter msg(out, capacity, type, kNoPlayer);
    msg.WriteU16(slot);
    msg.WriteU16(objective);
    return msg.Finish();
}

bool ReadPlayerActionDone(const char* message, int length, uint8_t& slot, uint16_t& action)
{
    uint16_t value = 0;
    // The slot comes from the header and the action from the payload. Both must be in range before
    // either output is set.
    if (!ReadSingleU16(message, length, MSG_PLAYER_ACTION_DONE, value) || !IsSlot(MessagePlayer(message)) ||
        value >= kNumActions)
        return false;
    slot = MessagePlayer(message);
    action = value;
    return true;
}

bool ReadPlayerStunned(const char* message, int length, uint8_t& slot, float& duration)
{
    if (Payload(message, length, MSG_PLAYER_STUNNED) == nullptr || length != kMessageHeaderSize + 4 ||
        !IsSlot(MessagePlayer(message)))
        return false;
    PYX::CBinaryReader in = PayloadReader(message, length);
    const float value = in.ReadFloat();
    if (in.Failed())
        return false;
    slot = MessagePlayer(message);
    duration = value;
    return true;
}

bool ReadPlayerDeath(const char* message, int length, uint16_t& slot)
{
    uint16_t value = 0;
    if (!ReadSingleU16(message, length, MSG_PLAYER_DEATH, value) || !IsSlot(value))
        return false;
    slot = value;
    return true;
}

bool ReadObjectiveUpdate(const char* message, int length, int16_t& type, uint16_t& slot, uint16_t& objective)
{
    // Payload accepts a single type and does not serve here, so null and length are tested
    // directly. They have to come before MessageType, which reads the header.
    if (message == nullptr || length != kMessageHeaderSize + 4)
        return false;
    const int16_t kind = MessageType(message);
    if (kind != MSG_OBJECTIVE_PROGRESS && kind != MSG_OBJECTIVE_COMPLETE && kind != MSG_OBJECTIVE_FAIL)
        return false;
    PYX::CBinaryReader in = PayloadReader(message, length);
    const uint16_t player = in.ReadU16();
    const uint16_t id = in.ReadU16();
    if (in.Failed() || !IsSlot(player))
        return false;
    // Reports which of the three kinds arrived, since the caller cannot tell it from the layout.
    type = kind;
    slot = player;
    objective = id;
    return true;
}

bool ReadObjectiveCreate(const char* message, int length, const char*& record, int& recordLength)
{
    // Only the type and a non-empty payload are checked; the content of the record is left to the
    // caller. record points into message and is good only as long as that buffer is.
    if (Payload(message, length, MSG_OBJECTIVE_CREATE) == nullptr || length == kMessageHeaderSize)
        return false;
    record = message + kMessageHeaderSize;
    recordLength = length - kMessageHeaderSize;
    return true;
}

}  // namespace Messages
