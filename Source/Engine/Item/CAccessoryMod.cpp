/*
 * Applies one loot-table field to the item being built. The kind field puts a new accessory in
 * place of the item, so it must come before the suffix fields, which change an existing accessory.
 */
#include "CAccessoryMod.h"

#include "CAccessory.h"
#include "ItemTypes.h"
#include "core/MemManager.h"

CAccessoryMod::~CAccessoryMod() = default;

void CAccessoryMod::SetItem(IItem*& item)
{
    if (m_nCode == FIELD_ACCESSORY_KIND) {
        const tItemKind* kind = FindItemKind(ITEM_FAMILY_ACCESSORY, m_nValue);
        CAccessory* accessory = nullptr;
        if (kind != nullptr) {
            CMemManager::GetInstance()->AllocateObjectDirect(accessory, 1);
            accessory->SetProperties(kind->type, kind->itemName);
        }
        // For an unknown kind, ReplaceItem is given a null accessory.
        ReplaceItem(item, accessory);
        return;
    }
    CAccessory* accessory = dynamic_cast<CAccessory*>(item);
    // Null items and items of other classes are left alone.
    if (accessory == nullptr)
        return;
    if (m_nCode == FIELD_ACCESSORY_SUFFIX)
        accessory->SetSuffix(static_cast<char>(m_nValue), true);
    else if (m_nCode == FIELD_ACCESSORY_SUFFIX_STRENGTH)
        accessory->SetSuffixStrength(m_nValue);
}
