/*
 * Checks the byte layout of the shop's network messages and how their readers treat damaged input.
 * Cases pairs each stored dump with a builder call and a reader check, and most tests walk that
 * table or pick from it. The dumps are compared with what the builders write and read back, then
 * cut short, given another type or changed in one byte, which the readers must refuse. Messages no
 * dump covers, such as a record with five skill entries or a level-up with a NaN, are made inside
 * their tests. The last test covers the builders' own limit, the size of the buffer.
 */
#include "Messages.h"
#include "ShopMessages.h"

#include "HexFixture.h"
#include "MessageBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

using namespace Messages;

namespace {

// Fills the name field exactly: a skill entry in the opening has 33 bytes, 32 for the name and the
// last for the slot. Anything longer is cut, so kLongName + "tail" reads back as kLongName.
const std::string kLongName = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef";  // 32 characters

std::string LoadDump(const std::string& name)
{
    return ReadHexFile(std::string(MURKHAVEN_FIXTURES) + "/messages/" + name + ".hex");
}

std::string Built(const tMessageBuild& build)
{
    return BuiltMessage(build, kMaxMessageSize);
}

using tReader = std::function<bool(const std::string&)>;

tShopRecord Record(uint8_t slot)
{
    tShopRecord record;
    record.m_nSlot = slot;
    return record;
}

// The two records differ in size, 97 bytes with two skills and 31 with none, so the reader must
// work out where the second one starts. Their slots, 0 and 2, leave a gap, which shows that the
// slot is read and not counted.
std::vector<tShopRecord> OpenRecords()
{
    tShopRecord first = Record(0);
    first.m_nKills = 12;
    first.m_nTotalKills = 40;
    first.m_nExperience = 2750;
    first.m_nNeededExperience = 2000;
    first.m_nTotalExperience = 9100;
    first.m_nMomentumPotions = 3;
    first.m_nHealthPotions = 4;
    first.m_nLives = 2;
    first.m_nLevel = 2;
    first.m_nObjectiveBonus = 500;
    first.m_Skills = {{"Slash", 0}, {kLongName + "tail", 3}};
    tShopRecord second = Record(2);
    second.m_nTotalKills = 5;
    second.m_nExperience = 100;
    second.m_nNeededExperience = 1000;
    second.m_nTotalExperience = 100;
    second.m_nHealthPotions = 1;
    second.m_nLives = 255;
    second.m_nLevel = 1;
    return {first, second};
}

// The fractions here, such as 150.5 and 1.25, are exact in binary, so the reader check can compare
// them with ==.
tLevelUp LevelUpValues()
{
    tLevelUp up;
    up.m_nLevel = 3;
    up.m_fHealth = 150.5f;
    up.m_fMaxHealth = 200.0f;
    up.m_nMaxMomentum = 120;
    up.m_nAttack = 42;
    up.m_nDefense = 7;
    up.m_fAttackSpeed = 1.25f;
    up.m_fMoveSpeed = 4.5f;
    up.m_fScale = 1.0f;
    return up;
}

// One message in three forms: the name of its dump, the call that builds it, and a check that
// returns true only if the reader accepts the bytes and the values match.
struct tCase {
    const char* dump;
    std::function<int16_t(char*, int)> build;
    tReader read;
};

// The reader checks start their outputs at values the message does not hold, such as slot = 9
// where 0 is expected, so a reader that returns true without writing a field fails. Flags like
// 0x0108 use both bytes, so swapped bytes would show as 0x0801.
std::vector<tCase> Cases()
{
    return {
        {"shop-step", [](char* b, int c) { return BuildShopStep(b, c, 1); },
         [](const std::string& m) { return ReadShopStep(m.data(), int(m.size())); }},
        {"shop-input", [](char* b, int c) { return BuildShopInput(b, c, 2, 0x0108); },
         [](const std::string& m) {
             uint16_t flags = 0;
             return ReadShopInput(m.data(), int(m.size()), flags) && flags == 0x0108;
         }},
        {"shop-stage", [](char* b, int c) { return BuildShopStage(b, c, 0, 3, 77); },
         [](const std::string& m) {
             uint8_t slot = 9, stage = 0;
             uint32_t gold = 1;
             // The builder was given 77, but gold is sent only with stage 2. For stage 3 the
             // reader must set it to 0, not leave the 1 from above.
             return ReadShopStage(m.data(), int(m.size()), slot, stage, gold) && slot == 0 && stage == 3 && gold == 0;
         }},
        {"shop-stage-supplies", [](char* b, int c) { return BuildShopStage(b, c, 1, 2, 0x1234); },
         [](const std::string& m) {
             uint8_t slot = 0, stage = 0;
             uint32_t gold = 0;
             return ReadShopStage(m.data(), int(m.size()), slot, stage, gold) && slot == 1 && stage == 2 &&
                    gold == 0x1234;
         }},
        {"shop-cursor", [](char* b, int c) { return BuildShopCursor(b, c, 3, 0x0090); },
         [](const std::string& m) {
             uint8_t slot = 0;
             uint16_t flags = 0;
             return ReadShopCursor(m.data(), int(m.size()), slot, flags) && slot == 3 && flags == 0x0090;
         }},
        {"shop-equipment", [](char* b, int c) { return BuildShopEquipment(b, c, 1, 2, 5); },
         [](const std::string& m) {
             uint8_t slot = 0;
             uint32_t tab = 0, index = 0;
             return ReadShopEquipment(m.data(), int(m.size()), slot, tab, index) && slot == 1 && tab == 2 &&
                    index == 5;
         }},
        {"shop-open", [](char* b, int c) { return BuildShopOpen(b, c, OpenRecords()); },
         [](const std::string& m) {
             std::vector<tShopRecord> records;
             if (!ReadShopOpen(m.data(), int(m.size()), records) || records.size() != 2)
                 return false;
             const tShopRecord& a = records[0];
             const tShopRecord& b = records[1];
             return a.m_nSlot == 0 && a.m_nKills == 12 && a.m_nTotalKills == 40 && a.m_nExperience == 2750 &&
                    a.m_nNeededExperience == 2000 && a.m_nTotalExperience == 9100 && a.m_nMomentumPotions == 3 &&
                    a.m_nHealthPotions == 4 && a.m_nLives == 2 && a.m_nLevel == 2 && a.m_nObjectiveBonus == 500 &&
                    a.m_Skills.size() == 2 && a.m_Skills[0].m_Name == "Slash" && a.m_Skills[0].m_nSlot == 0 &&
                    a.m_Skills[1].m_Name == kLongName && a.m_Skills[1].m_nSlot == 3 && b.m_nSlot == 2 &&
                    b.m_nLives == 255 && b.m_Skills.empty();
         }},
        {"shop-experience-spent", [](char* b, int c) { return BuildExperienceSpent(b, c, 0, 2); },
         [](const std::string& m) {
             uint8_t slot = 9, purchase = 0;
             return ReadExperienceSpent(m.data(), int(m.size()), slot, purchase) && slot == 0 && purchase == 2;
         }},
        {"shop-supply-cursor", [](char* b, int c) { return BuildShopSupplyCursor(b, c, 2, 3); },
         [](const std::string& m) {
             uint8_t slot = 0;
             uint32_t index = 0;
             return ReadShopSupplyCursor(m.data(), int(m.size()), slot, index) && slot == 2 && index == 3;
         }},
        {"shop-skill-cursor", [](char* b, int c) { return BuildShopSkillCursor(b, c, 1, 2); },
         [](const std::string& m) {
             uint8_t slot = 0;
             uint32_t index = 0;
             return ReadShopSkillCursor(m.data(), int(m.size()), slot, index) && slot == 1 && index == 2;
         }},
        {"shop-skills", [](char* b, int c) { return BuildShopSkills(b, c, 0, {"Fireball", kLongName}); },
         [](const std::string& m) {
             uint8_t slot = 9;
             std::vector<std::string> names;
             return ReadShopSkills(m.data(), int(m.size()), slot, names) && slot == 0 &&
                    names == std::vector<std::string>{"Fireball", kLongName};
         }},
        {"shop-skills-empty", [](char* b, int c) { return BuildShopSkills(b, c, 3, {}); },
         [](const std::string& m) {
             uint8_t slot = 0;
             // The old entry must be gone afterwards: the reader replaces the list even when the
             // message holds no names.
             std::vector<std::string> names{"stale"};
             return ReadShopSkills(m.data(), int(m.size()), slot, names) && slot == 3 && names.empty();
         }},
        {"shop-level-up", [](char* b, int c) { return BuildLevelUp(b, c, 2, LevelUpValues()); },
         [](const std::string& m) {
             uint8_t slot = 0;
             tLevelUp up;
             return ReadLevelUp(m.data(), int(m.size()), slot, up) && slot == 2 && up.m_nLevel == 3 &&
                    up.m_fHealth == 150.5f && up.m_fMaxHealth == 200.0f && up.m_nMaxMomentum == 120 &&
                    up.m_nAttack == 42 && up.m_nDefense == 7 && up.m_fAttackSpeed == 1.25f &&
                    up.m_fMoveSpeed == 4.5f && up.m_fScale == 1.0f;
         }},
    };
}

// Returns a reference into cases, so the caller has to keep that vector alive while using it. An
// unknown name gives the empty static function, and calling that throws, so a misspelt dump name
// cannot pass unnoticed.
const tReader& ReaderOf(const std::vector<tCase>& cases, const char* dump)
{
    for (const tCase& c : cases)
        if (std::string(c.dump) == dump)
            return c.read;
    static const tReader none;
    return none;
}

}  // namespace

TEST(ShopMessages, EachBuilderWritesItsGoldenDumpAndItsReaderReadsItBack)
{
    for (const tCase& c : Cases()) {
        SCOPED_TRACE(c.dump);
        const std::string dump = LoadDump(c.dump);
        // The reader below gets the stored dump, not the bytes built here, so a matching mistake
        // in builder and reader cannot hide.
        EXPECT_EQ(Built(c.build), dump);
        EXPECT_TRUE(c.read(dump));
    }
}

TEST(ShopMessages, LengthsFollowTheStageAndTheSkillCount)
{
    EXPECT_EQ(LoadDump("shop-stage").size(), 6u);
    EXPECT_EQ(LoadDump("shop-stage-supplies").size(), 10u);
    EXPECT_EQ(LoadDump("shop-skills-empty").size(), 6u);
    // Skills in slots 0 and 3 make a record of 31 + 2 x 33 bytes.
    EXPECT_EQ(LoadDump("shop-open").size(), 7u + 97u + 31u);
    for (uint8_t stage : {1, 3, 4})
        EXPECT_EQ(Built([&](char* b, int c) { return BuildShopStage(b, c, 0, stage, 99); }).size(), 6u);
}

TEST(ShopMessages, EveryCutCopyAndEveryCopyOfAnotherTypeIsRefused)
{
    for (const tCase& c : Cases()) {
        SCOPED_TRACE(c.dump);
        const std::string dump = LoadDump(c.dump);
        for (size_t cut = 0; cut < dump.size(); ++cut)
            EXPECT_FALSE(c.read(TruncatedMessage(dump, cut))) << "cut at " << cut;
        std::string other = dump;
        other[2] = static_cast<char>(99);
        EXPECT_FALSE(c.read(other));
    }
}

// Player bytes, stages, tabs, purchases and counts that lie about the message.
TEST(ShopMessages, LyingFieldsAreRefused)
{
    struct tLie {
        const char* dump;
        size_t offset;
        uint8_t value;
    };
    // Byte 4 holds the player, or in the opening bytes 5 and 6 hold the record count. The
    // equipment tab fills bytes 5 to 8, low byte first, so 0x80 at 8 makes it 0x80000002. A
    // record's skill count is the last of its 31 fixed bytes, hence 7 + 30. Raising it to 3 asks
    // for 31 + 99 = 130 bytes where 128 follow the header.
    const tLie lies[] = {
        {"shop-stage", 4, 4},              // no such player
        {"shop-stage", 5, 0},              // stage 0 is never sent
        {"shop-stage", 5, 5},
        {"shop-stage", 5, 2},              // supplies without the gold
        {"shop-cursor", 4, 0xFF},
        {"shop-equipment", 5, 4},          // tab 4 equips nothing
        {"shop-equipment", 8, 0x80},       // a tab far out of range
        {"shop-experience-spent", 5, 3},   // no such purchase
        {"shop-supply-cursor", 4, 7},
        {"shop-skill-cursor", 4, 0xFF},
        {"shop-skills", 5, 3},             // three entries in the room of two
        {"shop-skills", 5, 0xFF},
        {"shop-skills", 4, 4},
        {"shop-level-up", 4, 5},
        {"shop-open", 5, 5},               // five records
        {"shop-open", 6, 0x80},            // a negative count
        {"shop-open", 5, 3},               // a third record past the end
        {"shop-open", 7, 4},               // record of slot 4
        {"shop-open", 7 + 30, 3},          // a third skill entry past the record
        {"shop-open", 7 + 97 + 30, 1},     // the last record's entry past the end
    };
    const auto cases = Cases();
    for (const tLie& lie : lies) {
        SCOPED_TRACE(std::string(lie.dump) + " at " + std::to_string(lie.offset));
        std::string message = LoadDump(lie.dump);
        message[lie.offset] = static_cast<char>(lie.value);
        EXPECT_FALSE(ReaderOf(cases, lie.dump)(message));
    }
}

TEST(ShopMessages, OpenRecordsAreWalkedWholeWithAtMostFourSkillEntriesRead)
{
    // Five entries, the third naming slot 7: it is dropped, the fifth is stepped over.
    tShopRecord record = Record(1);
    // The builder writes slot 7 as it stands, as the length below shows with four full entries;
    // dropping it is the reader's work.
    record.m_Skills = {{"a", 0}, {"b", 1}, {"c", 7}, {"d", 3}};
    char buffer[kMaxMessageSize];
    int16_t length = BuildShopOpen(buffer, sizeof buffer, {record, Record(3)});
    ASSERT_EQ(length, 7 + 31 + 4 * 33 + 31);
    // Splice a fifth entry into the first record and raise its count.
    std::string message(buffer, static_cast<size_t>(length));
    std::string fifth(33, '\0');
    fifth[0] = 'e';
    // Slot 2 is valid and otherwise unused, so only the limit of four entries can keep this one
    // out of the result.
    fifth[32] = 2;
    // Offset 170 is the end of the first record, right before the second. The length in the first
    // two bytes, low byte first, must follow the insertion: 201 + 33 = 234.
    message.insert(7 + 31 + 4 * 33, fifth);
    message[7 + 30] = 5;
    message[0] = static_cast<char>(message.size() & 0xFF);
    message[1] = static_cast<char>(message.size() >> 8);

    std::vector<tShopRecord> records;
    ASSERT_TRUE(ReadShopOpen(message.data(), int(message.size()), records));
    ASSERT_EQ(records.size(), 2u);
    // Five entries less the one for slot 7 and the one past the limit. The second record's slot,
    // checked last, shows that the reader still stepped over all five.
    ASSERT_EQ(records[0].m_Skills.size(), 3u);
    EXPECT_EQ(records[0].m_Skills[0].m_Name, "a");
    EXPECT_EQ(records[0].m_Skills[1].m_Name, "b");
    EXPECT_EQ(records[0].m_Skills[2].m_Name, "d");
    EXPECT_EQ(records[1].m_nSlot, 3);
}

TEST(ShopMessages, LevelUpValuesThatAreNotFiniteAreRefused)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (float value : bad) {
        // Puts one bad value into one field at a time, 3 x 5 = 15 messages, so a check missing for
        // a single field is noticed.
        for (float tLevelUp::*field : {&tLevelUp::m_fHealth, &tLevelUp::m_fMaxHealth, &tLevelUp::m_fAttackSpeed,
                                       &tLevelUp::m_fMoveSpeed, &tLevelUp::m_fScale}) {
            tLevelUp up = LevelUpValues();
            up.*field = value;
            char buffer[kMaxMessageSize];
            const int16_t length = BuildLevelUp(buffer, sizeof buffer, 0, up);
            uint8_t slot = 0;
            tLevelUp read;
            EXPECT_FALSE(ReadLevelUp(buffer, length, slot, read));
        }
    }
}

TEST(ShopMessages, BuildersThatDoNotFitWriteNothing)
{
    char buffer[kMaxMessageSize];
    // 40 bytes would hold the header and the fixed part of the first record, but not its skills;
    // the answer is 0, not a shortened message.
    EXPECT_EQ(BuildShopOpen(buffer, 40, OpenRecords()), 0);
    EXPECT_EQ(BuildLevelUp(buffer, 34, 0, LevelUpValues()), 0);
    // Names take a fixed width, so even a single letter does not fit in 38 bytes, although the
    // message without names needs only 6.
    EXPECT_EQ(BuildShopSkills(buffer, 38, 0, {"a"}), 0);
    // Four records of four skills, the largest opening, fit the buffer.
    tShopRecord full = Record(0);
    full.m_Skills = {{kLongName, 0}, {kLongName, 1}, {kLongName, 2}, {kLongName, 3}};
    // 7 + 4 x (31 + 4 x 33) = 7 + 4 x 163 = 659. Only the size matters here, so the same record
    // can stand in four times.
    EXPECT_EQ(BuildShopOpen(buffer, sizeof buffer, {full, full, full, full}), 659);
}
