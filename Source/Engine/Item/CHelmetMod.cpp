/*
 * Applies one loot-table entry to the item reference: the kind code puts a new helmet there, and
 * the suffix codes change a helmet that an earlier mod made, leaving any other item alone.
 */
#include "CHelmetMod.h"

#include "CHelmet.h"
#include "ItemTypes.h"
#include "core/MemManager.h"

CHelmetMod::~CHelmetMod() = default;

void CHelmetMod::SetItem(IItem*& item)
{
    if (m_nCode == FIELD_HELMET_KIND) {
        const tItemKind* kind = FindItemKind(ITEM_FAMILY_HELMET, m_nValue);
        CHelmet* helmet = nullptr;
        // A value that matches no kind passes a null helmet to ReplaceItem.
        if (kind != nullptr) {
            CMemManager::GetInstance()->AllocateObjectDirect(helmet, 1);
            helmet->SetProperties(kind->type, kind->itemName);
        }
        ReplaceItem(item, helmet);
        return;
    }
    CHelmet* helmet = dynamic_cast<CHelmet*>(item);
    if (helmet == nullptr)
        return;
    if (m_nCode == FIELD_HELMET_SUFFIX)
        helmet->SetSuffix(static_cast<char>(m_nValue), true);
    else if (m_nCode == FIELD_HELMET_SUFFIX_STRENGTH)
        helmet->SetSuffixStrength(m_nValue);
}
