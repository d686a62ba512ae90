/*
 * Checks the level messages byte for byte, in both directions. One table pairs each golden dump
 * with a builder, a length worked out by hand and a reader that rebuilds the message from what it
 * read; the general tests walk this table with whole, truncated, patched and too tightly buffered
 * messages. An empty string stands for a refusal by builder or reader throughout. Further tests
 * cover limits of single messages and lists that must be split, where a cursor passed by reference
 * carries the position from one part to the next.
 */
#include "LevelMessages.h"
#include "Messages.h"

#include "CLootHandler.h"
#include "IBaseObjective.h"
#include "IItem.h"
#include "core/MemManager.h"
#include "tDamage.h"
#include "tObjectiveData.h"

#include "HexFixture.h"
#include "MessageBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>

using namespace Messages;

namespace {

// Hex dumps are text and are decoded, while other fixtures are taken as raw bytes. A raw file that
// does not open is reported by the expectation and then gives an empty string.
std::string LoadBytes(const std::string& path, bool hex)
{
    if (hex)
        return ReadHexFile(path);
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string LoadDump(const std::string& name)
{
    return LoadBytes(std::string(MURKHAVEN_FIXTURES) + "/messages/" + name + ".hex", true);
}

using tBuild = tMessageBuild;

// The default capacity is the server's buffer, so only tests about limits pass their own. A
// builder that refuses shows as an empty string.
std::string Built(const tBuild& build, int capacity = kServerBufferSize)
{
    return BuiltMessage(build, capacity);
}

// Writes the value low byte first, so 258 becomes 02 01. The message is taken by value, which
// leaves the caller's copy intact; offset + 1 must still lie inside it.
std::string Patched(std::string message, size_t offset, uint16_t value)
{
    message[offset] = static_cast<char>(value & 0xFF);
    message[offset + 1] = static_cast<char>(value >> 8);
    return message;
}

// A reader that rebuilds what it read: empty when it refused the message.
using tReread = std::function<std::string(const std::string&)>;

// Joins a reader and a builder that share one value type. Comparing the rebuilt bytes with the
// original covers every field at once, without naming the fields in each test.
template <typename T, typename Read, typename Build>
tReread Reread(Read read, Build build)
{
    return [read, build](const std::string& m) {
        T value{};
        if (!read(m.data(), int(m.size()), value))
            return std::string();
        // The lambda refers to the local value, which is fine because Built runs it before
        // returning.
        return Built([&](char* b, int c) { return build(b, c, value); });
    };
}

tSpawnCreature Creature(float x, float z, float fx, float fz, uint8_t level, uint16_t id, const char* config)
{
    tSpawnCreature spawn;
    spawn.m_fX = x;
    spawn.m_fZ = z;
    spawn.m_fFaceX = fx;
    spawn.m_fFaceZ = fz;
    spawn.m_nLevel = level;
    spawn.m_nID = id;
    spawn.m_Config = config;
    return spawn;
}

tGroupMemberRecord Member(uint16_t id, uint8_t state, float vx, float vz, float px, float py, float pz)
{
    tGroupMemberRecord member;
    member.m_nID = id;
    member.m_nState = state;
    member.m_fVelX = vx;
    member.m_fVelZ = vz;
    member.m_fPosX = px;
    member.m_fPosY = py;
    member.m_fPosZ = pz;
    return member;
}

// Covers both shapes of a group record: an active group lists its members, while an inactive one
// carries only a count. The count of 3 therefore adds no member bytes, and the message takes 11 +
// (5 + 19 * 2) + 5 = 59.
std::vector<tGroupSnapshotRecord> SampleGroups()
{
    tGroupSnapshotRecord active;
    active.m_nActive = 1;
    active.m_nID = 30;
    active.m_Members = {Member(31, 2, 0.5f, 0.0f, 4.5f, 0.0f, -1.5f), Member(32, 1, 0.0f, 0.0f, 6.0f, 0.0f, -3.0f)};
    tGroupSnapshotRecord asleep;
    asleep.m_nID = 40;
    asleep.m_nCount = 3;
    return {active, asleep};
}

// The caller owns the item and has to delete it through the memory manager.
IItem* SampleWeapon()
{
    const std::string form = LoadBytes(std::string(MURKHAVEN_FIXTURES) + "/items/weapon_fiery_sabre_of_smiting.bin", false);
    return CLootHandler::GetInstance()->GetItemFromPacket(form.data(), form.size());
}

// The length is written out as a sum from the message's layout, so it does not depend on the
// builder it checks.
struct tCase {
    const char* dump;
    tBuild build;
    int length;  // by the message's formula
    tReread reread;
};

// Each builder with sample values, the length its formula gives, and its reader
// rebuilding the message from what it read.
std::vector<tCase> Cases()
{
    const std::vector<tVelocityRecord> velocity = {{0, 1.5f, 0.0f, -2.0f}, {2, 0.25f, 0.0f, 0.5f}};
    const std::vector<tEntityPositionRecord> positions = {{12, 2, 1, 1.0f, 0.5f, -3.0f}};
    const std::vector<tEntitySnapshotRecord> entities = {{10, 2, 1, 0.5f, -0.5f, 12.0f, -6.0f},
                                                         {11, 4, 0, 0.0f, 0.0f, 3.0f, 3.0f}};
    const std::vector<tPlayerSnapshotRecord> players = {{100.0f, 50, 1.0f, 0.0f, 4.5f, -1.5f},
                                                        {0.0f, -1, 0.0f, 0.0f, 7.5f, -4.5f},
                                                        {62.5f, 200, -0.5f, 0.5f, 10.5f, -7.5f}};
    // The negative amount makes sure the sign survives the trip.
    const std::vector<tDamage> hits = {{0, 12, 25.5f, 1}, {12, 0, -3.25f, 4}};
    const std::vector<tBossSkillRecord> bossSkills = {{1, 2, 300}, {3, 0, 300}};
    tSpawnGroup group;
    group.m_Group = Creature(4.5f, -1.5f, 0.0f, 1.0f, 2, 30, "Ooze.cfg");
    group.m_Members = {31, 32, 33};
    const tSpawnPet pet{2, 5, 20, "Wolf.cfg"};
    const tSpawnProjectile projectile{77, 1.5f, 2, "Fireball.sks"};
    const tSpawnEmitter emitter{1.0f, 0.5f, -2.0f, 3.0f, 2, "Blood.pfx"};
    const std::vector<tGroupMemberRecord> members = {Member(31, 1, 0.5f, 0.0f, 4.5f, 0.25f, -1.5f)};

    // Gives a list builder the three-argument form that Reread expects. It starts at the first
    // item and drops the cursor, so it suits only lists that fit into one message.
    auto whole = [](auto build) {
        return [build](char* b, int c, const auto& values) {
            size_t next = 0;
            return build(b, c, values, next);
        };
    };
    auto u16List = [](auto read, auto build) {
        return Reread<std::vector<uint16_t>>(read, [build](char* b, int c, const std::vector<uint16_t>& ids) {
            size_t next = 0;
            return build(b, c, ids, next);
        });
    };
    // Three message types share this layout and differ only in type and values. The dump name
    // stays null here and must be filled in before the case is used.
    auto objective = [](int16_t type, uint16_t slot, uint16_t id) {
        return tCase{nullptr, [=](char* b, int c) { return BuildObjectiveUpdate(b, c, type, slot, id); }, 9,
                     [](const std::string& m) {
                         // The reader reports which of the three types it met, and the rebuild
                         // uses that instead of the captured type; a type read wrongly would
                         // change the bytes.
                         int16_t t = 0;
                         uint16_t s = 0, o = 0;
                         if (!ReadObjectiveUpdate(m.data(), int(m.size()), t, s, o))
                             return std::string();
                         return Built([&](char* b, int c) { return BuildObjectiveUpdate(b, c, t, s, o); });
                     }};
    };
    tCase progress = objective(MSG_OBJECTIVE_PROGRESS, 1, 7);
    progress.dump = "level-objective_progress";
    tCase complete = objective(MSG_OBJECTIVE_COMPLETE, 0, 258);
    complete.dump = "level-objective_complete";
    tCase fail = objective(MSG_OBJECTIVE_FAIL, 3, 65535);
    fail.dump = "level-objective_fail";

    // Lengths are a fixed part plus records or text. The header takes 5 bytes and a 16-bit count 2
    // more, so two velocity records give 7 + 16 * 2 = 39. Creature, pet and emitter names count
    // their closing zero: "Zombie.cfg" is 10 characters and adds 11. The projectile's name has no
    // zero, so "Fireball.sks" adds just 12.
    return {
        {"level-player_velocity", [=](char* b, int c) { return BuildPlayerVelocity(b, c, velocity); }, 7 + 16 * 2,
         Reread<std::vector<tVelocityRecord>>(ReadPlayerVelocity, BuildPlayerVelocity)},
        {"level-player_action", [](char* b, int c) { return BuildPlayerAction(b, c, 1, 4); }, 7,
         [](const std::string& m) {
             // The reader returns only the action. The player sits in the header and is fetched
             // from there for the rebuild.
             uint16_t action = 0;
             return ReadPlayerAction(m.data(), int(m.size()), action)
                        ? Built([&](char* b, int c) { return BuildPlayerAction(b, c, MessagePlayer(m.data()), action); })
                        : std::string();
         }},
        {"level-level_loaded", [](char* b, int c) { return BuildLevelLoaded(b, c, 2); }, 5,
         Reread<uint8_t>(ReadLevelLoaded, BuildLevelLoaded)},
        {"level-entity_position", [=](char* b, int c) { return BuildEntityPosition(b, c, 7, positions); }, 11 + 16,
         [](const std::string& m) {
             uint32_t sequence = 0;
             std::vector<tEntityPositionRecord> read;
             return ReadEntityPosition(m.data(), int(m.size()), sequence, read)
                        ? Built([&](char* b, int c) { return BuildEntityPosition(b, c, sequence, read); })
                        : std::string();
         }},
        {"level-spawn_enemy",
         [](char* b, int c) { return BuildSpawnEnemy(b, c, Creature(10.5f, -4.5f, 0.0f, 1.0f, 3, 17, "Zombie.cfg")); },
         26 + 11, Reread<tSpawnCreature>(ReadSpawnEnemy, BuildSpawnEnemy)},
        {"level-spawn_boss",
         [](char* b, int c) { return BuildSpawnBoss(b, c, Creature(1.5f, 2.5f, 1.0f, 0.0f, 12, 300, "Infernal.cfg")); },
         26 + 13, Reread<tSpawnCreature>(ReadSpawnBoss, BuildSpawnBoss)},
        {"level-kill_entity", [](char* b, int c) { return BuildKillEntity(b, c, 42); }, 7,
         Reread<uint16_t>(ReadKillEntity, BuildKillEntity)},
        {"level-entities_killed",
         [](char* b, int c) {
             // The cursor starts anew inside the lambda because the same case is built several
             // times, with different capacities.
             size_t next = 0;
             return BuildEntitiesKilled(b, c, {10, 11, 500}, next);
         },
         7 + 2 * 3, u16List(ReadEntitiesKilled, BuildEntitiesKilled)},
        {"level-player_action_done", [](char* b, int c) { return BuildPlayerActionDone(b, c, 3, 2); }, 7,
         [](const std::string& m) {
             uint8_t slot = 0;
             uint16_t action = 0;
             return ReadPlayerActionDone(m.data(), int(m.size()), slot, action)
                        ? Built([&](char* b, int c) { return BuildPlayerActionDone(b, c, slot, action); })
                        : std::string();
         }},
        {"level-give_item",
         [](char* b, int c) {
             // A fresh item is made for each build and deleted once its bytes are in the buffer.
             IItem* item = SampleWeapon();
             const int16_t length = BuildGiveItem(b, c, 1, item);
             CMemManager::GetInstance()->DeleteObject(item);
             return length;
         },
         5 + 55,
         [](const std::string& m) {
             uint8_t slot = 0;
             const char* form = nullptr;
             int size = 0;
             // A refused message must leave before the loot handler is asked to turn the form into
             // an item.
             if (!ReadGiveItem(m.data(), int(m.size()), slot, form, size))
                 return std::string();
             IItem* item = CLootHandler::GetInstance()->GetItemFromPacket(form, size_t(size));
             const std::string again = Built([&](char* b, int c) { return BuildGiveItem(b, c, slot, item); });
             CMemManager::GetInstance()->DeleteObject(item);
             return again;
         }},
        {"level-entity_snapshot",
         [=](char* b, int c) {
             size_t next = 0;
             return BuildEntitySnapshot(b, c, 3, entities, next);
         },
         11 + 20 * 2,
         [](const std::string& m) {
             uint32_t sequence = 0;
             std::vector<tEntitySnapshotRecord> read;
             size_t next = 0;
             return ReadEntitySnapshot(m.data(), int(m.size()), sequence, read)
                        ? Built([&](char* b, int c) { return BuildEntitySnapshot(b, c, sequence, read, next); })
                        : std::string();
         }},
        {"level-spawn_pet", [=](char* b, int c) { return BuildSpawnPet(b, c, pet); }, 12 + 9,
         Reread<tSpawnPet>(ReadSpawnPet, BuildSpawnPet)},
        {"level-player_snapshot", [=](char* b, int c) { return BuildPlayerSnapshot(b, c, 9, players); }, 9 + 22 * 3,
         [](const std::string& m) {
             uint32_t sequence = 0;
             std::vector<tPlayerSnapshotRecord> read;
             // The number of present characters is passed in and must match the message, here the
             // three sample players.
             return ReadPlayerSnapshot(m.data(), int(m.size()), 3, sequence, read)
                        ? Built([&](char* b, int c) { return BuildPlayerSnapshot(b, c, sequence, read); })
                        : std::string();
         }},
        {"level-entities_inactive",
         [](char* b, int c) {
             size_t next = 0;
             return BuildEntitiesInactive(b, c, {14, 15}, next);
         },
         7 + 2 * 2, u16List(ReadEntitiesInactive, BuildEntitiesInactive)},
        {"level-spawn_group", [=](char* b, int c) { return BuildSpawnGroup(b, c, group); }, 28 + 9 + 2 * 3,
         Reread<tSpawnGroup>(ReadSpawnGroup, BuildSpawnGroup)},
        {"level-group_snapshot",
         [](char* b, int c) {
             // Two cursors are needed since a message may end between two members of one group,
             // not just between groups.
             size_t group = 0, member = 0;
             return BuildGroupSnapshot(b, c, 5, SampleGroups(), group, member);
         },
         11 + 5 + 19 * 2 + 5,
         [](const std::string& m) {
             uint32_t sequence = 0;
             std::vector<tGroupSnapshotRecord> read;
             size_t group = 0, member = 0;
             return ReadGroupSnapshot(m.data(), int(m.size()), sequence, read)
                        ? Built([&](char* b, int c) { return BuildGroupSnapshot(b, c, sequence, read, group, member); })
                        : std::string();
         }},
        {"level-hits", [=](char* b, int c) { return whole(BuildHits)(b, c, hits); }, 7 + 9 * 2,
         Reread<std::vector<tDamage>>(ReadHits, whole(BuildHits))},
        {"level-boss_skills", [=](char* b, int c) { return whole(BuildBossSkills)(b, c, bossSkills); }, 7 + 4 * 2,
         Reread<std::vector<tBossSkillRecord>>(ReadBossSkills, whole(BuildBossSkills))},
        {"level-spawn_projectile", [=](char* b, int c) { return BuildSpawnProjectile(b, c, projectile); }, 18 + 12,
         Reread<tSpawnProjectile>(ReadSpawnProjectile, BuildSpawnProjectile)},
        {"level-skill_objects_done",
         [](char* b, int c) {
             size_t next = 0;
             return BuildSkillObjectsDone(b, c, {77, 78}, next);
         },
         9 + 4 * 2, Reread<std::vector<uint32_t>>(ReadSkillObjectsDone, whole(BuildSkillObjectsDone))},
        {"level-players_respawn", [](char* b, int c) { return BuildPlayersRespawn(b, c, {0, 2}); }, 7 + 4 * 2,
         Reread<std::vector<uint32_t>>(ReadPlayersRespawn, BuildPlayersRespawn)},
        {"level-game_over", BuildGameOver, 5,
         [](const std::string& m) {
             // With no fields to compare, the reader only has to confirm the header and the type.
             return ReadHeaderOnly(m.data(), int(m.size()), MSG_GAME_OVER) ? Built(BuildGameOver) : std::string();
         }},
        {"level-group_members",
         [=](char* b, int c) {
             size_t next = 0;
             return BuildGroupMembers(b, c, 30, members, next);
         },
         9 + 23,
         [](const std::string& m) {
             uint16_t group = 0;
             std::vector<tGroupMemberRecord> read;
             size_t next = 0;
             return ReadGroupMembers(m.data(), int(m.size()), group, read)
                        ? Built([&](char* b, int c) { return BuildGroupMembers(b, c, group, read, next); })
                        : std::string();
         }},
        {"level-all_level_loaded", BuildAllLevelLoaded, 5,
         [](const std::string& m) {
             return ReadHeaderOnly(m.data(), int(m.size()), MSG_ALL_LEVEL_LOADED) ? Built(BuildAllLevelLoaded)
                                                                                        : std::string();
         }},
        {"level-player_stunned", [](char* b, int c) { return BuildPlayerStunned(b, c, 1, 2.5f); }, 9,
         [](const std::string& m) {
             uint8_t slot = 0;
             float duration = 0.0f;
             return ReadPlayerStunned(m.data(), int(m.size()), slot, duration)
                        ? Built([&](char* b, int c) { return BuildPlayerStunned(b, c, slot, duration); })
                        : std::string();
         }},
        {"level-spawn_emitter", [=](char* b, int c) { return BuildSpawnEmitter(b, c, emitter); }, 23 + 10,
         Reread<tSpawnEmitter>(ReadSpawnEmitter, BuildSpawnEmitter)},
        progress,
        complete,
        fail,
        {"level-player_death", [](char* b, int c) { return BuildPlayerDeath(b, c, 2); }, 7,
         Reread<uint16_t>(ReadPlayerDeath, BuildPlayerDeath)},
    };
}

class LevelMessages : public ::testing::Test {
protected:
    // The weapon samples go through the loot handler's shared instance; dropping it after each
    // test keeps one test from leaning on another's.
    void TearDown() override { CLootHandler::DeleteInstance(); }
};

// The dump, the built bytes, the hand-made formula and the length stored in the header must all
// agree. Reading and rebuilding then has to give the dump again, so a field the reader loses shows
// as a changed byte.
TEST_F(LevelMessages, EveryBuilderMatchesItsGoldenDumpAndFormulaAndItsReaderReadsItBack)
{
    for (const tCase& c : Cases()) {
        SCOPED_TRACE(c.dump);
        const std::string golden = LoadDump(c.dump);
        EXPECT_EQ(Built(c.build), golden);
        EXPECT_EQ(int(golden.size()), c.length);
        EXPECT_EQ(MessageLength(golden.data()), c.length);
        EXPECT_EQ(c.reread(golden), golden);
    }
}

TEST_F(LevelMessages, EveryReaderRefusesEveryTruncatedCopyAndAnotherType)
{
    for (const tCase& c : Cases()) {
        SCOPED_TRACE(c.dump);
        const std::string golden = LoadDump(c.dump);
        // Runs from the empty message to one byte short, so a reader that looks at a field before
        // checking the length is caught at that field.
        for (size_t cut = 0; cut < golden.size(); ++cut)
            EXPECT_EQ(c.reread(TruncatedMessage(golden, cut)), "") << "cut at " << cut;
        std::string other = golden;
        // Byte 2 is the low byte of the type. Everything else stays valid, so only the type check
        // can refuse the message.
        other[2] = static_cast<char>(MSG_CHAT);
        EXPECT_EQ(c.reread(other), "");
    }
}

TEST_F(LevelMessages, BuildersRefuseABufferTooSmallAndListsSendAShorterPart)
{
    // These builders may stop after a whole record and leave the rest for the next call. The group
    // member builder has a cursor too, but its sample holds a single record, so one byte less
    // leaves nothing to send and it refuses like the others.
    const std::set<std::string> lists = {"level-entities_killed", "level-entities_inactive", "level-entity_snapshot",
                                         "level-group_snapshot",  "level-hits",              "level-boss_skills",
                                         "level-skill_objects_done"};
    for (const tCase& c : Cases()) {
        SCOPED_TRACE(c.dump);
        // The buffer is exactly one byte too small. For the two hits, 25 bytes are needed; 24 hold
        // just one record, so a 16-byte message comes out.
        const std::string part = Built(c.build, c.length - 1);
        if (lists.count(c.dump) == 0) {
            EXPECT_EQ(part, "");
            continue;
        }
        // The checks below read the header, which an empty part does not have.
        ASSERT_FALSE(part.empty());
        EXPECT_LT(int(part.size()), c.length);
        EXPECT_EQ(MessageType(part.data()), MessageType(LoadDump(c.dump).data()));
    }
}

// Offsets count from the start of the message, header included.
struct tLie {
    const char* dump;
    size_t offset;  // of a u16 count or inner length
    uint16_t value;
};

// Readers want the exact size, not merely enough bytes. Two velocity records take 39 bytes; a
// count of 3 would need 55 and a count of 1 only 23, and both are refused. 0xFFFF would need over
// a million bytes, so the product must not be worked out in 16 bits.
TEST_F(LevelMessages, ReadersRefuseCountsAndLengthsThatLie)
{
    // Offsets follow the layouts: in the group spawn the name starts at 26 and takes 9 bytes,
    // which puts the member count at 35. A few entries change a slot or an action instead of a
    // count, such as slot 4 in the death message. The skill object count has 32 bits, so writing 1
    // at offset 7 sets its upper half and turns 2 into 65538.
    const tLie lies[] = {
        {"level-player_velocity", 5, 3},    {"level-player_velocity", 5, 1},   {"level-player_velocity", 5, 0xFFFF},
        {"level-entity_position", 9, 2},    {"level-entity_position", 9, 0xFFFF},
        {"level-spawn_enemy", 24, 12},      {"level-spawn_enemy", 24, 10},     {"level-spawn_enemy", 24, 0},
        {"level-spawn_boss", 24, 0xFFFF},   {"level-entities_killed", 5, 4},   {"level-entities_killed", 5, 2},
        {"level-entity_snapshot", 9, 3},    {"level-entity_snapshot", 9, 0xFFFF},
        {"level-spawn_pet", 10, 10},        {"level-spawn_pet", 10, 8},        {"level-spawn_pet", 5, 4},
        {"level-entities_inactive", 5, 3},  {"level-spawn_group", 24, 10},     {"level-spawn_group", 35, 4},
        {"level-spawn_group", 35, 0xFFFF},  {"level-group_snapshot", 9, 3},    {"level-group_snapshot", 9, 0xFFFF},
        {"level-group_snapshot", 14, 3},    {"level-group_snapshot", 14, 0xFFFF},
        {"level-hits", 5, 3},               {"level-boss_skills", 5, 3},       {"level-boss_skills", 5, 1},
        {"level-skill_objects_done", 5, 3}, {"level-skill_objects_done", 7, 1},
        {"level-players_respawn", 5, 3},    {"level-players_respawn", 7, 4},   {"level-group_members", 7, 2},
        {"level-group_members", 7, 0xFFFF}, {"level-player_action", 5, 6},     {"level-player_action_done", 5, 6},
        {"level-player_death", 5, 4},       {"level-objective_progress", 5, 4},
    };
    const std::vector<tCase> cases = Cases();
    for (const tLie& lie : lies) {
        SCOPED_TRACE(std::string(lie.dump) + " @" + std::to_string(lie.offset) + " = " + std::to_string(lie.value));
        // One side is turned into a std::string, so the names are compared as text; two char
        // pointers would compare as addresses.
        const auto c = std::find_if(cases.begin(), cases.end(), [&](const tCase& x) { return x.dump == std::string(lie.dump); });
        ASSERT_NE(c, cases.end());
        EXPECT_EQ(c->reread(Patched(LoadDump(lie.dump), lie.offset, lie.value)), "");
    }
}

TEST_F(LevelMessages, PlayerBytesOutsideTheSlotsAreRefused)
{
    for (const char* dump : {"level-player_action_done", "level-player_stunned", "level-give_item"}) {
        std::string message = LoadDump(dump);
        // Byte 4 is the header's player byte, and 4 is the first value past the slots 0 to 3.
        message[4] = 4;
        const auto cases = Cases();
        const auto c = std::find_if(cases.begin(), cases.end(), [&](const tCase& x) { return x.dump == std::string(dump); });
        EXPECT_EQ(c->reread(message), "") << dump;
    }
}

TEST_F(LevelMessages, FileNamesThatLeaveTheirFolderOrDoNotEndAreRefused)
{
    // Both kinds of slash are covered, as well as a step to the parent folder. The reader has to
    // refuse them because the name is joined from received bytes, whatever the sender checked.
    for (const char* bad : {"../Zombie.cfg", "a/b.cfg", "a\\b.cfg"}) {
        SCOPED_TRACE(bad);
        tSpawnCreature read;
        const std::string enemy = Built([&](char* b, int c) { return BuildSpawnEnemy(b, c, Creature(0, 0, 0, 1, 1, 10, bad)); });
        EXPECT_FALSE(ReadSpawnEnemy(enemy.data(), int(enemy.size()), read));
        tSpawnProjectile projectile;
        const std::string shot =
            Built([&](char* b, int c) { return BuildSpawnProjectile(b, c, tSpawnProjectile{1, 1.0f, 2, bad}); });
        EXPECT_FALSE(ReadSpawnProjectile(shot.data(), int(shot.size()), projectile));
        tSpawnEmitter emitter;
        const std::string effect =
            Built([&](char* b, int c) { return BuildSpawnEmitter(b, c, tSpawnEmitter{0, 0, 0, 1, kNoAttachment, bad}); });
        EXPECT_FALSE(ReadSpawnEmitter(effect.data(), int(effect.size()), emitter));
    }
    // The emitter's name without its zero, and a creature name whose last byte is no zero.
    std::string effect = LoadDump("level-spawn_emitter");
    // The size stays the same and only the last byte changes, so the length check passes and the
    // missing closing zero alone must cause the refusal.
    effect.back() = 'x';
    tSpawnEmitter emitter;
    EXPECT_FALSE(ReadSpawnEmitter(effect.data(), int(effect.size()), emitter));
    std::string enemy = LoadDump("level-spawn_enemy");
    enemy.back() = 'x';
    tSpawnCreature creature;
    EXPECT_FALSE(ReadSpawnEnemy(enemy.data(), int(enemy.size()), creature));
}

// The name's length is stored in one byte as length minus 1: 255 characters are stored as 254.
// Zero characters cannot be expressed, so the builder refuses an empty name, and it refuses 256 as
// well.
TEST_F(LevelMessages, ProjectileNamesHoldAtMost255CharactersAtBothEnds)
{
    const std::string longest(255, 'a');
    const std::string message = Built([&](char* b, int c) { return BuildSpawnProjectile(b, c, {1, 0.5f, 3, longest}); });
    ASSERT_EQ(message.size(), 18u + 255u);
    EXPECT_EQ(static_cast<uint8_t>(message[17]), 254);
    tSpawnProjectile read;
    EXPECT_TRUE(ReadSpawnProjectile(message.data(), int(message.size()), read));
    EXPECT_EQ(read.m_Setting, longest);
    EXPECT_EQ(Built([&](char* b, int c) { return BuildSpawnProjectile(b, c, {1, 0.5f, 3, longest + "a"}); }), "");
    EXPECT_EQ(Built([&](char* b, int c) { return BuildSpawnProjectile(b, c, {1, 0.5f, 3, ""}); }), "");
    // A sender's 256 characters (the byte 255) are refused.
    std::string lying = message + "a";
    // Makes the name claim 256 characters, and the header's length is raised to 18 + 256 = 274
    // (bytes 0x12, 0x01) to match. The message is then consistent in itself, so only the limit on
    // names can refuse it.
    lying[17] = static_cast<char>(255);
    lying[0] = static_cast<char>(lying.size() & 0xFF);
    lying[1] = static_cast<char>(lying.size() >> 8);
    EXPECT_FALSE(ReadSpawnProjectile(lying.data(), int(lying.size()), read));
}

// The message carries no count of its own that is compared here; the caller's number decides.
// Three characters take 9 + 22 * 3 = 75 bytes, while two would take 53 and four 97. Numbers
// outside the slots, -1 and 5, are refused as well.
TEST_F(LevelMessages, PlayerSnapshotAppliesOnlyAtTheLengthOfThePresentCharacters)
{
    const std::string golden = LoadDump("level-player_snapshot");
    uint32_t sequence = 0;
    std::vector<tPlayerSnapshotRecord> read;
    for (int present : {0, 2, 4, -1, 5})
        EXPECT_FALSE(ReadPlayerSnapshot(golden.data(), int(golden.size()), present, sequence, read)) << present;
    // Refused messages must not leave records behind in the caller's list.
    EXPECT_TRUE(read.empty());
    EXPECT_TRUE(ReadPlayerSnapshot(golden.data(), int(golden.size()), 3, sequence, read));
    EXPECT_EQ(sequence, 9u);
    ASSERT_EQ(read.size(), 3u);
    // 200 would turn negative if the value were read as a signed byte.
    EXPECT_EQ(read[2].m_nMomentum, 200);
}

// Non-finite amounts are dropped on both sides, record by record, so one bad hit does not cost the
// others.
TEST_F(LevelMessages, NonFiniteHitsAreSkippedAndTheShownNumberSaturates)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<tDamage> hits = {{0, 12, nan, 1}, {0, 13, 4.75f, 1}, {1, 14, inf, 2}, {2, 15, -inf, 2}};
    size_t next = 0;
    const std::string message = Built([&](char* b, int c) { return BuildHits(b, c, hits, next); });
    EXPECT_EQ(message.size(), 7u + 9u);
    // The cursor has to pass the skipped hits too; otherwise a caller looping until the end would
    // ask for them forever.
    EXPECT_EQ(next, hits.size());
    std::vector<tDamage> read;
    ASSERT_TRUE(ReadHits(message.data(), int(message.size()), read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].targetID, 13);
    // Nothing finite at all: nothing to send.
    next = 0;
    // A message with a count of zero is not sent: the builder gives nothing when all its records
    // are skipped.
    EXPECT_EQ(Built([&](char* b, int c) { return BuildHits(b, c, {hits[0], hits[2]}, next); }), "");

    // A sender that put a non-finite amount in still gives its other records.
    std::string raw = LoadDump("level-hits");
    // The first record starts at byte 7 with two 16-bit ids, so its amount fills bytes 11 to 14.
    // Low byte first, 00 00 80 7F is positive infinity.
    raw[11] = raw[12] = 0;
    raw[13] = static_cast<char>(0x80);
    raw[14] = static_cast<char>(0x7F);  // +inf in the first record
    ASSERT_TRUE(ReadHits(raw.data(), int(raw.size()), read));
    // The list still held the one hit from the earlier read. A size of 1 shows that the reader
    // replaces the contents instead of adding to them.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].sourceID, 12);

    // The shown number is the amount without its sign, rounded down, plus 1: 4.75 gives 5, -3.25
    // gives 4 and 0 gives 1. It stops at 65535, which 65534.0 already reaches, and non-finite
    // amounts give that top value as well. The limit must be applied before the conversion to 16
    // bits.
    const struct {
        float amount;
        uint16_t shown;
    } numbers[] = {{0.0f, 1}, {4.75f, 5}, {-3.25f, 4}, {65533.5f, 65534}, {65534.0f, 65535}, {1e9f, 65535},
                   {inf, 65535}, {-inf, 65535}, {nan, 65535}};
    for (const auto& n : numbers)
        EXPECT_EQ(ShownHitNumber(n.amount), n.shown) << n.amount;
}

// Reads every part of a list until the builder has nothing left.
template <typename T, typename Build, typename Read>
std::vector<T> SendInParts(const std::vector<T>& items, Build build, Read read, int capacity, int& parts)
{
    // Acts as sender and receiver in turn: the builder moves the cursor on, and the read records
    // are appended in order, so the result equals the input only if nothing was lost or repeated.
    std::vector<T> received;
    size_t next = 0;
    parts = 0;
    while (next < items.size()) {
        const std::string part = Built([&](char* b, int c) { return build(b, c, items, next); }, capacity);
        // An empty part while items remain means that the builder cannot go on. Leaving here
        // prevents an endless loop, and the caller then sees a list that is too short.
        if (part.empty())
            break;
        EXPECT_LE(int(part.size()), capacity);
        // A new list for each part keeps records of earlier parts out of the count.
        std::vector<T> got;
        EXPECT_TRUE(read(part.data(), int(part.size()), got));
        received.insert(received.end(), got.begin(), got.end());
        ++parts;
    }
    return received;
}

// Each list is larger than one server buffer but smaller than two, so exactly two parts must come
// out. Each part is a complete message with its own header and count, which the ordinary reader
// accepts alone.
TEST_F(LevelMessages, FrameListsPastTheServerBufferSplitIntoWholeMessagesOfTheSameType)
{
    int parts = 0;
    // 5000 ids take 7 + 2 * 5000 = 10007 bytes in one piece.
    std::vector<uint16_t> ids(5000);
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = uint16_t(10 + i);
    EXPECT_EQ(SendInParts(ids, BuildEntitiesKilled, ReadEntitiesKilled, kServerBufferSize, parts), ids);
    EXPECT_EQ(parts, 2);
    EXPECT_EQ(SendInParts(ids, BuildEntitiesInactive, ReadEntitiesInactive, kServerBufferSize, parts), ids);
    EXPECT_EQ(parts, 2);

    // 3000 objects take 9 + 4 * 3000 = 12009 bytes.
    std::vector<uint32_t> objects(3000);
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i] = uint32_t(i * 7);
    EXPECT_EQ(SendInParts(objects, BuildSkillObjectsDone, ReadSkillObjectsDone, kServerBufferSize, parts), objects);
    EXPECT_EQ(parts, 2);

    // 1000 hits take 7 + 9 * 1000 = 9007 bytes. The amounts are all finite, so none is skipped and
    // the sizes can be compared.
    std::vector<tDamage> hits(1000);
    for (size_t i = 0; i < hits.size(); ++i)
        hits[i] = tDamage{uint16_t(i), uint16_t(i + 1), float(i) * 0.5f, uint8_t(i & 7)};
    const std::vector<tDamage> gotHits = SendInParts(hits, BuildHits, ReadHits, kServerBufferSize, parts);
    ASSERT_EQ(gotHits.size(), hits.size());
    EXPECT_EQ(gotHits.back().amount, hits.back().amount);
    EXPECT_EQ(parts, 2);

    std::vector<tBossSkillRecord> skills(2500, tBossSkillRecord{2, 1, 300});
    EXPECT_EQ(SendInParts(skills, BuildBossSkills, ReadBossSkills, kServerBufferSize, parts).size(), skills.size());
    EXPECT_EQ(parts, 2);
}

// A record may begin while the message holds at most 500 bytes, and it is then finished even if it
// goes past that.
TEST_F(LevelMessages, EntitySnapshotsStartNoRecordPast500Bytes)
{
    std::vector<tEntitySnapshotRecord> records(60);
    for (size_t i = 0; i < records.size(); ++i)
        records[i].m_nID = uint16_t(10 + i);
    size_t next = 0;
    std::vector<int> sizes;
    std::vector<uint16_t> ids;
    // The loop relies on the builder giving an empty message once the cursor has reached the end.
    while (true) {
        const std::string part = Built([&](char* b, int c) { return BuildEntitySnapshot(b, c, 4, records, next); });
        if (part.empty())
            break;
        sizes.push_back(int(part.size()));
        uint32_t sequence = 0;
        std::vector<tEntitySnapshotRecord> read;
        ASSERT_TRUE(ReadEntitySnapshot(part.data(), int(part.size()), sequence, read));
        EXPECT_EQ(sequence, 4u);
        for (const auto& r : read)
            ids.push_back(r.m_nID);
    }
    // A message takes 11 + 20 * n bytes. With 24 records it stands at 491, so a 25th still starts
    // and makes 511, and a 26th does not. The 60 records split into 25, 25 and 10, the last part
    // being 11 + 200 = 211 bytes.
    EXPECT_EQ(sizes, (std::vector<int>{511, 511, 211}));
    ASSERT_EQ(ids.size(), records.size());
    EXPECT_EQ(ids.back(), 69);
}

TEST_F(LevelMessages, GroupSnapshotsSpreadABigGroupOverDatagramsWithinTheClientBuffer)
{
    tGroupSnapshotRecord big;
    big.m_nActive = 1;
    big.m_nID = 50;
    // 120 members need 5 + 19 * 120 = 2285 bytes, more than one datagram may hold, so this group
    // has to be cut between members.
    for (uint16_t i = 0; i < 120; ++i)
        big.m_Members.push_back(Member(uint16_t(100 + i), 2, 0, 0, float(i), 0, 0));
    std::vector<tGroupSnapshotRecord> groups = SampleGroups();
    // Placed after the first sample group, so the big group begins in a message that is already
    // partly filled, and other groups follow its last part.
    groups.insert(groups.begin() + 1, big);
    for (uint16_t g = 0; g < 20; ++g) {
        tGroupSnapshotRecord small;
        small.m_nActive = 1;
        small.m_nID = uint16_t(200 + g);
        small.m_Members = {Member(uint16_t(300 + g), 1, 0, 0, 0, 0, 0)};
        groups.push_back(small);
    }
    // Both cursors live outside the loop and are moved on by the builder. Resetting either between
    // calls would send members twice.
    size_t group = 0, member = 0;
    std::map<uint16_t, std::vector<uint16_t>> seen;
    int parts = 0;
    while (true) {
        const std::string part =
            Built([&](char* b, int c) { return BuildGroupSnapshot(b, c, 8, groups, group, member); });
        if (part.empty())
            break;
        ++parts;
        // The default server buffer is offered, but the parts must still keep to the smaller
        // datagram limit of the client.
        EXPECT_LE(int(part.size()), kClientDatagramSize);
        uint32_t sequence = 0;
        std::vector<tGroupSnapshotRecord> read;
        ASSERT_TRUE(ReadGroupSnapshot(part.data(), int(part.size()), sequence, read));
        EXPECT_EQ(sequence, 8u);
        // Every record after the first was started at 250 bytes or less.
        int size = 11;
        for (const tGroupSnapshotRecord& record : read) {
            // The size is added up again from the read records, since the message does not say
            // where each one began. The check comes before the record's own bytes are added: the
            // rule limits where a record starts, not where it ends.
            EXPECT_LE(size, kGroupSnapshotFill);
            size += 5 + 19 * int(record.m_Members.size());
            // A split group appears in several datagrams under the same id, so its members are
            // gathered by id across all parts.
            for (const auto& m : record.m_Members)
                seen[record.m_nID].push_back(m.m_nID);
            // An inactive group has no members to count, so its number has to come from the record
            // itself.
            if (record.m_nActive == 0) {
                EXPECT_EQ(record.m_nCount, 3);
            }
        }
    }
    EXPECT_EQ(group, groups.size());
    EXPECT_GT(parts, 3);
    // The size is asserted before the loop indexes the list; looking up an absent group would have
    // given an empty one.
    ASSERT_EQ(seen[50].size(), 120u);
    for (size_t i = 0; i < 120; ++i)
        EXPECT_EQ(seen[50][i], 100 + i);
    // The last small group shows that the groups behind the big one were reached as well.
    EXPECT_EQ(seen[219], std::vector<uint16_t>{319});
}

// A member list may be cut into several messages, whereas the spawn message of a group has no
// cursor and must fit whole or not be sent.
TEST_F(LevelMessages, GroupMembersSplitWithinTheClientBufferAndAGroupThatCannotFitIsRefused)
{
    std::vector<tGroupMemberRecord> members;
    for (uint16_t i = 0; i < 100; ++i)
        members.push_back(Member(uint16_t(10 + i), 1, 0, 0, float(i), 1, 2));
    int parts = 0;
    // The lambdas bring the group id into the shapes SendInParts expects. Each part has to carry
    // the id 7, since a receiver could not place the later parts without it.
    const auto received = SendInParts(
        members, [](char* b, int c, const auto& list, size_t& next) { return BuildGroupMembers(b, c, 7, list, next); },
        [](const char* m, int l, std::vector<tGroupMemberRecord>& out) {
            uint16_t group = 0;
            return ReadGroupMembers(m, l, group, out) && group == 7;
        },
        kServerBufferSize, parts);
    ASSERT_EQ(received.size(), members.size());
    EXPECT_EQ(received.back().m_nID, 109);
    // The size is 9 + 23 * n: 44 records give 1021 and a 45th would make 1044. The 100 members go
    // out as 44, 44 and 12, although the capacity offered is the server's.
    EXPECT_EQ(parts, 3);  // 44 records fill 1021 bytes

    tSpawnGroup group;
    group.m_Group = Creature(0, 0, 0, 1, 1, 30, "Zombie.cfg");
    group.m_Members.assign(4082, 11);  // 28 + 11 + 2 * 4082 = 8203 bytes
    EXPECT_EQ(Built([&](char* b, int c) { return BuildSpawnGroup(b, c, group); }), "");
    // Six members fewer give 28 + 11 + 2 * 4076 = 8191 bytes, which still fits.
    group.m_Members.resize(4076);
    EXPECT_EQ(Built([&](char* b, int c) { return BuildSpawnGroup(b, c, group); }).size(), 8191u);
}

// Objective updates can be written in two places, by the objective itself and by the message
// builder. Both must give the same bytes, or a receiver would depend on which one was used.
TEST_F(LevelMessages, ObjectiveMessagesMatchTheObjectivesOwnWriterAndTheirRecordIsHandedOn)
{
    // The id 258 has two different bytes, so a swapped byte order would not go unnoticed.
    const tObjectiveData update{MSG_OBJECTIVE_COMPLETE, 0, 258};
    char message[IBaseObjective::kUpdateMessageSize];
    ASSERT_EQ(IBaseObjective::GetNetworkUpdateBuffer(update, message, sizeof message), 9);
    EXPECT_EQ(std::string(message, 9), LoadDump("level-objective_complete"));

    const std::string create = LoadBytes(std::string(MURKHAVEN_FIXTURES) + "/objectives/explore_player2_id7_need5.hex", true);
    const char* record = nullptr;
    int size = 0;
    ASSERT_TRUE(ReadObjectiveCreate(create.data(), int(create.size()), record, size));
    // The record is not copied: the pointer leads into the received message, just past the 5-byte
    // header, and is valid only as long as that message.
    EXPECT_EQ(record, create.data() + 5);
    EXPECT_EQ(size, int(create.size()) - 5);
    // A header with nothing behind it holds no record and is refused.
    EXPECT_FALSE(ReadObjectiveCreate(create.data(), 5, record, size));
    // The builder takes only objective types. Any other type would produce a message that a
    // different reader would pick up.
    EXPECT_EQ(Built([](char* b, int c) { return BuildObjectiveUpdate(b, c, MSG_PLAYER_DEATH, 0, 1); }), "");
}

}  // namespace
