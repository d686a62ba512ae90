#pragma once
// The "SubTable" entry of a loot-table row: rolls its nested table afresh into the
// same item reference. The nested table belongs to the loot handler.

#include "IItemMod.h"

class CLootTable;

class CSubTable : public IItemMod {
public:
    CSubTable() : IItemMod(FIELD_SUBTABLE_FRESH), m_pTable(nullptr) {}
    ~CSubTable() override;

    void SetItem(IItem*& item) override;

    void SetTable(CLootTable* table) { m_pTable = table; }
    CLootTable* GetTable() const { return m_pTable; }

private:
    CLootTable* m_pTable;
};
