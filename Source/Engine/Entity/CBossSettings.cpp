/*
 * Loads a boss definition in two steps: the enemy part first, then the group file that its script
 * name points to. The order matters because group entries are pointers to skills the enemy part
 * has loaded, found by file name. ReadGroups scans for group words and fills one array per block.
 * The arrays belong to this class and the skills do not, so the arrays are released before the
 * base class is destroyed.
 */
#include "CBossSettings.h"

#include "CSettingsLineReader.h"
#include "CSkillSetting.h"
#include "FileSystem.h"
#include "core/CException.h"
#include "core/MemManager.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The group words in the order of the groups.
const char* const kGroupWords[BOSS_GROUP_COUNT] = {"MELEE", "PROJECTILE", "DEBUFF", "BUFF"};

// The whole line must equal the word, case included; the index in the table is the group number.
int GroupOf(const std::string& line)
{
    for (int group = 0; group < BOSS_GROUP_COUNT; ++group)
        if (line == kGroupWords[group])
            return group;
    return -1;
}

}  // namespace

CBossSettings::CBossSettings() : m_pGroups{}, m_nGroupCounts{} {}

CBossSettings::~CBossSettings()
{
    FreeGroups();
}

void CBossSettings::Destroy()
{
    FreeGroups();
    CEnemySettings::Destroy();
}

void CBossSettings::FreeGroups()
{
    for (int group = 0; group < BOSS_GROUP_COUNT; ++group) {
        if (m_pGroups[group] != nullptr)
            CMemManager::GetInstance()->DeleteObject(m_pGroups[group]);
        m_nGroupCounts[group] = 0;
    }
}

const CSkillSetting* const* CBossSettings::GetSkillGroup(int group) const
{
    return group >= 0 && group < BOSS_GROUP_COUNT ? m_pGroups[group] : nullptr;
}

uint8_t CBossSettings::GetSkillGroupCount(int group) const
{
    return group >= 0 && group < BOSS_GROUP_COUNT ? m_nGroupCounts[group] : 0;
}

// The group file lies in the definition's own folder ("Resources/Scripts/Entities/"
// for every definition of the game).
bool CBossSettings::Init(const char* path)
{
    FreeGroups();
    const bool valid = LoadEnemy(path);
    if (GetScriptFilename()[0] == '\0')
        return valid;
    const std::string definition = path;
    // The slash is kept: "a/b/boss.txt" gives "a/b/". Without a slash, rfind returns npos, adding
    // 1 wraps to 0 and the folder is empty.
    const std::string folder = definition.substr(0, definition.rfind('/') + 1);
    if (!ReadGroups((folder + GetScriptFilename()).c_str())) {
        FreeGroups();
        CEntitySettings::Destroy();
        return false;
    }
    return valid;
}

bool CBossSettings::ReadGroups(const char* path)
{
    std::ifstream file(PYX::ResolvePath(path), std::ios::in | std::ios::binary);
    // A group file that cannot be opened is no error: the definition keeps its validity and all
    // groups stay empty.
    if (!file.good())
        return true;
    CSettingsLineReader in(file, kGroupLineLimit);
    while (!in.AtEnd()) {
        const int group = GroupOf(in.ReadLine());
        // Lines outside a block that are not group words are skipped.
        if (group < 0)
            continue;
        const int count = in.ReadInt();
        // The limit is tested before anything is allocated and also keeps the count within the
        // uint8_t it is stored in.
        if (count > kMaxListEntries) {
            char message[512];
            std::snprintf(message, sizeof message,
                          "CBossSettings::Init(): %d skills in one group of \"%s\" (at most %d); groups refused", count,
                          path, kMaxListEntries);
            PYX::CException(message, "CBossSettings", __LINE__).Process();
            return false;
        }
        if (m_pGroups[group] != nullptr)
            CMemManager::GetInstance()->DeleteObject(m_pGroups[group]);
        m_nGroupCounts[group] = static_cast<uint8_t>(count > 0 ? count : 0);
        if (count <= 0)
            continue;
        CMemManager::GetInstance()->AllocateObjectDirect(m_pGroups[group], count);
        // Exactly count lines are consumed, so a skill name is never taken for a group word. For
        // "MELEE", "2" and two names, the search for words resumes at the fifth line.
        for (int i = 0; i < count; ++i)
            m_pGroups[group][i] = FindSkillByFilename(in.ReadLine().c_str());
    }
    return true;
}

const CSkillSetting* CBossSettings::FindSkillByFilename(const char* name) const
{
    // The first skill with the name wins; the comparison is case sensitive.
    for (const auto& entry : GetSkills())
        if (std::strcmp(entry.first->GetFilename(), name) == 0)
            return entry.first;
    return nullptr;
}
