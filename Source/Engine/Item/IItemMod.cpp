/*
 * Swaps the item in a reference for a new one, deleting the old item first.
 */
#include "IItemMod.h"

#include "IItem.h"
#include "core/MemManager.h"

IItemMod::~IItemMod() = default;

void IItemMod::ReplaceItem(IItem*& item, IItem* made)
{
    CMemManager::GetInstance()->DeleteObject(item);
    item = made;
}
