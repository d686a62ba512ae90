#pragma once
// The definition of a boss (resource type 13): an enemy definition whose script file
// names its skill groups. That file holds blocks of a group word ("MELEE",
// "PROJECTILE", "BUFF" or "DEBUFF"), a count line and that many skill file names,
// each matched against the file names of the definition's own skills; a name that
// matches none leaves a null entry, still counted. A group given twice keeps the
// later block.

#include "CEnemySettings.h"

#include <cstdint>

class CSkillSetting;

enum BossSkillGroup : int {
    BOSS_GROUP_MELEE = 0,
    BOSS_GROUP_PROJECTILE = 1,
    BOSS_GROUP_DEBUFF = 2,
    BOSS_GROUP_BUFF = 3,
    BOSS_GROUP_COUNT = 4,
};

class CBossSettings : public CEnemySettings {
public:
    static constexpr size_t kGroupLineLimit = 1023;

    CBossSettings();
    ~CBossSettings() override;

    // Reads the definition as an enemy, then its skill groups. A group count above 64
    // refuses the group file: no group is kept and the definition is not valid.
    bool Init(const char* path) override;
    void Destroy() override;

    // Null and 0 for a group outside 0 to 3 or one the file does not give.
    const CSkillSetting* const* GetSkillGroup(int group) const;
    uint8_t GetSkillGroupCount(int group) const;

private:
    bool ReadGroups(const char* path);
    void FreeGroups();
    const CSkillSetting* FindSkillByFilename(const char* name) const;

    const CSkillSetting** m_pGroups[BOSS_GROUP_COUNT];
    uint8_t m_nGroupCounts[BOSS_GROUP_COUNT];
};
