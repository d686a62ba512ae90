/*
 * Picks one row by a random roll and runs its mods on the item reference in stored order, so the
 * mod that makes an item has to stand before those that change it.
 */
#include "CLootTable.h"

#include "IItemMod.h"
#include "Random.h"
#include "core/MemManager.h"
#include "tField.h"

CLootTable::CLootTable() = default;

CLootTable::~CLootTable()
{
    ClearTable();
}

void CLootTable::GenerateItem(IItem*& item)
{
    const int roll = PYX::Rand() % 99 + 1;
    for (tField* row : m_Rows) {
        if (!row->Holds(roll))
            continue;
        for (IItemMod* mod : row->m_Mods)
            mod->SetItem(item);
        return;
    }
}

void CLootTable::ClearTable()
{
    CMemManager* memory = CMemManager::GetInstance();
    for (tField* row : m_Rows) {
        // The mods go first, since the row holds the list of them.
        for (IItemMod*& mod : row->m_Mods)
            memory->DeleteObject(mod);
        memory->DeleteObject(row);
    }
    m_Rows.clear();
}

void CLootTable::AddRow(tField* row)
{
    m_Rows.push_back(row);
}
