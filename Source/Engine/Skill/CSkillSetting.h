#pragma once
// The loaded definition of one skill: its texts and numbers, what each of its three
// phases (0 start, 1 hit, 2 end) plays, shows and starts, and the target algorithm
// its target method names. The skill-settings resource (type 14) makes one per file;
// skills, skill objects, creatures, characters and the shop read it afterwards.
//
// The setting owns the texts of its status, particle and sound lists, its nested
// post-effect settings and its target algorithm, all made through the memory
// manager, and holds its sounds and effects through its own bucket. It is never
// copied: two copies would release the same texts and resources.

#include "CResourceBucket.h"

#include <cstddef>
#include <istream>
#include <ostream>
#include <vector>

class CSettingsLineReader;
class CSoundResource;
class CEffectSettingsResource;
class ITargetAlgorithm;

class CSkillSetting {
public:
    static constexpr int kNumPhases = 3;
    // A file with more entries in one list, or post effects nested deeper, is refused.
    static constexpr int kMaxListEntries = 64;
    static constexpr int kMaxPostEffectDepth = 8;
    // Every line of the file, and every text of the lists, holds at most 255 characters.
    static constexpr size_t kTextSize = 256;
    static constexpr size_t kNameSize = 64;
    static constexpr size_t kDescriptionSize = 1024;

    typedef std::vector<CSkillSetting*> tPostEffectList;
    typedef std::vector<char*> tTextList;
    typedef std::vector<const CSoundResource*> tSoundList;
    typedef std::vector<const CEffectSettingsResource*> tEffectList;

    // Empty texts, all numbers 0, no algorithm, empty lists.
    CSkillSetting();
    ~CSkillSetting();
    CSkillSetting(const CSkillSetting&) = delete;
    CSkillSetting& operator=(const CSkillSetting&) = delete;

    // --- Files.
    // Keeps the part of the path after its last "/" as the file name and reads the
    // file with its sounds and effects. A missing or refused file leaves a setting
    // that holds only its file name. Raises nothing.
    void Init(const char* path);
    // Reads one definition and appends to the lists; with loadResources every sound
    // is loaded as type 7 and every effect as type 10 through the bucket (nested post
    // effects load none). A sound or effect that cannot be loaded leaves a null entry
    // in its resource list, which stays parallel to the names. False, with an entry in
    // the log, when the definition breaks a bound (a list of more than 64 entries,
    // post effects nested deeper than 8): the setting then holds only its file name.
    bool LoadFile(std::istream& in, bool loadResources);
    // Writes the definition in the layout LoadFile reads (floats to six significant
    // digits, in the C locale).
    void WriteFile(std::ostream& out) const;

    // Copies these fields only: not the description, the lists or the algorithm.
    void Set(const char* name, const char* script, const char* icon, const char* animation, float power,
             float duration, float castTime, float range, float areaRange, float velocity, int skillType,
             int momentum, int affectType, int targetMethod, int allowedTargets);

    // --- Per-phase lists. An Add takes ownership and returns true; with a phase
    // outside 0 to 2 it does nothing, returns false and the caller keeps the object.
    // A Remove deletes the first entry that is the pointer (post effects) or equals
    // the text (case-sensitive); the resource lists are not touched.
    bool AddPostEffect(int phase, CSkillSetting* setting);
    bool AddParticleEffect(int phase, char* name);
    bool AddSoundEffect(int phase, char* name);
    bool AddStatusEffect(int phase, char* name);
    void RemovePostEffect(int phase, const CSkillSetting* setting);
    void RemoveParticleEffect(int phase, const char* name);
    void RemoveSoundEffect(int phase, const char* name);
    void RemoveStatusEffect(int phase, const char* name);
    // A phase outside 0 to 2 gives an empty list.
    const tPostEffectList& GetPostEffects(int phase) const;
    const tTextList& GetStatusEffects(int phase) const;
    const tTextList& GetParticleEffects(int phase) const;
    const tTextList& GetSoundEffects(int phase) const;
    const tSoundList& GetSoundResources(int phase) const;
    const tEffectList& GetEffectResources(int phase) const;

    // Releases the sounds and effects, deletes every text, post effect (with theirs)
    // and the algorithm, and empties every list. The texts and numbers stay.
    void Destroy();

    // --- Texts. The setters cut a text to its field (63, 255, 255 and 1023 characters).
    const char* GetFilename() const { return m_szFilename; }
    const char* GetName() const { return m_szName; }
    const char* GetScript() const { return m_szScript; }
    const char* GetIcon() const { return m_szIcon; }
    const char* GetAnimation() const { return m_szAnimation; }
    const char* GetDescription() const { return m_szDescription; }
    void SetName(const char* name);
    void SetScript(const char* script);
    void SetAnimation(const char* animation);
    void SetDescription(const char* description);

    // --- Numbers.
    float GetVelocity() const { return m_fVelocity; }
    float GetPower() const { return m_fPower; }
    float GetDuration() const { return m_fDuration; }
    float GetCastTime() const { return m_fCastTime; }
    float GetRange() const { return m_fRange; }
    float GetAreaRange() const { return m_fAreaRange; }
    void SetVelocity(float value) { m_fVelocity = value; }
    void SetPower(float value) { m_fPower = value; }
    void SetDuration(float value) { m_fDuration = value; }
    void SetCastTime(float value) { m_fCastTime = value; }
    void SetRange(float value) { m_fRange = value; }
    void SetAreaRange(float value) { m_fAreaRange = value; }
    // 0 builder, 1 finisher.
    int GetSkillType() const { return m_nSkillType; }
    int GetMomentum() const { return m_nMomentum; }
    int GetAffectType() const { return m_nAffectType; }
    // 0 single direct, 1 single track (fires a skill object), 2 area radius, 3 area cone.
    int GetTargetMethod() const { return m_nTargetMethod; }
    // The entity kind bits a hit may reach.
    int GetAllowedTargets() const { return m_nAllowedTargets; }
    void SetSkillType(int value) { m_nSkillType = value; }
    void SetMomentum(int value) { m_nMomentum = value; }
    void SetAffectType(int value) { m_nAffectType = value; }
    void SetTargetMethod(int value) { m_nTargetMethod = value; }
    void SetAllowedTargets(int value) { m_nAllowedTargets = value; }

    // Made from the target method when the definition was read; null for a method
    // outside 0 to 3 and before any read.
    const ITargetAlgorithm* GetTargetAlgorithm() const { return m_pTargetAlgorithm; }
    ITargetAlgorithm* GetTargetAlgorithm() { return m_pTargetAlgorithm; }

private:
    // Why a definition was refused, for the one log entry of the file.
    struct tRefusal {
        const char* what;
        int value;
        int limit;
    };

    bool Read(CSettingsLineReader& in, bool loadResources, int depth, tRefusal& refusal);
    bool ReadTexts(CSettingsLineReader& in, tTextList* lists, bool loadResources, bool sounds, tRefusal& refusal);
    bool ReadPostEffects(CSettingsLineReader& in, int depth, tRefusal& refusal);
    void LoadSound(int phase, const char* name);
    void LoadEffect(int phase, const char* name);
    // Back to a new setting's state, the file name kept.
    void Reset();
    static void WriteTexts(std::ostream& out, const tTextList* lists);

    char m_szFilename[kTextSize];
    char m_szName[kNameSize];
    char m_szScript[kTextSize];
    char m_szIcon[kTextSize];
    char m_szAnimation[kTextSize];
    char m_szDescription[kDescriptionSize];
    float m_fVelocity;
    float m_fPower;
    float m_fDuration;
    float m_fCastTime;
    float m_fRange;
    float m_fAreaRange;
    int m_nSkillType;
    int m_nMomentum;
    int m_nAffectType;
    int m_nTargetMethod;
    int m_nAllowedTargets;
    tPostEffectList m_PostEffects[kNumPhases];
    tTextList m_StatusEffects[kNumPhases];
    tTextList m_ParticleEffects[kNumPhases];
    tTextList m_SoundEffects[kNumPhases];
    tSoundList m_SoundResources[kNumPhases];
    tEffectList m_EffectResources[kNumPhases];
    ITargetAlgorithm* m_pTargetAlgorithm;
    CResourceBucket m_Bucket;
};
