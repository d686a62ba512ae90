/*
 * Turns the shop's events into network messages and back. A builder opens a CMessageWriter with
 * the message type and player byte, writes its fields in a fixed order and returns what Finish
 * gives. A reader gets a bounded reader from PayloadReader, or from PlayerReader where the header
 * must name a player, takes the fields in the same order, and then tests ok and Failed together.
 * That order is the whole format, with no field tags, so a builder and its reader have to change
 * together. Nothing is kept between calls, and bytes left over after the last field are not
 * refused.
 */
#include "ShopMessages.h"

#include "CBinaryReader.h"
#include "CMessageWriter.h"

#include <cmath>
#include <cstring>

namespace Messages {

namespace {

bool IsSlot(unsigned value) { return value < static_cast<unsigned>(kMaxPlayers); }

// The reader of a message of the given type that holds at least its header; a
// reader that has already failed otherwise.
PYX::CBinaryReader PayloadReader(const char* message, int length, int16_t type, bool& ok)
{
    // The order of the tests matters: the pointer and the length are checked before MessageType
    // looks into the header.
    ok = message != nullptr && length >= kMessageHeaderSize && MessageType(message) == type;
    // Leaving here also keeps the subtraction below from going negative, which as a size_t would
    // become a huge payload length.
    if (!ok)
        return PYX::CBinaryReader(nullptr, 0, "message");
    return PYX::CBinaryReader(reinterpret_cast<const unsigned char*>(message) + kMessageHeaderSize,
                              static_cast<size_t>(length - kMessageHeaderSize), "message");
}

// The same for a message that must name a player 0-3, which goes into slot.
PYX::CBinaryReader PlayerReader(const char* message, int length, int16_t type, uint8_t& slot, bool& ok)
{
    PYX::CBinaryReader in = PayloadReader(message, length, type, ok);
    // The header is looked at again only if PayloadReader accepted the message, and slot keeps its
    // old value when the player is refused.
    ok = ok && IsSlot(MessagePlayer(message));
    if (ok)
        slot = MessagePlayer(message);
    return in;
}

// Carries a float through WriteU32 as its bit pattern, so 1.0f travels as 0x3F800000 and no
// precision is lost. Copying with memcpy avoids the undefined behaviour of reading a float through
// an integer pointer.
uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float BitsFloat(uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// 32 bytes: the name cut to 32 characters, padded with zeros.
void WriteSkillName(CMessageWriter& out, const std::string& name)
{
    char field[kSkillNameSize] = {};
    // A name of exactly 32 characters fills the field and leaves no zero behind it; a 40 character
    // name loses its last eight.
    std::memcpy(field, name.data(), name.size() < sizeof field ? name.size() : sizeof field);
    out.WriteBytes(field, kSkillNameSize);
}

// At most 32 characters: a full field has no terminator.
std::string ReadSkillName(PYX::CBinaryReader& in)
{
    // The extra byte stays zero, so the string ends even when all 32 bytes are used; a shorter
    // name ends at its first zero.
    char field[kSkillNameSize + 1] = {};
    in.ReadBytes(field, kSkillNameSize);
    return std::string(field);
}

void WriteRecord(CMessageWriter& out, const tShopRecord& record)
{
    // The same capped count goes into the count byte and bounds the loop, so the two agree. With
    // six skills held, four are written and the record takes 31 + 4 * 33 = 163 bytes.
    const size_t count = record.m_Skills.size() < static_cast<size_t>(kMaxShopSkills) ? record.m_Skills.size()
                                                                                       : kMaxShopSkills;
    out.WriteU8(record.m_nSlot);
    out.WriteU32(record.m_nKills);
    out.WriteU32(record.m_nTotalKills);
    out.WriteU32(record.m_nExperience);
    out.WriteU32(record.m_nNeededExperience);
    out.WriteU32(record.m_nTotalExperience);
    out.WriteU8(record.m_nMomentumPotions);
    out.WriteU8(record.m_nHealthPotions);
    out.WriteU8(record.m_nLives);
    out.WriteU16(record.m_nLevel);
    out.WriteU32(record.m_nObjectiveBonus);
    out.WriteU8(static_cast<uint8_t>(count));
    for (size_t i = 0; i < count; ++i) {
        WriteSkillName(out, record.m_Skills[i].m_Name);
        out.WriteU8(record.m_Skills[i].m_nSlot);
    }
}

// A record whose skill entries all lie inside the message; the entry count byte
// may name more than four, which are stepped over.
bool ReadRecord(PYX::CBinaryReader& in, tShopRecord& record)
{
    // The 31 bytes are the fixed part: slot 1, five counters 20, potions and lives 3, level 2,
    // bonus 4 and the skill count 1. A field added here or in WriteRecord changes kShopRecordSize
    // too.
    if (in.Remaining() < static_cast<size_t>(kShopRecordSize))
        return false;
    record.m_nSlot = in.ReadU8();
    record.m_nKills = in.ReadU32();
    record.m_nTotalKills = in.ReadU32();
    record.m_nExperience = in.ReadU32();
    record.m_nNeededExperience = in.ReadU32();
    record.m_nTotalExperience = in.ReadU32();
    record.m_nMomentumPotions = in.ReadU8();
    record.m_nHealthPotions = in.ReadU8();
    record.m_nLives = in.ReadU8();
    record.m_nLevel = in.ReadU16();
    record.m_nObjectiveBonus = in.ReadU32();
    const unsigned count = in.ReadU8();
    // The entries are measured before any is read: a count of 6 needs 6 * 33 = 198 bytes still in
    // the message.
    if (in.Failed() || !IsSlot(record.m_nSlot) ||
        in.Remaining() < static_cast<size_t>(count) * static_cast<size_t>(kSkillEntrySize))
        return false;
    for (unsigned i = 0; i < count; ++i) {
        if (i >= static_cast<unsigned>(kMaxShopSkills)) {
            // Skipping the surplus entries keeps the reader aligned, as the next record starts
            // right behind the last entry. With a count of 6, entries 4 and 5 are passed over, 66
            // bytes in all.
            in.Skip(kSkillEntrySize);
            continue;
        }
        tShopSkillEntry entry;
        entry.m_Name = ReadSkillName(in);
        entry.m_nSlot = in.ReadU8();
        // The entry's bytes are already consumed at this point, so dropping it doesn't shift the
        // ones that follow.
        if (entry.m_nSlot < static_cast<uint8_t>(kMaxShopSkills))
            record.m_Skills.push_back(entry);
    }
    return !in.Failed();
}

int16_t WriteIndex(char* out, int capacity, int16_t type, uint8_t player, uint32_t index)
{
    CMessageWriter writer(out, capacity, type, player);
    writer.WriteU32(index);
    return writer.Finish();
}

// Shared by the two cursor messages, which differ only in type. It checks the player slot but not
// the index, which may be any 32-bit value, so the caller has to compare it with its own list.
bool ReadIndex(const char* message, int length, int16_t type, uint8_t& slot, uint32_t& index)
{
    bool ok = false;
    PYX::CBinaryReader in = PlayerReader(message, length, type, slot, ok);
    const uint32_t value = in.ReadU32();
    if (!ok || in.Failed())
        return false;
    index = value;
    return true;
}

}  // namespace

int16_t BuildShopStep(char* out, int capacity, uint8_t player)
{
    return CMessageWriter(out, capacity, MSG_SHOP_STEP, player).Finish();
}

int16_t BuildShopInput(char* out, int capacity, uint8_t player, uint16_t flags)
{
    CMessageWriter writer(out, capacity, MSG_SHOP_INPUT, player);
    writer.WriteU16(flags);
    return writer.Finish();
}

bool ReadShopStep(const char* message, int length)
{
    bool ok = false;
    // Only ok is of interest, as this message has no payload. The player byte isn't checked, since
    // the server knows the sender from the connection.
    PayloadReader(message, length, MSG_SHOP_STEP, ok);
    return ok;
}

bool ReadShopInput(const char* message, int length, uint16_t& flags)
{
    bool ok = false;
    PYX::CBinaryReader in = PayloadReader(message, length, MSG_SHOP_INPUT, ok);
    const uint16_t value = in.ReadU16();
    if (!ok || in.Failed())
        return false;
    flags = value;
    return true;
}

int16_t BuildShopStage(char* out, int capacity, uint8_t player, uint8_t stage, uint32_t gold)
{
    CMessageWriter writer(out, capacity, MSG_SHOP_STAGE, player);
    writer.WriteU8(stage);
    // ReadShopStage makes the same test on the stage byte, so both must change together. Stage 2
    // has a payload of five bytes, the others one.
    if (stage == 2)
        writer.WriteU32(gold);
    return writer.Finish();
}

int16_t BuildShopCursor(char* out, int capacity, uint8_t player, uint16_t flags)
{
    CMessageWriter writer(out, capacity, MSG_SHOP_CURSOR, player);
    writer.WriteU16(flags);
    return writer.Finish();
}

int16_t BuildShopEquipment(char* out, int capacity, uint8_t player, uint32_t tab, uint32_t index)
{
    CMessageWriter writer(out, capacity, MSG_SHOP_EQUIPMENT, player);
    writer.WriteU32(tab);
    writer.WriteU32(index);
    return writer.Finish();
}

int16_t BuildShopOpen(char* out, int capacity, const std::vector<tShopRecord>& records)
{
    // No single player is named in the header, because each record carries its own slot;
    // ReadShopOpen therefore uses PayloadReader and leaves the slot check to ReadRecord.
    CMessageWriter writer(out, capacity, MSG_SHOP_OPEN, kNoPlayer);
    writer.WriteS16(static_cast<int16_t>(records.size()));
    for (const tShopRecord& record : records)
        WriteRecord(writer, record);
    return writer.Finish();
}

int16_t BuildExperienceSpent(char* out, int capacity, uint8_t player, uint8_t purchase)
{
    CMessageWriter writer(out, capacity, MSG_EXPERIENCE_SPENT, player);
    writer.WriteU8(purchase);
    return writer.Finish();
}

int16_t BuildShopSupplyCursor(char* out, int capacity, uint8_t player, uint32_t index)
{
    return WriteIndex(out, capacity, MSG_SHOP_SUPPLY_CURSOR, player, index);
}

int16_t BuildShopSkillCursor(char* out, int capacity, uint8_t player, uint32_t index)
{
    return WriteIndex(out, capacity, MSG_SHOP_SKILL_CURSOR, player, index);
}

int16_t BuildShopSkills(char* out, int capacity, uint8_t player, const std::vector<std::string>& names)
{
    CMessageWriter writer(out, capacity, MSG_SHOP_SKILLS, player);
    writer.WriteU8(static_cast<uint8_t>(names.size()));
    for (const std::string& name : names) {
        WriteSkillName(writer, name);
        // The zero stands where a record's skill entry has its slot, giving both lists the same 33
        // byte entry. ReadShopSkills skips it.
        writer.WriteU8(0);
    }
    // The count travels in one byte, so 256 names would be announced as 0; such a list gives no
    // message at all.
    return names.size() > 255 ? 0 : writer.Finish();
}

int16_t BuildLevelUp(char* out, int capacity, uint8_t player, const tLevelUp& levelUp)
{
    CMessageWriter writer(out, capacity, MSG_LEVEL_UP, player);
    writer.WriteU16(levelUp.m_nLevel);
    writer.WriteU32(FloatBits(levelUp.m_fHealth));
    writer.WriteU32(FloatBits(levelUp.m_fMaxHealth));
    writer.WriteS16(levelUp.m_nMaxMomentum);
    writer.WriteU32(levelUp.m_nAttack);
    writer.WriteS16(levelUp.m_nDefense);
    writer.WriteU32(FloatBits(levelUp.m_fAttackSpeed));
    writer.WriteU32(FloatBits(levelUp.m_fMoveSpeed));
    writer.WriteU32(FloatBits(levelUp.m_fScale));
    return writer.Finish();
}

bool ReadShopStage(const char* message, int length, uint8_t& slot, uint8_t& stage, uint32_t& gold)
{
    bool ok = false;
    uint8_t player = 0;
    PYX::CBinaryReader in = PlayerReader(message, length, MSG_SHOP_STAGE, player, ok);
    const uint8_t value = in.ReadU8();
    // A stage 2 message that ends before its gold makes the reader fail and is refused below. For
    // another stage nothing more is read and gold comes out as 0.
    const uint32_t amount = value == 2 ? in.ReadU32() : 0;
    if (!ok || in.Failed() || value < 1 || value > kLastShopStage)
        return false;
    slot = player;
    stage = value;
    gold = amount;
    return true;
}

bool ReadShopCursor(const char* message, int length, uint8_t& slot, uint16_t& flags)
{
    bool ok = false;
    uint8_t player = 0;
    PYX::CBinaryReader in = PlayerReader(message, length, MSG_SHOP_CURSOR, player, ok);
    const uint16_t value = in.ReadU16();
    if (!ok || in.Failed())
        return false;
    slot = player;
    flags = value;
    return true;
}

bool ReadShopEquipment(const char* message, int length, uint8_t& slot, uint32_t& tab, uint32_t& index)
{
    bool ok = false;
    uint8_t player = 0;
    PYX::CBinaryReader in = PlayerReader(message, length, MSG_SHOP_EQUIPMENT, player, ok);
    const uint32_t family = in.ReadU32();
    const uint32_t entry = in.ReadU32();
    if (!ok || in.Failed() || family >= kShopTabs)
        return false;
    slot = player;
    tab = family;
    index = entry;
    return true;
}

bool ReadShopOpen(const char* message, int length, std::vector<tShopRecord>& records)
{
    bool ok = false;
    PYX::CBinaryReader in = PayloadReader(message, length, MSG_SHOP_OPEN, ok);
    const int16_t count = in.ReadS16();
    // The count is bounded before it sizes the vector, so a negative value never reaches the cast
    // to size_t.
    if (!ok || in.Failed() || count < 0 || count > kMaxPlayers)
        return false;
    std::vector<tShopRecord> read(static_cast<size_t>(count));
    for (tShopRecord& record : read) {
        if (!ReadRecord(in, record))
            return false;
    }
    // The caller's list is replaced only once every record has been read; one bad record leaves it
    // as it was.
    records.swap(read);
    return true;
}

bool ReadExperienceSpent(const char* message, int length, uint8_t& slot, uint8_t& purchase)
{
    bool ok = false;
    uint8_t player = 0;
    PYX::CBinaryReader in = PlayerReader(message, length, MSG_EXPERIENCE_SPENT, player, ok);
    const uint8_t value = in.ReadU8();
    if (!ok || in.Failed() || value >= kPurchases)
        return false;
    slot = player;
    purchase = value;
    return true;
}

bool ReadShopSupplyCursor(const char* message, int length, uint8_t& slot, uint32_t& index)
{
    return ReadIndex(message, length, MSG_SHOP_SUPPLY_CURSOR, slot, index);
}

bool ReadShopSkillCursor(const char* message, int length, uint8_t& slot, uint32_t& index)
{
    return ReadIndex(message, length, MSG_SHOP_SKILL_CURSOR, slot, index);
}

bool ReadShopSkills(const char* message, int length, uint8_t& slot, std::vector<std::string>& names)
{
    bool ok = false;
    uint8_t player = 0;
    PYX::CBinaryReader in = PlayerReader(message, length, MSG_SHOP_SKILLS, player, ok);
    const unsigned count = in.ReadU8();
    // Checked before the loop, so a count of 255 with fewer than 255 * 33 = 8415 bytes behind it
    // is refused before any name is stored. A count of 0 is valid and gives an empty list.
    if (!ok || in.Failed() || in.Remaining() < static_cast<size_t>(count) * static_cast<size_t>(kSkillEntrySize))
        return false;
    std::vector<std::string> read;
    for (unsigned i = 0; i < count; ++i) {
        read.push_back(ReadSkillName(in));
        in.Skip(1);
    }
    if (in.Failed())
        return false;
    slot = player;
    names.swap(read);
    return true;
}

bool ReadLevelUp(const char* message, int length, uint8_t& slot, tLevelUp& levelUp)
{
    bool ok = false;
    uint8_t player = 0;
    PYX::CBinaryReader in = PlayerReader(message, length, MSG_LEVEL_UP, player, ok);
    // The fields go into a local copy in BuildLevelUp's order, 30 bytes in all, so a refused
    // message leaves the caller's levelUp unchanged.
    tLevelUp read;
    read.m_nLevel = in.ReadU16();
    read.m_fHealth = BitsFloat(in.ReadU32());
    read.m_fMaxHealth = BitsFloat(in.ReadU32());
    read.m_nMaxMomentum = in.ReadS16();
    read.m_nAttack = in.ReadU32();
    read.m_nDefense = in.ReadS16();
    read.m_fAttackSpeed = BitsFloat(in.ReadU32());
    read.m_fMoveSpeed = BitsFloat(in.ReadU32());
    read.m_fScale = BitsFloat(in.ReadU32());
    if (!ok || in.Failed())
        return false;
    // Failed only tells whether the bytes were there; any four bytes make a float, and 0x7F800000,
    // for one, is infinity. Infinities and NaN are refused here, while zero and negative values
    // pass.
    for (float value : {read.m_fHealth, read.m_fMaxHealth, read.m_fAttackSpeed, read.m_fMoveSpeed, read.m_fScale}) {
        if (!std::isfinite(value))
            return false;
    }
    slot = player;
    levelUp = read;
    return true;
}

}  // namespace Messages
