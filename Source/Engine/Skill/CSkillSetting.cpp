/*
 * Reads a skill definition from text into memory, writes it back in the same layout and keeps its
 * per-phase lists editable. Init opens the file and LoadFile hands the stream to Read, which fills
 * the texts and numbers, then the lists, and recurses through ReadPostEffects for nested settings.
 * A refusal at any depth travels up as false with its reason; LoadFile alone logs it and empties
 * the whole setting. New texts and nested settings enter their list as soon as they are made, so
 * Destroy can free a half-read definition.
 */
#include "CSkillSetting.h"

#include "CAreaCone.h"
#include "CAreaRadius.h"
#include "CEffectSettingsResource.h"
#include "CSettingsLineReader.h"
#include "CSingleDirect.h"
#include "CSingleTrack.h"
#include "CSoundResource.h"
#include "FileSystem.h"
#include "core/CException.h"
#include "core/MemManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool ValidPhase(int phase)
{
    return phase >= 0 && phase < CSkillSetting::kNumPhases;
}

// Copies at most size - 1 characters and terminates; the rest of the field is zeroed
// so that a shorter text leaves nothing of a longer one behind.
void CopyText(char* field, size_t size, const char* text)
{
    // The field is cleared before the copy, so text must not point into the same field. The
    // clearing also supplies the terminator, because strncpy writes none when it stops at size -
    // 1: a 70-character name in the 64-byte field keeps 63 characters and a zero.
    std::memset(field, 0, size);
    if (text != nullptr)
        std::strncpy(field, text, size - 1);
}

// Each list text takes a full kTextSize block whatever its length, and the list that receives it
// must free it through the memory manager.
char* NewText(const char* text)
{
    char* entry = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(entry, static_cast<int>(CSkillSetting::kTextSize));
    CopyText(entry, CSkillSetting::kTextSize, text);
    return entry;
}

void FreeTexts(std::vector<char*>& list)
{
    for (char*& text : list)
        CMemManager::GetInstance()->DeleteObject(text);
    // Destroy can run more than once on a setting, by Unload and again by the destructor, so no
    // freed pointer may stay in the list.
    list.clear();
}

// Stores the pointer itself, not a copy. The entry must be non-null and come from the memory
// manager, because the lists are later searched and written through it and freed there.
template <typename T>
bool Append(std::vector<T*>* lists, int phase, T* entry)
{
    if (!ValidPhase(phase))
        return false;
    lists[phase].push_back(entry);
    return true;
}

void RemoveText(std::vector<char*>* lists, int phase, const char* name)
{
    if (!ValidPhase(phase) || name == nullptr)
        return;
    std::vector<char*>& list = lists[phase];
    const auto found =
        std::find_if(list.begin(), list.end(), [name](const char* text) { return std::strcmp(text, name) == 0; });
    if (found == list.end())
        return;
    // The pointer is kept before the erase, which invalidates the iterator. The name is not read
    // after the search, so it may be the listed text itself.
    char* text = *found;
    list.erase(found);
    CMemManager::GetInstance()->DeleteObject(text);
}

template <typename TAlgorithm>
ITargetAlgorithm* NewAlgorithm()
{
    TAlgorithm* algorithm = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(algorithm, 1);
    return algorithm;
}

// The caller owns the result. An unknown method such as 4 gives null and does not refuse the
// definition, so users of the algorithm must test for it.
ITargetAlgorithm* MakeTargetAlgorithm(int method)
{
    switch (method) {
    case 0:
        return NewAlgorithm<CSingleDirect>();
    case 1:
        return NewAlgorithm<CSingleTrack>();
    case 2:
        return NewAlgorithm<CAreaRadius>();
    case 3:
        return NewAlgorithm<CAreaCone>();
    default:
        return nullptr;
    }
}

// Returns a pointer into path, so it lives no longer than path does: "Skills/fire.txt" gives
// "fire.txt", and a path ending in "/" gives an empty text. Only the forward slash separates.
const char* LastComponent(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

}  // namespace

CSkillSetting::CSkillSetting() : m_pTargetAlgorithm(nullptr)
{
    // Reset leaves the file name alone, so it has to be emptied here. The algorithm pointer must
    // already be null, because Reset calls Destroy, which tests it.
    m_szFilename[0] = '\0';
    Reset();
}

CSkillSetting::~CSkillSetting()
{
    Destroy();
}

void CSkillSetting::Reset()
{
    Destroy();
    CopyText(m_szName, sizeof m_szName, "");
    CopyText(m_szScript, sizeof m_szScript, "");
    CopyText(m_szIcon, sizeof m_szIcon, "");
    CopyText(m_szAnimation, sizeof m_szAnimation, "");
    CopyText(m_szDescription, sizeof m_szDescription, "");
    m_fVelocity = m_fPower = m_fDuration = m_fCastTime = m_fRange = m_fAreaRange = 0.0f;
    m_nSkillType = m_nMomentum = m_nAffectType = m_nTargetMethod = m_nAllowedTargets = 0;
}

void CSkillSetting::Init(const char* path)
{
    if (path == nullptr)
        return;
    // The name is stored before the file is opened, so it survives a missing file and can be named
    // in the log when the file is refused.
    CopyText(m_szFilename, sizeof m_szFilename, LastComponent(path));
    std::ifstream in(PYX::ResolvePath(path), std::ios::in | std::ios::binary);
    if (in.good())
        LoadFile(in, true);
}

bool CSkillSetting::LoadFile(std::istream& in, bool loadResources)
{
    // The limit leaves room for the terminator: 255 characters fit a 256-byte list text.
    CSettingsLineReader reader(in, kTextSize - 1);
    tRefusal refusal{"", 0, 0};
    if (Read(reader, loadResources, 0, refusal))
        return true;
    char message[512];
    std::snprintf(message, sizeof message, "CSkillSetting::LoadFile(): %d %s in \"%s\" (at most %d); file refused",
                  refusal.value, refusal.what, m_szFilename, refusal.limit);
    // The exception is built and processed on the spot but never thrown, so the caller learns of
    // the refusal only from the return value.
    PYX::CException(message, "CSkillSetting", __LINE__).Process();
    // Drops everything read so far, including nested settings that were only partly filled.
    Reset();
    return false;
}

bool CSkillSetting::Read(CSettingsLineReader& in, bool loadResources, int depth, tRefusal& refusal)
{
    // The order of these reads is the file layout and must match WriteFile line for line. It
    // differs from the parameter order of Set: the description comes before the animation, and the
    // velocity between the target method and the allowed targets.
    SetName(in.ReadLine().c_str());
    SetScript(in.ReadLine().c_str());
    CopyText(m_szIcon, sizeof m_szIcon, in.ReadLine().c_str());
    SetDescription(in.ReadLine().c_str());
    SetAnimation(in.ReadLine().c_str());
    m_fPower = in.ReadFloat();
    m_fDuration = in.ReadFloat();
    m_fCastTime = in.ReadFloat();
    m_fRange = in.ReadFloat();
    m_fAreaRange = in.ReadFloat();
    m_nSkillType = in.ReadInt();
    m_nMomentum = in.ReadInt();
    m_nAffectType = in.ReadInt();
    m_nTargetMethod = in.ReadInt();
    m_fVelocity = in.ReadFloat();
    m_nAllowedTargets = in.ReadInt();
    // The lists follow in a fixed order, and the first refusal stops the chain, so refusal keeps
    // the reason that caused it. Status effects are names only and load nothing.
    if (!ReadTexts(in, m_SoundEffects, loadResources, true, refusal) ||
        !ReadTexts(in, m_ParticleEffects, loadResources, false, refusal) ||
        !ReadTexts(in, m_StatusEffects, false, false, refusal) || !ReadPostEffects(in, depth, refusal))
        return false;
    // Reading into a used setting adds to its lists but replaces its algorithm, so the former one
    // is released first.
    if (m_pTargetAlgorithm != nullptr)
        CMemManager::GetInstance()->DeleteObject(m_pTargetAlgorithm);
    m_pTargetAlgorithm = MakeTargetAlgorithm(m_nTargetMethod);
    return true;
}

// sounds selects what loadResources loads: sounds (type 7) or particle effects (10).
bool CSkillSetting::ReadTexts(CSettingsLineReader& in, tTextList* lists, bool loadResources, bool sounds,
                             tRefusal& refusal)
{
    for (int phase = 0; phase < kNumPhases; ++phase) {
        const int count = in.ReadInt();
        // The count is checked before an entry is read or allocated: 64 passes, 65 is refused. A
        // zero or negative count passes and leaves the phase without new entries.
        if (count > kMaxListEntries) {
            refusal = tRefusal{"entries in one list", count, kMaxListEntries};
            return false;
        }
        for (int i = 0; i < count; ++i) {
            lists[phase].push_back(NewText(in.ReadLine().c_str()));
            if (!loadResources)
                continue;
            if (sounds)
                LoadSound(phase, lists[phase].back());
            else
                LoadEffect(phase, lists[phase].back());
        }
    }
    return true;
}

bool CSkillSetting::ReadPostEffects(CSettingsLineReader& in, int depth, tRefusal& refusal)
{
    for (int phase = 0; phase < kNumPhases; ++phase) {
        const int count = in.ReadInt();
        if (count > kMaxListEntries) {
            refusal = tRefusal{"post effects in one phase", count, kMaxListEntries};
            return false;
        }
        // The setting of the file itself has depth 0, so its post effects have depth 1. One at
        // depth 8 may exist but may not have post effects of its own: it would be refused with
        // value 9 against limit 8. A count of 0 is accepted at that depth.
        if (count > 0 && depth >= kMaxPostEffectDepth) {
            refusal = tRefusal{"levels of nested post effects", depth + 1, kMaxPostEffectDepth};
            return false;
        }
        for (int i = 0; i < count; ++i) {
            CSkillSetting* nested = nullptr;
            CMemManager::GetInstance()->AllocateObjectDirect(nested, 1);
            // Listed before it is read, so that if its own Read fails, the Reset in LoadFile still
            // reaches and frees it.
            m_PostEffects[phase].push_back(nested);
            if (!nested->Read(in, false, depth + 1, refusal))
                return false;
        }
    }
    return true;
}

// Init raises nothing, so a sound or effect that the manager refuses is logged and
// leaves a null entry.
void CSkillSetting::LoadSound(int phase, const char* name)
{
    const CSoundResource* sound = nullptr;
    try {
        sound = static_cast<const CSoundResource*>(m_Bucket.LoadResource(name, RESOURCE_3D_SAMPLE));
    } catch (PYX::CException& error) {
        error.Process();
    }
    // Runs after a failed load too, so that index i here and in the names read from the file mean
    // the same sound.
    m_SoundResources[phase].push_back(sound);
}

void CSkillSetting::LoadEffect(int phase, const char* name)
{
    const CEffectSettingsResource* effect = nullptr;
    try {
        effect = static_cast<const CEffectSettingsResource*>(m_Bucket.LoadResource(name, RESOURCE_EFFECT_SETTINGS));
    } catch (PYX::CException& error) {
        error.Process();
    }
    m_EffectResources[phase].push_back(effect);
}

void CSkillSetting::WriteFile(std::ostream& out) const
{
    // The text is built in a stream of its own, so the locale and number format set on the
    // caller's stream do not change the file. With the default precision 1234.567 is written as
    // 1234.57.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << m_szName << '\n' << m_szScript << '\n' << m_szIcon << '\n' << m_szDescription << '\n'
         << m_szAnimation << '\n';
    text << m_fPower << '\n' << m_fDuration << '\n' << m_fCastTime << '\n' << m_fRange << '\n' << m_fAreaRange << '\n';
    text << m_nSkillType << '\n' << m_nMomentum << '\n' << m_nAffectType << '\n' << m_nTargetMethod << '\n';
    text << m_fVelocity << '\n' << m_nAllowedTargets << '\n';
    WriteTexts(text, m_SoundEffects);
    WriteTexts(text, m_ParticleEffects);
    WriteTexts(text, m_StatusEffects);
    for (int phase = 0; phase < kNumPhases; ++phase) {
        text << static_cast<unsigned>(m_PostEffects[phase].size()) << '\n';
        // Each nested definition follows in full, its own lists included, with no marker or depth
        // between them; the counts alone tell Read where one ends.
        for (const CSkillSetting* nested : m_PostEffects[phase])
            nested->WriteFile(text);
    }
    out << text.str();
}

void CSkillSetting::WriteTexts(std::ostream& out, const tTextList* lists)
{
    for (int phase = 0; phase < kNumPhases; ++phase) {
        out << static_cast<unsigned>(lists[phase].size()) << '\n';
        for (const char* name : lists[phase])
            out << name << '\n';
    }
}

void CSkillSetting::Set(const char* name, const char* script, const char* icon, const char* animation, float power,
                        float duration, float castTime, float range, float areaRange, float velocity, int skillType,
                        int momentum, int affectType, int targetMethod, int allowedTargets)
{
    SetName(name);
    SetScript(script);
    CopyText(m_szIcon, sizeof m_szIcon, icon);
    SetAnimation(animation);
    m_fPower = power;
    m_fDuration = duration;
    m_fCastTime = castTime;
    m_fRange = range;
    m_fAreaRange = areaRange;
    m_fVelocity = velocity;
    m_nSkillType = skillType;
    m_nMomentum = momentum;
    m_nAffectType = affectType;
    // Only the number changes: a setting read with method 2 and then set to 3 keeps its
    // CAreaRadius until a definition is read again.
    m_nTargetMethod = targetMethod;
    m_nAllowedTargets = allowedTargets;
}

bool CSkillSetting::AddPostEffect(int phase, CSkillSetting* setting)
{
    return Append(m_PostEffects, phase, setting);
}

// Adds the name alone and loads nothing, so after such an edit the effect resources no longer have
// an entry for each name.
bool CSkillSetting::AddParticleEffect(int phase, char* name)
{
    return Append(m_ParticleEffects, phase, name);
}

bool CSkillSetting::AddSoundEffect(int phase, char* name)
{
    return Append(m_SoundEffects, phase, name);
}

bool CSkillSetting::AddStatusEffect(int phase, char* name)
{
    return Append(m_StatusEffects, phase, name);
}

void CSkillSetting::RemovePostEffect(int phase, const CSkillSetting* setting)
{
    if (!ValidPhase(phase))
        return;
    tPostEffectList& list = m_PostEffects[phase];
    // Compares addresses, not contents. The caller's pointer is dangling once the entry has been
    // deleted.
    const auto found = std::find(list.begin(), list.end(), setting);
    if (found == list.end())
        return;
    CSkillSetting* nested = *found;
    list.erase(found);
    CMemManager::GetInstance()->DeleteObject(nested);
}

void CSkillSetting::RemoveParticleEffect(int phase, const char* name)
{
    RemoveText(m_ParticleEffects, phase, name);
}

void CSkillSetting::RemoveSoundEffect(int phase, const char* name)
{
    RemoveText(m_SoundEffects, phase, name);
}

void CSkillSetting::RemoveStatusEffect(int phase, const char* name)
{
    RemoveText(m_StatusEffects, phase, name);
}

namespace {

// The empty list is static, one for each list type, so the reference returned for a bad phase
// stays valid after the call.
template <typename TList>
const TList& PhaseList(const TList* lists, int phase)
{
    static const TList empty;
    return ValidPhase(phase) ? lists[phase] : empty;
}

}  // namespace

const CSkillSetting::tPostEffectList& CSkillSetting::GetPostEffects(int phase) const
{
    return PhaseList(m_PostEffects, phase);
}

const CSkillSetting::tTextList& CSkillSetting::GetStatusEffects(int phase) const
{
    return PhaseList(m_StatusEffects, phase);
}

const CSkillSetting::tTextList& CSkillSetting::GetParticleEffects(int phase) const
{
    return PhaseList(m_ParticleEffects, phase);
}

const CSkillSetting::tTextList& CSkillSetting::GetSoundEffects(int phase) const
{
    return PhaseList(m_SoundEffects, phase);
}

// Entries can be null where a load failed, so each one must be tested before use.
const CSkillSetting::tSoundList& CSkillSetting::GetSoundResources(int phase) const
{
    return PhaseList(m_SoundResources, phase);
}

const CSkillSetting::tEffectList& CSkillSetting::GetEffectResources(int phase) const
{
    return PhaseList(m_EffectResources, phase);
}

void CSkillSetting::Destroy()
{
    // The bucket holds the sounds and effects, so the resource lists below are only cleared and
    // their entries not deleted. Nothing may use those pointers between this call and the
    // clearing.
    m_Bucket.Destroy();
    for (int phase = 0; phase < kNumPhases; ++phase) {
        FreeTexts(m_StatusEffects[phase]);
        FreeTexts(m_ParticleEffects[phase]);
        FreeTexts(m_SoundEffects[phase]);
        for (CSkillSetting*& nested : m_PostEffects[phase])
            CMemManager::GetInstance()->DeleteObject(nested);
        m_PostEffects[phase].clear();
        m_SoundResources[phase].clear();
        m_EffectResources[phase].clear();
    }
    if (m_pTargetAlgorithm != nullptr)
        CMemManager::GetInstance()->DeleteObject(m_pTargetAlgorithm);
}

void CSkillSetting::SetName(const char* name)
{
    CopyText(m_szName, sizeof m_szName, name);
}

void CSkillSetting::SetScript(const char* script)
{
    CopyText(m_szScript, sizeof m_szScript, script);
}

void CSkillSetting::SetAnimation(const char* animation)
{
    CopyText(m_szAnimation, sizeof m_szAnimation, animation);
}

void CSkillSetting::SetDescription(const char* description)
{
    CopyText(m_szDescription, sizeof m_szDescription, description);
}
