/*
 * Keeps a player's body on the host in step with its equipment. The setters fold each item's
 * values into the actor's own attack speed, defense, maximum health and resists, and remember what
 * they added so that a swap can take it off again; for suffixes the caller supplies the old value.
 * GetAttack, ApplyDamage and GetResistByType then read the results. The frame updates drop a
 * finished active skill before the base frame runs.
 */
#include "CEntityCharacterServer.h"

#include "CEntitySettings.h"
#include "CSceneSpatialEntity.h"
#include "CSkillSetting.h"
#include "DamageRules.h"
#include "ElementType.h"
#include "IBaseSkill.h"
#include "Random.h"
#include "StringCompare.h"

namespace {

constexpr float kWeaponSpeedShare = 0.4f;

// The order is fixed: each value equals the last digit of an item code, and BonusOf casts the
// digit straight to this type.
enum SuffixBonus { BONUS_NONE, BONUS_FIRE, BONUS_ICE, BONUS_LIGHT, BONUS_DARK, BONUS_HEALTH };

// Armour 61 to 65, accessories 71 to 75, helmets 81 to 85; the last digit names the bonus.
SuffixBonus BonusOf(char code)
{
    // Both the range and the digit are tested: 63 gives 3, light, while 66 and 70 lie in the range
    // but end in 6 and 0 and give no bonus.
    if (code < 61 || code > 85 || code % 10 < 1 || code % 10 > 5)
        return BONUS_NONE;
    return static_cast<SuffixBonus>(code % 10);
}

// Mapped by name, so the digit order of the codes need not match the element values.
uint32_t ElementOf(SuffixBonus bonus)
{
    switch (bonus) {
    case BONUS_FIRE: return ELEMENT_FIRE;
    case BONUS_ICE: return ELEMENT_ICE;
    case BONUS_LIGHT: return ELEMENT_LIGHT;
    case BONUS_DARK: return ELEMENT_DARK;
    default: return ELEMENT_NONE;
    }
}

}  // namespace

CEntityCharacterServer::CEntityCharacterServer()
    : m_pCurrentWeapon(nullptr), m_nWeaponMinDamage(0), m_nWeaponMaxDamage(0), m_fWeaponSpeed(0.0f),
      m_fLightResist(0.0f), m_fDarkResist(0.0f), m_fFireResist(0.0f), m_fIceResist(0.0f), m_nArmorClass(0)
{
}

CEntityCharacterServer::~CEntityCharacterServer()
{
    // The skills in the list belong to the base's list; only the pointers are dropped here.
    m_StarterSkills.clear();
    CEntityServer::Kill();
}

CSceneSpatial* CEntityCharacterServer::Init(const CEntitySettings* settings, uint16_t id, float sightRange,
                                            float fieldOfView)
{
    CSceneSpatial* node = CEntityServer::Init(settings, id, sightRange, fieldOfView);
    if (node == nullptr)
        return nullptr;
    FindStarterSkills();
    return node;
}

void CEntityCharacterServer::FindStarterSkills()
{
    m_StarterSkills.clear();
    // This method is public and can be called without a definition; the list then stays empty.
    if (m_pSettings == nullptr)
        return;
    for (const CSkillSetting* starter : m_pSettings->GetStarterSkills()) {
        if (starter == nullptr)
            continue;
        for (IBaseSkill* skill : m_Skills) {
            if (skill != nullptr && skill->GetSetting() != nullptr &&
                PYX::StrICmp(skill->GetSetting()->GetName(), starter->GetName()) == 0)
                m_StarterSkills.push_back(skill);
        }
    }
}

void CEntityCharacterServer::ForgetFinishedSkill()
{
    // A skill still casting is not yet active but must be kept, hence both tests.
    if (m_pActiveSkill != nullptr && !m_pActiveSkill->IsActive() && !m_pActiveSkill->IsCasting())
        m_pActiveSkill = nullptr;
}

bool CEntityCharacterServer::ActiveUpdate(float dt, CServerLevelManager* manager)
{
    ForgetFinishedSkill();
    return CEntityServer::ActiveUpdate(dt, manager);
}

bool CEntityCharacterServer::IdleUpdate(float dt, CServerLevelManager* manager)
{
    ForgetFinishedSkill();
    return CEntityServer::IdleUpdate(dt, manager);
}

float CEntityCharacterServer::ApplyDamage(float damage, int)
{
    // The defense already contains the armour class, so the armour counts here without a separate
    // term.
    const float taken = damage * PYX::ArmorFactor(m_nDefense);
    // Health is changed by a signed amount, so damage goes in negated; the caller gets the
    // positive figure.
    IncreaseHealth(-taken);
    return taken;
}

float CEntityCharacterServer::GetResistByType(int element, unsigned)
{
    if (element < static_cast<int>(ELEMENT_FIRE) || element > static_cast<int>(ELEMENT_LIGHT))
        return 1.0f;
    // The result is a factor for the caller to multiply by: a resist of 25 gives 0.75.
    return 1.0f - GetResist(static_cast<uint32_t>(element)) * 0.01f;
}

unsigned CEntityCharacterServer::GetAttack() const
{
    // Drawn on every call, so the sequence does not depend on the bounds. The range is
    // formed in 64 bits: 0 to 0xFFFFFFFF spans 2^32 values.
    const uint64_t draw = static_cast<uint64_t>(PYX::Rand());
    if (m_nWeaponMaxDamage < m_nWeaponMinDamage)
        return m_nAttack + m_nWeaponMinDamage;
    // The + 1 makes the maximum reachable: 3 to 7 gives a range of 5, the remainder is 0 to 4, and
    // 3 to 7 is added to the attack.
    const uint64_t range = static_cast<uint64_t>(m_nWeaponMaxDamage) - m_nWeaponMinDamage + 1u;
    return m_nAttack + m_nWeaponMinDamage + static_cast<unsigned>(draw % range);
}

bool CEntityCharacterServer::Respawn()
{
    // Written directly, past SetState, so that the change to idle starts from reset whatever the
    // state was.
    m_nState = ENTITY_STATE_RESET;
    SetState(ENTITY_STATE_IDLE);
    m_fCurHealth = m_fMaxHealth;
    m_nCurMomentum = 0;
    // Dying made the node pass through everything; the living body collides again.
    if (m_pSpatialNode != nullptr)
        m_pSpatialNode->SetCollidable(true);
    return true;
}

void CEntityCharacterServer::SetWeaponSpeed(float speed)
{
    // Uses the stored speed to undo the previous weapon's share, so m_fWeaponSpeed must not be
    // changed anywhere else without adjusting the attack speed.
    m_fAttackSpeed -= m_fWeaponSpeed * kWeaponSpeedShare;
    m_fWeaponSpeed = speed;
    m_fAttackSpeed += speed * kWeaponSpeedShare;
}

void CEntityCharacterServer::SetWeaponDamage(uint32_t minimum, uint32_t maximum)
{
    m_nWeaponMinDamage = minimum;
    m_nWeaponMaxDamage = maximum;
}

void CEntityCharacterServer::SetArmorClass(uint16_t armorClass)
{
    // Swaps the old class for the new: defense 10 with class 4, given class 7, becomes 13, and the
    // same call again changes nothing. The sum is cut to 16 bits and wraps.
    const uint16_t defense = static_cast<uint16_t>(m_nDefense);
    m_nDefense = static_cast<int16_t>(static_cast<uint16_t>(defense + armorClass - m_nArmorClass));
    m_nArmorClass = armorClass;
}

void CEntityCharacterServer::AddResist(char oldCode, float oldValue, char newCode, float newValue)
{
    // The caller must pass the same code and value that were added before, as nothing here
    // remembers them.
    const SuffixBonus removed = BonusOf(oldCode);
    if (removed == BONUS_HEALTH) {
        m_fMaxHealth -= oldValue;
        // The cap applies before the new bonus: at 120 of 120, swapping a 20 bonus for 30 lowers
        // the maximum to 100, cuts the health to 100, then raises the maximum to 130 while the
        // health stays 100.
        if (m_fCurHealth > m_fMaxHealth)
            m_fCurHealth = m_fMaxHealth;
    } else if (removed != BONUS_NONE) {
        *ResistOf(ElementOf(removed)) -= oldValue;
    }
    const SuffixBonus added = BonusOf(newCode);
    if (added == BONUS_HEALTH)
        m_fMaxHealth += newValue;
    else if (added != BONUS_NONE)
        *ResistOf(ElementOf(added)) += newValue;
}

float CEntityCharacterServer::GetResist(uint32_t element) const
{
    switch (element) {
    case ELEMENT_FIRE: return m_fFireResist;
    case ELEMENT_ICE: return m_fIceResist;
    case ELEMENT_DARK: return m_fDarkResist;
    case ELEMENT_LIGHT: return m_fLightResist;
    default: return 0.0f;
    }
}

// Null for anything but the four elements; AddResist sorts out the health and empty bonuses first,
// so it only dereferences a real field.
float* CEntityCharacterServer::ResistOf(uint32_t element)
{
    switch (element) {
    case ELEMENT_FIRE: return &m_fFireResist;
    case ELEMENT_ICE: return &m_fIceResist;
    case ELEMENT_DARK: return &m_fDarkResist;
    case ELEMENT_LIGHT: return &m_fLightResist;
    default: return nullptr;
    }
}
