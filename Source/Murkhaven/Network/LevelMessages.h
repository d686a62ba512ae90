#pragma once
// The messages of a running level: the clients' movement, actions and loading
// report, and the server's events and snapshots. Builders write a whole message
// into the caller's buffer and return its length, 0 when it does not fit. Readers
// take a whole received message (from its length field on) and its length, read
// nothing past it, and return false for a message of another type, one too short
// for its fields, or one whose fields lie (a count or inner length past the end, a
// slot out of range, a file name with path characters or without its end).
//
// Lists that may outgrow one message are built in parts: the builder takes the
// index of the first entry still to send, writes entries from there while they fit
// and moves the index past them, so the caller sends and builds again until the
// index reaches the end. Every part carries its own count.

#include "MessageTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class IItem;
struct tDamage;

struct tVelocityRecord {
    uint32_t m_nSlot = 0;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fZ = 0.0f;
};

struct tEntityPositionRecord {
    uint16_t m_nID = 0;
    uint8_t m_nState = 0;
    uint8_t m_nActive = 0;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fZ = 0.0f;
};

// A creature spawn (enemy or boss), a pet, a group.
struct tSpawnCreature {
    float m_fX = 0.0f;
    float m_fZ = 0.0f;
    float m_fFaceX = 0.0f;
    float m_fFaceZ = 1.0f;
    uint8_t m_nLevel = 0;
    uint16_t m_nID = 0;
    std::string m_Config;
};

struct tSpawnPet {
    uint16_t m_nOwner = 0;
    uint8_t m_nLevel = 0;
    uint16_t m_nID = 0;
    std::string m_Config;
};

struct tSpawnGroup {
    tSpawnCreature m_Group;  // m_nID is the group's id
    std::vector<uint16_t> m_Members;
};

struct tEntitySnapshotRecord {
    uint16_t m_nID = 0;
    uint8_t m_nState = 0;
    uint8_t m_nActive = 0;
    float m_fVelX = 0.0f;
    float m_fVelZ = 0.0f;
    float m_fPosX = 0.0f;
    float m_fPosZ = 0.0f;
};

struct tPlayerSnapshotRecord {
    float m_fHealth = 0.0f;
    int16_t m_nMomentum = 0;
    float m_fVelX = 0.0f;
    float m_fVelZ = 0.0f;
    float m_fPosX = 0.0f;
    float m_fPosZ = 0.0f;
};

struct tGroupMemberRecord {
    uint16_t m_nID = 0;
    uint8_t m_nState = 0;
    float m_fVelX = 0.0f;
    float m_fVelZ = 0.0f;
    float m_fPosX = 0.0f;
    float m_fPosY = 0.0f;  // carried only by the group-members message
    float m_fPosZ = 0.0f;
};

struct tGroupSnapshotRecord {
    uint8_t m_nActive = 0;
    uint16_t m_nID = 0;
    // The member count of an inactive group, which carries no member records; an
    // active group's records carry its members.
    uint16_t m_nCount = 0;
    std::vector<tGroupMemberRecord> m_Members;
};

struct tBossSkillRecord {
    uint8_t m_nGroup = 0;
    uint8_t m_nIndex = 0;
    int16_t m_nBoss = 0;
};

struct tSpawnProjectile {
    uint32_t m_nID = 0;
    float m_fMomentum = 0.0f;
    uint32_t m_nOwner = 0;
    std::string m_Setting;
};

struct tSpawnEmitter {
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fZ = 0.0f;
    float m_fDuration = 0.0f;
    uint16_t m_nAttachment = 0xFFFF;
    std::string m_Effect;
};

namespace Messages {

// The server builds every level message in one buffer of this size.
constexpr int kServerBufferSize = 8192;
// A client takes datagrams into a buffer of this size; no datagram may be longer.
constexpr int kClientDatagramSize = 1024;
// A client builds its velocity message in a buffer of this size.
constexpr int kClientVelocityBuffer = 1024;
// No entity snapshot record is started past this length, no group record past 250.
constexpr int kEntitySnapshotFill = 500;
constexpr int kGroupSnapshotFill = 250;
constexpr int kMaxProjectileName = 255;
constexpr uint16_t kNoAttachment = 0xFFFF;

constexpr int kVelocityRecordSize = 16;
constexpr int kEntityPositionRecordSize = 16;
constexpr int kEntitySnapshotRecordSize = 20;
constexpr int kPlayerSnapshotRecordSize = 22;
constexpr int kGroupRecordHeaderSize = 5;
constexpr int kGroupMemberRecordSize = 19;
constexpr int kGroupMembersRecordSize = 23;
constexpr int kHitRecordSize = 9;
constexpr int kBossSkillRecordSize = 4;

// The number a client shows for a hit: the amount's whole part plus one, at most
// the u16 maximum. Non-finite amounts never reach it (their records are skipped).
uint16_t ShownHitNumber(float amount);

// --- Client to server.
int16_t BuildPlayerVelocity(char* out, int capacity, const std::vector<tVelocityRecord>& records);
int16_t BuildPlayerAction(char* out, int capacity, uint8_t player, uint16_t action);
int16_t BuildLevelLoaded(char* out, int capacity, uint8_t player);

// Every record as sent; the count must match the length.
bool ReadPlayerVelocity(const char* message, int length, std::vector<tVelocityRecord>& records);
bool ReadPlayerAction(const char* message, int length, uint16_t& action);
bool ReadLevelLoaded(const char* message, int length, uint8_t& player);

// --- Server to client: spawns and removals.
int16_t BuildSpawnEnemy(char* out, int capacity, const tSpawnCreature& spawn);
int16_t BuildSpawnBoss(char* out, int capacity, const tSpawnCreature& spawn);
int16_t BuildKillEntity(char* out, int capacity, uint16_t id);
int16_t BuildSpawnPet(char* out, int capacity, const tSpawnPet& spawn);
// 0 when the members do not all fit: a group is never announced in part.
int16_t BuildSpawnGroup(char* out, int capacity, const tSpawnGroup& spawn);
// 0 for an empty name or one longer than 255 characters.
int16_t BuildSpawnProjectile(char* out, int capacity, const tSpawnProjectile& spawn);
int16_t BuildSpawnEmitter(char* out, int capacity, const tSpawnEmitter& spawn);
// The item's network form behind the header; 0 when the item has none or it does
// not fit.
int16_t BuildGiveItem(char* out, int capacity, uint8_t slot, IItem* item);

bool ReadSpawnEnemy(const char* message, int length, tSpawnCreature& spawn);
bool ReadSpawnBoss(const char* message, int length, tSpawnCreature& spawn);
bool ReadKillEntity(const char* message, int length, uint16_t& id);
bool ReadSpawnPet(const char* message, int length, tSpawnPet& spawn);
bool ReadSpawnGroup(const char* message, int length, tSpawnGroup& spawn);
bool ReadSpawnProjectile(const char* message, int length, tSpawnProjectile& spawn);
bool ReadSpawnEmitter(const char* message, int length, tSpawnEmitter& spawn);
// The slot (0-3) and the item form, which points into the message; refused unless
// the form is whole and fills the message.
bool ReadGiveItem(const char* message, int length, uint8_t& slot, const char*& form, int& formLength);

// --- Server to client: lists of one frame, built in parts (see the top); 0 when
// nothing is left to send or no entry fits.
int16_t BuildEntitiesKilled(char* out, int capacity, const std::vector<uint16_t>& ids, size_t& next);
int16_t BuildEntitiesInactive(char* out, int capacity, const std::vector<uint16_t>& ids, size_t& next);
// Records with a non-finite amount are skipped.
int16_t BuildHits(char* out, int capacity, const std::vector<tDamage>& hits, size_t& next);
int16_t BuildBossSkills(char* out, int capacity, const std::vector<tBossSkillRecord>& skills, size_t& next);
int16_t BuildSkillObjectsDone(char* out, int capacity, const std::vector<uint32_t>& ids, size_t& next);
// Refused (0) when the list does not fit one message: a revival is never split.
int16_t BuildPlayersRespawn(char* out, int capacity, const std::vector<uint32_t>& slots);

bool ReadEntitiesKilled(const char* message, int length, std::vector<uint16_t>& ids);
bool ReadEntitiesInactive(const char* message, int length, std::vector<uint16_t>& ids);
// Records with a non-finite amount are dropped.
bool ReadHits(const char* message, int length, std::vector<tDamage>& hits);
bool ReadBossSkills(const char* message, int length, std::vector<tBossSkillRecord>& skills);
bool ReadSkillObjectsDone(const char* message, int length, std::vector<uint32_t>& ids);
// Refused when a slot is outside 0-3.
bool ReadPlayersRespawn(const char* message, int length, std::vector<uint32_t>& slots);

// --- Server to client: snapshots (datagrams).
// Records from next on while the message is at most 500 bytes long.
int16_t BuildEntitySnapshot(char* out, int capacity, uint32_t sequence,
                            const std::vector<tEntitySnapshotRecord>& records, size_t& next);
// One record per present character, in slot order.
int16_t BuildPlayerSnapshot(char* out, int capacity, uint32_t sequence,
                            const std::vector<tPlayerSnapshotRecord>& records);
// Group records from (group, member) on: a record is started while the message is
// at most 250 bytes long, and a group's members that would pass the client's
// datagram size continue in a record of the same group in the next part.
int16_t BuildGroupSnapshot(char* out, int capacity, uint32_t sequence,
                           const std::vector<tGroupSnapshotRecord>& groups, size_t& group, size_t& member);
// Members from next on, at most a client datagram each part.
int16_t BuildGroupMembers(char* out, int capacity, uint16_t group,
                          const std::vector<tGroupMemberRecord>& members, size_t& next);
int16_t BuildEntityPosition(char* out, int capacity, uint32_t sequence,
                            const std::vector<tEntityPositionRecord>& records);

bool ReadEntitySnapshot(const char* message, int length, uint32_t& sequence,
                        std::vector<tEntitySnapshotRecord>& records);
// Refused unless the length is exactly that of present characters' records.
bool ReadPlayerSnapshot(const char* message, int length, int present, uint32_t& sequence,
                        std::vector<tPlayerSnapshotRecord>& records);
bool ReadGroupSnapshot(const char* message, int length, uint32_t& sequence,
                       std::vector<tGroupSnapshotRecord>& groups);
bool ReadGroupMembers(const char* message, int length, uint16_t& group, std::vector<tGroupMemberRecord>& members);
bool ReadEntityPosition(const char* message, int length, uint32_t& sequence,
                        std::vector<tEntityPositionRecord>& records);

// --- Server to client: players and objectives.
int16_t BuildPlayerActionDone(char* out, int capacity, uint8_t slot, uint16_t action);
int16_t BuildPlayerStunned(char* out, int capacity, uint8_t slot, float duration);
int16_t BuildPlayerDeath(char* out, int capacity, uint16_t slot);
int16_t BuildGameOver(char* out, int capacity);
int16_t BuildAllLevelLoaded(char* out, int capacity);
// type: MSG_OBJECTIVE_PROGRESS, MSG_OBJECTIVE_COMPLETE or MSG_OBJECTIVE_FAIL.
int16_t BuildObjectiveUpdate(char* out, int capacity, int16_t type, uint16_t slot, uint16_t objective);

// Slots and player bytes read below are 0-3; a message naming another is refused.
bool ReadPlayerActionDone(const char* message, int length, uint8_t& slot, uint16_t& action);
bool ReadPlayerStunned(const char* message, int length, uint8_t& slot, float& duration);
bool ReadPlayerDeath(const char* message, int length, uint16_t& slot);
// type is the message's own (72, 73 or 74); other types are refused.
bool ReadObjectiveUpdate(const char* message, int length, int16_t& type, uint16_t& slot, uint16_t& objective);
// The objective-creation record behind the header, pointing into the message.
bool ReadObjectiveCreate(const char* message, int length, const char*& record, int& recordLength);

}  // namespace Messages
