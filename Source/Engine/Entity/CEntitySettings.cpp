/*
 * Reads an actor definition from a line-based file and loads the resources it names. Load resets
 * the object, then ReadFile takes the lines strictly in order: stats, starter skills, skills,
 * sounds, the model configuration and, for players, a description. The configuration names the
 * model, appearance and animation files, so LoadModel has to run before LoadAnimationSets. A null
 * tEnemyLines pointer selects the player form of the file, any other the enemy form. Resources are
 * loaded through m_Bucket, and the members just point to them.
 */
#include "CEntitySettings.h"

#include "CModelAnimationSetResource.h"
#include "CModelAppearanceResource.h"
#include "CModelConfiguration.h"
#include "CModelConfigurationResource.h"
#include "CModelResource.h"
#include "CSettingsLineReader.h"
#include "CSkillSettingsResource.h"
#include "CSoundResource.h"
#include "FileSystem.h"
#include "IModel.h"
#include "MessageBox.h"
#include "core/CException.h"
#include "core/MemManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

void CopyText(char* field, size_t size, const char* text)
{
    // The field is zeroed first and at most size - 1 characters follow, so the text stays
    // terminated: ten characters put into a field of 8 keep the first seven. The text must not be
    // null or lie inside the field itself.
    std::memset(field, 0, size);
    std::strncpy(field, text, size - 1);
}

int PlayerKind(int kind)
{
    static const int kBits[] = {1, 2, 4, 9};
    return kind >= 0 && kind <= 3 ? kBits[kind] : kind;
}

// Enemy and boss files keep a kind of 3 as it is.
int EnemyKind(int kind)
{
    // Kinds 0, 1 and 2 become 1, 2 and 4. The range check keeps negative and larger kinds away
    // from the table and returns them unchanged.
    static const int kBits[] = {1, 2, 4};
    return kind >= 0 && kind <= 2 ? kBits[kind] : kind;
}

}  // namespace

// The array pointer has to be null before Reset runs, because Destroy frees whatever it finds
// there.
CEntitySettings::CEntitySettings() : m_pModelConfiguration(nullptr), m_ppAnimationSets(nullptr)
{
    std::memset(m_szFilename, 0, sizeof m_szFilename);
    Reset();
}

CEntitySettings::~CEntitySettings()
{
    Destroy();
}

bool CEntitySettings::Init(const char* path)
{
    return Load(path, nullptr);
}

void CEntitySettings::Reset()
{
    // Comes first so that a reused object drops its old lists and resources before the fields are
    // zeroed. The file name is left alone here; Load overwrites it.
    Destroy();
    std::memset(m_szName, 0, sizeof m_szName);
    std::memset(m_szDescription, 0, sizeof m_szDescription);
    std::memset(m_szModelConfiguration, 0, sizeof m_szModelConfiguration);
    m_fMaxHealth = m_fHealthPerLevel = 0.0f;
    m_nMaxMomentum = m_nMomentumPerLevel = m_nDefense = m_nDefensePerLevel = 0;
    m_nType = 0;
    m_nAttack = m_nAttackPerLevel = 0;
    m_fRadius = m_fScale = m_fMoveSpeed = m_fAttackSpeed = 0.0f;
    m_fScalePerLevel = m_fMoveSpeedPerLevel = m_fAttackSpeedPerLevel = 0.0f;
    m_Offset = tVector3();
}

void CEntitySettings::Destroy()
{
    m_bValid = false;
    m_Bucket.Destroy();
    m_StarterSkills.clear();
    m_Skills.clear();
    m_Sounds.clear();
    // Just the array of pointers is this object's own allocation. The sets it points to come from
    // the loaded resources and are not deleted here.
    if (m_ppAnimationSets != nullptr)
        CMemManager::GetInstance()->DeleteObject(m_ppAnimationSets);
    m_nAnimationSets = 0;
    m_pModelConfiguration = nullptr;
    m_pModelConfigurationResource = m_pModelResource = m_pAppearanceResource = m_pAnimationSetResource = nullptr;
    m_pModel = nullptr;
    m_pAppearance = nullptr;
}

const IModelAnimationSet* CEntitySettings::GetAnimationSet(unsigned i) const
{
    // Null for an index past the end, and also for a slot that LoadAnimationSets did not get to
    // fill.
    return i < m_nAnimationSets && m_ppAnimationSets != nullptr ? m_ppAnimationSets[i] : nullptr;
}

bool CEntitySettings::Load(const char* path, tEnemyLines* enemy)
{
    Reset();
    if (path == nullptr)
        return false;
    const char* slash = std::strrchr(path, '/');
    // Keeps what follows the last slash, which ReadCount puts in its message: "a/b/c.txt" gives
    // "c.txt", and a path without a slash is taken whole.
    CopyText(m_szFilename, sizeof m_szFilename, slash != nullptr ? slash + 1 : path);

    std::ifstream file(PYX::ResolvePath(path), std::ios::in | std::ios::binary);
    if (!file.good())
        return false;
    CSettingsLineReader in(file, kLineLimit);
    const bool read = ReadFile(in, enemy);
    file.close();
    // The order of the tests matters: LoadModel needs the configuration name from the file, and
    // LoadAnimationSets dereferences the configuration that LoadModel found.
    if (!read || !LoadModel() || !LoadAnimationSets())
        return false;
    // Destroy cleared the flag at the start. After a failure the values read so far stay in the
    // members, so this flag is what tells a complete definition from a partial one.
    m_bValid = true;
    return true;
}

bool CEntitySettings::ReadFile(CSettingsLineReader& in, tEnemyLines* enemy)
{
    ReadStats(in, enemy);
    int count = 0;
    if (!ReadCount(in, "starter skills", count))
        return false;
    for (int i = 0; i < count; ++i) {
        // The line is consumed before the enemy test, so an enemy file's starter skills are passed
        // over without the reader losing its place.
        const std::string& name = in.ReadLine();
        if (enemy != nullptr)
            continue;
        if (const CSkillSetting* skill = LoadSkill(name.c_str()))
            m_StarterSkills.push_back(skill);
    }
    if (!ReadCount(in, "skills", count))
        return false;
    for (int i = 0; i < count; ++i) {
        // Both lines of the pair are read even when the skill cannot be loaded, so a missing skill
        // costs its own entry and the next pair still starts on the right line.
        const CSkillSetting* skill = LoadSkill(in.ReadLine().c_str());
        const int requirement = in.ReadInt();
        if (skill != nullptr)
            AddSkill(skill, requirement);
    }
    if (!ReadCount(in, "sounds", count))
        return false;
    // A sound that fails to load is stored as null instead of being left out, so an index into
    // m_Sounds still matches the order in the file. Users of the list have to expect null.
    for (int i = 0; i < count; ++i)
        m_Sounds.push_back(static_cast<const CSoundResource*>(LoadThroughBucket(in.ReadLine().c_str(), RESOURCE_3D_SAMPLE)));
    CopyText(m_szModelConfiguration, sizeof m_szModelConfiguration, in.ReadLine().c_str());
    if (enemy == nullptr)
        CopyText(m_szDescription, sizeof m_szDescription, in.ReadLine().c_str());
    return true;
}

void CEntitySettings::ReadStats(CSettingsLineReader& in, tEnemyLines* enemy)
{
    CopyText(m_szName, sizeof m_szName, in.ReadLine().c_str());
    const int kind = in.ReadInt();
    m_nType = enemy != nullptr ? EnemyKind(kind) : PlayerKind(kind);
    // Tests the number from the file, not the converted m_nType: a kind of 2 is stored as 4 but
    // still brings these two extra lines. A player file has them as well; they are read to keep
    // the place and then dropped.
    if (kind == 1 || kind == 2) {
        const int elementBits = in.ReadInt();
        const std::string& script = in.ReadLine();
        if (enemy != nullptr) {
            enemy->elementBits = elementBits;
            enemy->script = script;
        }
    }
    m_fMaxHealth = in.ReadFloat();
    m_fHealthPerLevel = in.ReadFloat();
    // The 16-bit fields hold -32768 to 32767. A larger number in the file does not survive the
    // cast: 40000 would become -25536.
    m_nDefense = static_cast<int16_t>(in.ReadInt());
    m_nDefensePerLevel = static_cast<int16_t>(in.ReadInt());
    m_nAttack = static_cast<uint32_t>(in.ReadInt());
    m_nAttackPerLevel = static_cast<uint32_t>(in.ReadInt());
    m_fScale = in.ReadFloat();
    m_fScalePerLevel = in.ReadFloat();
    m_fMoveSpeed = in.ReadFloat();
    m_fMoveSpeedPerLevel = in.ReadFloat();
    m_fAttackSpeed = in.ReadFloat();
    m_fAttackSpeedPerLevel = in.ReadFloat();
    m_nMaxMomentum = static_cast<int16_t>(in.ReadInt());
    m_nMomentumPerLevel = static_cast<int16_t>(in.ReadInt());
    m_fRadius = in.ReadFloat();
    m_Offset.x = in.ReadFloat();
    in.ReadLine();
    m_Offset.z = in.ReadFloat();
}

bool CEntitySettings::ReadCount(CSettingsLineReader& in, const char* what, int& count)
{
    count = in.ReadInt();
    // The limit itself is accepted. A negative count passes too and simply makes the caller's loop
    // run zero times.
    if (count <= kMaxListEntries)
        return true;
    char message[512];
    std::snprintf(message, sizeof message, "CEntitySettings::Init(): %d %s in \"%s\" (at most %d); definition refused",
                  count, what, m_szFilename, kMaxListEntries);
    // The exception object is processed on the spot and not thrown; the refusal reaches Load
    // through the false result.
    PYX::CException(message, "CEntitySettings", __LINE__).Process();
    return false;
}

// A skill listed twice keeps its first place and takes the later requirement.
void CEntitySettings::AddSkill(const CSkillSetting* skill, int requirement)
{
    // Skills are compared by pointer, not by name. Adding A with 3, B with 5 and A with 7 leaves A
    // with 7, then B with 5.
    const auto listed = std::find_if(m_Skills.begin(), m_Skills.end(),
                                     [skill](const tSkillList::value_type& entry) { return entry.first == skill; });
    if (listed != m_Skills.end())
        listed->second = requirement;
    else
        m_Skills.emplace_back(skill, requirement);
}

const CSkillSetting* CEntitySettings::LoadSkill(const char* name)
{
    const IResource* resource = LoadThroughBucket(name, RESOURCE_SKILL_SETTINGS);
    return resource != nullptr ? static_cast<const CSkillSettingsResource*>(resource)->GetSkillSettings() : nullptr;
}

const IResource* CEntitySettings::LoadThroughBucket(const char* name, uint32_t type)
{
    // Turns a load exception into null after processing it, so each caller decides what a failure
    // means: a skill is skipped, a sound leaves a null entry, and a model or animation set refuses
    // the definition.
    try {
        return m_Bucket.LoadResource(name, type);
    } catch (PYX::CException& error) {
        error.Process();
        return nullptr;
    }
}

// A model without joints or an appearance without meshes is what a missing or
// refused file leaves behind.
bool CEntitySettings::LoadModel()
{
    m_pModelConfigurationResource = LoadThroughBucket(m_szModelConfiguration, RESOURCE_MODEL_CONFIGURATION);
    if (m_pModelConfigurationResource == nullptr)
        return false;
    m_pModelConfiguration =
        static_cast<const CModelConfigurationResource*>(m_pModelConfigurationResource)->GetModelConfiguration();
    // Both file names are checked before either is loaded, so a configuration that lacks one fails
    // without loading the other.
    if (m_pModelConfiguration == nullptr || m_pModelConfiguration->GetModelFilename() == nullptr ||
        m_pModelConfiguration->GetAppearanceFilename() == nullptr)
        return false;
    m_pModelResource = LoadThroughBucket(m_pModelConfiguration->GetModelFilename(), RESOURCE_MODEL);
    if (m_pModelResource != nullptr)
        m_pModel = static_cast<const CModelResource*>(m_pModelResource)->GetModel();
    // m_pModel is null since Reset unless the lines above set it, so this test covers a failed
    // load as well as a resource without a model.
    if (m_pModel == nullptr || m_pModel->GetRoot() == nullptr)
        return false;
    m_pAppearanceResource = LoadThroughBucket(m_pModelConfiguration->GetAppearanceFilename(), RESOURCE_MODEL_APPEARANCE);
    if (m_pAppearanceResource != nullptr)
        m_pAppearance = static_cast<const CModelAppearanceResource*>(m_pAppearanceResource)->GetModelAppearance();
    return m_pAppearance != nullptr && m_pAppearance->GetNumMeshAppearances() > 0;
}

// A set without animations is what a missing or refused file leaves behind.
bool CEntitySettings::LoadAnimationSets()
{
    const unsigned count = m_pModelConfiguration->GetNumberAnimationSets();
    // A model without animation sets is valid; the array then stays unallocated and
    // GetAnimationSet returns null.
    if (count == 0)
        return true;
    CMemManager::GetInstance()->AllocateObjectDirect(m_ppAnimationSets, static_cast<int>(count));
    // Clears the slots before loading starts. If the second of three sets fails, slot 0 holds a
    // set while slots 1 and 2 read as null instead of garbage.
    std::fill(m_ppAnimationSets, m_ppAnimationSets + count, nullptr);
    m_nAnimationSets = count;
    for (unsigned i = 0; i < count; ++i) {
        m_pAnimationSetResource =
            LoadThroughBucket(m_pModelConfiguration->GetAnimationSetFilename(i), RESOURCE_MODEL_ANIMATION_SET);
        const IModelAnimationSet* set =
            m_pAnimationSetResource != nullptr
                ? static_cast<const CModelAnimationSetResource*>(m_pAnimationSetResource)->GetModelAnimationSet()
                : nullptr;
        // One bad set refuses the whole definition, even when the sets before it loaded.
        if (set == nullptr || set->GetAnimations().empty()) {
            PYX::ShowMessageBox("Failure to load animations!", nullptr);
            return false;
        }
        m_ppAnimationSets[i] = set;
    }
    return true;
}
