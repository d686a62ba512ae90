#pragma once
// One row of a loot table: the range of rolls that selects it and its mods in file
// order. The mods belong to the table that holds the row.

#include <vector>

class IItemMod;

struct tField {
    tField();
    ~tField();

    bool Holds(int roll) const { return m_nMinRoll <= roll && roll <= m_nMaxRoll; }

    char m_nMinRoll;
    char m_nMaxRoll;
    std::vector<IItemMod*> m_Mods;
};
