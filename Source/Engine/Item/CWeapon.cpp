/*
 * Keeps a weapon's combat numbers, its prefix and suffix codes and its single model instance;
 * SetProperties has to come before a renaming SetPrefix or SetSuffix, which add to the name it
 * sets.
 */
#include "CWeapon.h"

#include "ItemTypes.h"

// The chances start at 2 and 6 and stay so until SetMinChance or SetMaxChance is called.
CWeapon::CWeapon()
    : m_pModelInstance(nullptr),
      m_fAttackSpeed(0.0f),
      m_nMinDamage(0),
      m_nMaxDamage(0),
      m_nMinChance(2),
      m_nMaxChance(6),
      m_nPrefixStrength(0),
      m_nSuffix(0),
      m_nPrefix(0)
{
}

CWeapon::~CWeapon()
{
    // Done here because m_Frame is destroyed before the base destructor runs.
    DetachModel(m_Frame, m_pModelInstance);
    ReleaseResources();
}

void CWeapon::SetProperties(char type, const char* name, int minDamage, int maxDamage, float attackSpeed)
{
    SetType(type);
    SetName(name);
    m_nMinDamage = minDamage;
    m_nMaxDamage = maxDamage;
    m_fAttackSpeed = attackSpeed;
}

void CWeapon::SetPrefix(char code, bool rename)
{
    m_nPrefix = code;
    const char* text = GetPrefixText(code);
    if (rename && text != nullptr)
        PrependToName(text);
}

void CWeapon::SetSuffix(char code, bool rename)
{
    m_nSuffix = code;
    const char* text = GetSuffixText(ITEM_FAMILY_WEAPON, code);
    if (rename && text != nullptr)
        AppendToName(text);
}

bool CWeapon::SetModelInfo(const char* model, const char* appearance)
{
    if (m_pModelInstance != nullptr)
        return false;
    // Stays null after a failed load, so another call can try again.
    m_pModelInstance = CreateModelInstance(m_Frame, model, appearance);
    return m_pModelInstance != nullptr;
}
