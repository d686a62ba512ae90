/*
 * Fills an armour's type, name and armour class in one call and its suffix in another, which needs
 * the name set first when it renames.
 */
#include "CArmor.h"

#include "ItemTypes.h"

CArmor::CArmor() : m_nArmorClass(0), m_nSuffix(0), m_nSuffixStrength(0) {}

CArmor::CArmor(const CArmor& other) = default;

CArmor& CArmor::operator=(const CArmor& other) = default;

CArmor::~CArmor() = default;

void CArmor::SetProperties(char type, const char* name, int armorClass)
{
    SetType(type);
    SetName(name);
    m_nArmorClass = armorClass;
}

void CArmor::SetSuffix(char code, bool rename)
{
    m_nSuffix = code;
    const char* text = GetSuffixText(ITEM_FAMILY_ARMOR, code);
    if (rename && text != nullptr)
        AppendToName(text);
}
