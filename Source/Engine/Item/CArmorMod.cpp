/*
 * Applies one loot-table entry to the item reference: the kind code puts a new armour in place of
 * what the reference holds, and the codes for class, suffix and strength change the armour already
 * there, so a kind entry has to run before them.
 */
#include "CArmorMod.h"

#include "CArmor.h"
#include "ItemTypes.h"
#include "core/MemManager.h"

namespace {

// The armour class of every armour the loot table makes.
constexpr int kStartArmorClass = 5;

}  // namespace

CArmorMod::~CArmorMod() = default;

void CArmorMod::SetItem(IItem*& item)
{
    if (m_nCode == FIELD_ARMOR_KIND) {
        const tItemKind* kind = FindItemKind(ITEM_FAMILY_ARMOR, m_nValue);
        CArmor* armor = nullptr;
        if (kind != nullptr) {
            CMemManager::GetInstance()->AllocateObjectDirect(armor, 1);
            armor->SetProperties(kind->type, kind->itemName, kStartArmorClass);
        }
        ReplaceItem(item, armor);
        return;
    }
    // Null for an empty reference too, so the entry then changes nothing.
    CArmor* armor = dynamic_cast<CArmor*>(item);
    if (armor == nullptr)
        return;
    switch (m_nCode) {
    case FIELD_ARMOR_CLASS: armor->SetArmor(m_nValue); break;
    case FIELD_ARMOR_SUFFIX: armor->SetSuffix(static_cast<char>(m_nValue), true); break;
    case FIELD_ARMOR_SUFFIX_STRENGTH: armor->SetSuffixStrength(m_nValue); break;
    default: break;
    }
}
