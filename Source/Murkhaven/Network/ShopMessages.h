#pragma once
// The messages of the shop between two levels: the two presses the clients send and
// the answers of the server's shop. Builders and readers follow Messages.h: a
// builder returns the message length, 0 when it does not fit; a reader takes a whole
// message and its length, reads nothing past it, and refuses another type, a short
// message, a player byte outside 0-3 where a player is named, and fields that lie.

#include "MessageTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// A skill a character holds, by the name of its setting, and the slot holding it.
struct tShopSkillEntry {
    std::string m_Name;
    uint8_t m_nSlot = 0;
};

// One character's results, as the shop opens.
struct tShopRecord {
    uint8_t m_nSlot = 0;
    uint32_t m_nKills = 0;
    uint32_t m_nTotalKills = 0;
    uint32_t m_nExperience = 0;
    uint32_t m_nNeededExperience = 0;
    uint32_t m_nTotalExperience = 0;
    uint8_t m_nMomentumPotions = 0;
    uint8_t m_nHealthPotions = 0;
    uint8_t m_nLives = 0;
    uint16_t m_nLevel = 0;
    uint32_t m_nObjectiveBonus = 0;
    std::vector<tShopSkillEntry> m_Skills;
};

// A character's new level and the body's values that came with it.
struct tLevelUp {
    uint16_t m_nLevel = 0;
    float m_fHealth = 0.0f;
    float m_fMaxHealth = 0.0f;
    int16_t m_nMaxMomentum = 0;
    uint32_t m_nAttack = 0;
    int16_t m_nDefense = 0;
    float m_fAttackSpeed = 0.0f;
    float m_fMoveSpeed = 0.0f;
    float m_fScale = 0.0f;
};

namespace Messages {

constexpr int kSkillNameSize = 32;
constexpr int kSkillEntrySize = kSkillNameSize + 1;
constexpr int kShopRecordSize = 31;
constexpr int kMaxShopSkills = 4;
constexpr uint8_t kLastShopStage = 4;
constexpr uint32_t kShopTabs = 4;
constexpr uint8_t kPurchases = 3;

// Messages of the clients; the server takes the player from the connection.
int16_t BuildShopStep(char* out, int capacity, uint8_t player);
int16_t BuildShopInput(char* out, int capacity, uint8_t player, uint16_t flags);
bool ReadShopStep(const char* message, int length);
bool ReadShopInput(const char* message, int length, uint16_t& flags);

// Messages of the server.
// The gold is written only for the supplies stage.
int16_t BuildShopStage(char* out, int capacity, uint8_t player, uint8_t stage, uint32_t gold);
int16_t BuildShopCursor(char* out, int capacity, uint8_t player, uint16_t flags);
int16_t BuildShopEquipment(char* out, int capacity, uint8_t player, uint32_t tab, uint32_t index);
// Skill names are cut to 32 characters; entries past the fourth are not written.
int16_t BuildShopOpen(char* out, int capacity, const std::vector<tShopRecord>& records);
int16_t BuildExperienceSpent(char* out, int capacity, uint8_t player, uint8_t purchase);
int16_t BuildShopSupplyCursor(char* out, int capacity, uint8_t player, uint32_t index);
int16_t BuildShopSkillCursor(char* out, int capacity, uint8_t player, uint32_t index);
int16_t BuildShopSkills(char* out, int capacity, uint8_t player, const std::vector<std::string>& names);
int16_t BuildLevelUp(char* out, int capacity, uint8_t player, const tLevelUp& levelUp);

// Stages 1-4; gold is 0 unless the stage is 2, which must carry it.
bool ReadShopStage(const char* message, int length, uint8_t& slot, uint8_t& stage, uint32_t& gold);
bool ReadShopCursor(const char* message, int length, uint8_t& slot, uint16_t& flags);
// Tabs 0-3; the index is checked by the caller against its own list.
bool ReadShopEquipment(const char* message, int length, uint8_t& slot, uint32_t& tab, uint32_t& index);
// Records are walked within the message, each stepped over whole; a skill entry
// whose slot lies outside 0-3 is dropped, entries past the fourth are stepped over
// unread. Refused for a record that passes the end, a player slot outside 0-3 or a
// record count that is negative or above four.
bool ReadShopOpen(const char* message, int length, std::vector<tShopRecord>& records);
// Purchases 0-2.
bool ReadExperienceSpent(const char* message, int length, uint8_t& slot, uint8_t& purchase);
bool ReadShopSupplyCursor(const char* message, int length, uint8_t& slot, uint32_t& index);
bool ReadShopSkillCursor(const char* message, int length, uint8_t& slot, uint32_t& index);
// Refused when the count names more entries than the message holds.
bool ReadShopSkills(const char* message, int length, uint8_t& slot, std::vector<std::string>& names);
// Refused for a value that is not finite.
bool ReadLevelUp(const char* message, int length, uint8_t& slot, tLevelUp& levelUp);

}  // namespace Messages
