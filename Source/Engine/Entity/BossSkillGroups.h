#pragma once
// The boss's four skill groups as both the server and the client views hold them:
// arrays that point into the boss's own skills, filled from the definition's groups.
// The boss owns the arrays only.

#include "CBossSettings.h"

#include <cstdint>
#include <vector>

class IBaseSkill;

namespace PYX {

using tBossGroups = IBaseSkill** [BOSS_GROUP_COUNT];
using tBossGroupCounts = uint8_t[BOSS_GROUP_COUNT];

// Deletes the arrays (not the skills) and zeroes the counts.
void FreeBossSkillGroups(tBossGroups& groups, tBossGroupCounts& counts);
// Fills each group of the definition, in the order melee, projectile, buff, debuff:
// the last of the skills whose setting has the entry's file name fills the entry; a
// name that no skill has leaves it null.
void MatchBossSkillGroups(const CBossSettings& settings, const std::vector<IBaseSkill*>& skills,
                          tBossGroups& groups, tBossGroupCounts& counts);
// Null for a group outside 0 to 3 or an index beyond its count.
IBaseSkill* BossGroupSkill(const tBossGroups& groups, const tBossGroupCounts& counts, int group, unsigned index);
// 0 for a group outside 0 to 3.
uint8_t BossGroupCount(const tBossGroupCounts& counts, int group);

}  // namespace PYX
