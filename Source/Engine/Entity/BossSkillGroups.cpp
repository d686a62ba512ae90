/*
 * Turns the skill names of a boss definition into pointers to the boss's live skills, and looks
 * them up by group and index. Matching allocates one array per non-empty group and writes its
 * count beside it, and the lookups trust those counts. Freeing has to come before a new match,
 * because matching overwrites the pointers and leaves the pointer of an empty group as it was.
 */
#include "BossSkillGroups.h"

#include "CSkillSetting.h"
#include "IBaseSkill.h"
#include "core/MemManager.h"

#include <cstring>

namespace {

constexpr int kMatchOrder[BOSS_GROUP_COUNT] = {BOSS_GROUP_MELEE, BOSS_GROUP_PROJECTILE, BOSS_GROUP_BUFF,
                                               BOSS_GROUP_DEBUFF};

// Walks the whole list instead of stopping at the first hit, so of two skills with one file name
// the later is returned. Skills that are null or have no setting are passed over.
IBaseSkill* LastSkillNamed(const std::vector<IBaseSkill*>& skills, const CSkillSetting& name)
{
    IBaseSkill* found = nullptr;
    for (IBaseSkill* skill : skills) {
        if (skill != nullptr && skill->GetSetting() != nullptr &&
            std::strcmp(skill->GetSetting()->GetFilename(), name.GetFilename()) == 0)
            found = skill;
    }
    return found;
}

}  // namespace

namespace PYX {

void FreeBossSkillGroups(tBossGroups& groups, tBossGroupCounts& counts)
{
    for (int group = 0; group < BOSS_GROUP_COUNT; ++group) {
        CMemManager::GetInstance()->DeleteObject(groups[group]);
        counts[group] = 0;
    }
}

void MatchBossSkillGroups(const CBossSettings& settings, const std::vector<IBaseSkill*>& skills,
                          tBossGroups& groups, tBossGroupCounts& counts)
{
    for (int group : kMatchOrder) {
        counts[group] = settings.GetSkillGroupCount(group);
        if (counts[group] == 0)
            continue;
        IBaseSkill** entries = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(entries, counts[group]);
        const CSkillSetting* const* names = settings.GetSkillGroup(group);
        // Unmatched names keep their slot as null, so an index means the same entry here as in the
        // definition.
        for (unsigned i = 0; i < counts[group]; ++i)
            entries[i] = names != nullptr && names[i] != nullptr ? LastSkillNamed(skills, *names[i]) : nullptr;
        groups[group] = entries;
    }
}

IBaseSkill* BossGroupSkill(const tBossGroups& groups, const tBossGroupCounts& counts, int group, unsigned index)
{
    // The index test also covers empty groups: with a count of 0 every index fails before the
    // array is read.
    if (group < 0 || group >= BOSS_GROUP_COUNT || index >= counts[group])
        return nullptr;
    return groups[group][index];
}

uint8_t BossGroupCount(const tBossGroupCounts& counts, int group)
{
    return group >= 0 && group < BOSS_GROUP_COUNT ? counts[group] : 0;
}

}  // namespace PYX
