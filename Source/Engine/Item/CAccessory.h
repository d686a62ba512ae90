#pragma once
// A medallion, ring or amulet: an elemental or health bonus (its suffix) with its
// strength. Accessories show no model; a copy is a second item with its own
// references to whatever its bucket holds.

#include "IItem.h"

class CAccessory : public IItem {
public:
    CAccessory();
    CAccessory(const CAccessory& other);
    CAccessory& operator=(const CAccessory& other);
    ~CAccessory() override;

    void SetProperties(char type, const char* name);
    // Stores the code; with rename, an accessory suffix code (71 to 75) also appends
    // its text to the name.
    void SetSuffix(char code, bool rename);

    const char& GetSuffix() const { return m_nSuffix; }
    const int& GetSuffixMod() const { return m_nSuffixStrength; }
    void SetSuffixStrength(int strength) { m_nSuffixStrength = strength; }

private:
    char m_nSuffix;
    int m_nSuffixStrength;
};
