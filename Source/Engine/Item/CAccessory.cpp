/*
 * Fills in an accessory in two steps: SetProperties gives it a type and name, and SetSuffix may
 * then extend that name.
 */
#include "CAccessory.h"

#include "ItemTypes.h"

CAccessory::CAccessory() : m_nSuffix(0), m_nSuffixStrength(0) {}

CAccessory::CAccessory(const CAccessory& other) = default;

CAccessory& CAccessory::operator=(const CAccessory& other) = default;

CAccessory::~CAccessory() = default;

void CAccessory::SetProperties(char type, const char* name)
{
    SetType(type);
    SetName(name);
}

void CAccessory::SetSuffix(char code, bool rename)
{
    m_nSuffix = code;
    const char* text = GetSuffixText(ITEM_FAMILY_ACCESSORY, code);
    // A code without a text is still stored; only the name stays unchanged.
    if (rename && text != nullptr)
        AppendToName(text);
}
