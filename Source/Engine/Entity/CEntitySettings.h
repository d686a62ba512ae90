#pragma once
// The definition of a player class or a pet, read from its file under
// "Resources/Scripts/Entities/" (resource type 11): name, kind, base stats and
// their growth per level, radius, skills with their requirements, sounds and the
// model configuration with its model, appearance and animation sets. Every actor
// spawned from it shares it read-only. CEnemySettings and CBossSettings read the same
// layout with the enemy lines.
//
// A definition is valid only once the whole file was read and the model
// configuration, model, appearance and every animation set loaded through its bucket.
// Nothing is thrown; what loaded before a failure stays in the bucket until Destroy.
//
// The skills keep the order of the file, so every machine gives one definition's
// skills the same indices. A definition is never copied: copies would share the
// bucket and release its resources twice.

#include "CResourceBucket.h"
#include "MathTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CModelConfiguration;
class CSkillSetting;
class CSoundResource;
class CSettingsLineReader;
class IModel;
class IModelAnimationSet;
class IModelAppearance;
class IResource;

class CEntitySettings {
public:
    // A skill and its requirement, in file order.
    typedef std::vector<std::pair<const CSkillSetting*, int>> tSkillList;
    // A file with a longer starter-skill, skill or sound list is refused.
    static constexpr int kMaxListEntries = 64;
    static constexpr size_t kLineLimit = 255;

    CEntitySettings();
    virtual ~CEntitySettings();
    CEntitySettings(const CEntitySettings&) = delete;
    CEntitySettings& operator=(const CEntitySettings&) = delete;

    // Reads the definition at the full path; the result equals GetValid.
    virtual bool Init(const char* path);
    // Releases every resource of the bucket and forgets the skills, sounds, model and
    // animation sets; the definition is then not valid.
    virtual void Destroy();
    // The element of the creature: none for a player class or a pet.
    virtual uint32_t GetElementTypes() const { return 0; }

    bool GetValid() const { return m_bValid; }
    const char* GetName() const { return m_szName; }
    // The part of the path after its last "/".
    const char* GetFilename() const { return m_szFilename; }
    const char* GetDescription() const { return m_szDescription; }
    const char* GetModelConfigurationFilename() const { return m_szModelConfiguration; }
    // The kind bits: 1 player class, 2 enemy, 4 boss, 9 pet (bit 0 the players' side).
    int GetType() const { return m_nType; }
    float GetMaxHealth() const { return m_fMaxHealth; }
    float GetHealthPerLevel() const { return m_fHealthPerLevel; }
    int16_t GetMaxMomentum() const { return m_nMaxMomentum; }
    int16_t GetMomentumPerLevel() const { return m_nMomentumPerLevel; }
    int16_t GetDefense() const { return m_nDefense; }
    int16_t GetDefensePerLevel() const { return m_nDefensePerLevel; }
    uint32_t GetAttack() const { return m_nAttack; }
    uint32_t GetAttackPerLevel() const { return m_nAttackPerLevel; }
    float GetRadius() const { return m_fRadius; }
    float GetScale() const { return m_fScale; }
    float GetMoveSpeed() const { return m_fMoveSpeed; }
    float GetAttackSpeed() const { return m_fAttackSpeed; }
    float GetScalePerLevel() const { return m_fScalePerLevel; }
    float GetMoveSpeedPerLevel() const { return m_fMoveSpeedPerLevel; }
    float GetAttackSpeedPerLevel() const { return m_fAttackSpeedPerLevel; }
    // x and z from the file, y always 0.
    const tVector3& GetOffset() const { return m_Offset; }

    const CModelConfiguration* GetModelConfiguration() const { return m_pModelConfiguration; }
    const IModel* GetModel() const { return m_pModel; }
    const IModelAppearance* GetModelAppearance() const { return m_pAppearance; }
    unsigned GetAnimationSetAmount() const { return m_nAnimationSets; }
    // Null past the last set.
    const IModelAnimationSet* GetAnimationSet(unsigned i) const;

    const std::vector<const CSkillSetting*>& GetStarterSkills() const { return m_StarterSkills; }
    const tSkillList& GetSkills() const { return m_Skills; }
    // One entry per sound line; null where the sound did not load.
    const std::vector<const CSoundResource*>& GetSounds() const { return m_Sounds; }

protected:
    // The lines only enemies and bosses read.
    struct tEnemyLines {
        int elementBits = 0;
        std::string script;
    };

    // Reads the file as a player-class and pet reader (enemy null) or as an enemy
    // reader, which takes the element and script lines, skips the starter skills and
    // the description and maps the kind differently.
    bool Load(const char* path, tEnemyLines* enemy);
    // Loads through the bucket; null, with the error logged, when the manager refuses.
    const IResource* LoadThroughBucket(const char* name, uint32_t type);

private:
    bool ReadFile(CSettingsLineReader& in, tEnemyLines* enemy);
    void ReadStats(CSettingsLineReader& in, tEnemyLines* enemy);
    bool ReadCount(CSettingsLineReader& in, const char* what, int& count);
    void AddSkill(const CSkillSetting* skill, int requirement);
    const CSkillSetting* LoadSkill(const char* name);
    bool LoadModel();
    bool LoadAnimationSets();
    void Reset();

    bool m_bValid;
    char m_szName[32];
    char m_szFilename[256];
    char m_szDescription[1024];
    char m_szModelConfiguration[256];
    float m_fMaxHealth;
    int16_t m_nMaxMomentum;
    int16_t m_nMomentumPerLevel;
    float m_fHealthPerLevel;
    int m_nType;
    int16_t m_nDefensePerLevel;
    uint32_t m_nAttackPerLevel;
    int16_t m_nDefense;
    uint32_t m_nAttack;
    unsigned m_nAnimationSets;
    float m_fRadius;
    float m_fScale;
    float m_fMoveSpeed;
    float m_fAttackSpeed;
    float m_fScalePerLevel;
    float m_fMoveSpeedPerLevel;
    float m_fAttackSpeedPerLevel;
    tVector3 m_Offset;
    const CModelConfiguration* m_pModelConfiguration;
    const IResource* m_pModelConfigurationResource;
    const IResource* m_pModelResource;
    const IModel* m_pModel;
    const IResource* m_pAppearanceResource;
    const IResource* m_pAnimationSetResource;
    const IModelAppearance* m_pAppearance;
    const IModelAnimationSet** m_ppAnimationSets;
    CResourceBucket m_Bucket;
    std::vector<const CSkillSetting*> m_StarterSkills;
    tSkillList m_Skills;
    std::vector<const CSoundResource*> m_Sounds;
};
