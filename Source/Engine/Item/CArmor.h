#pragma once
// Body armour: the armour class the damage rules read and an elemental or health bonus
// (its suffix) with its strength. Armour shows no model; a copy is a second item with
// its own references to whatever its bucket holds.

#include "IItem.h"

class CArmor : public IItem {
public:
    CArmor();
    CArmor(const CArmor& other);
    CArmor& operator=(const CArmor& other);
    ~CArmor() override;

    void SetProperties(char type, const char* name, int armorClass);
    // Stores the code; with rename, an armour suffix code (61 to 65) also appends its
    // text to the name.
    void SetSuffix(char code, bool rename);

    const int& GetArmorClass() const { return m_nArmorClass; }
    void SetArmor(int armorClass) { m_nArmorClass = armorClass; }
    const char& GetSuffix() const { return m_nSuffix; }
    const int& GetSuffixMod() const { return m_nSuffixStrength; }
    void SetSuffixStrength(int strength) { m_nSuffixStrength = strength; }

private:
    int m_nArmorClass;
    char m_nSuffix;
    int m_nSuffixStrength;
};
