/*
 * Passes the item reference to a nested table's own roll, if one is set.
 */
#include "CSubTable.h"

#include "CLootTable.h"

CSubTable::~CSubTable() = default;

void CSubTable::SetItem(IItem*& item)
{
    if (m_pTable != nullptr)
        m_pTable->GenerateItem(item);
}
