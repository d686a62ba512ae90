/*
 * Sorts items into four family lists and equips them by the same number, so tab, list and
 * equipment place agree. The lists borrow their pointers; the character's inventory must outlive
 * them.
 */
#include "ShopRules.h"

#include "CAccessory.h"
#include "CArmor.h"
#include "CHelmet.h"
#include "CSkillSetting.h"
#include "CWeapon.h"
#include "IBaseSkill.h"
#include "ItemTypes.h"

#include <algorithm>

std::vector<IItem*>* tShopInventory::FamilyList(unsigned family)
{
    switch (family) {
    case 0:
        return &m_Weapons;
    case 1:
        return &m_Armors;
    case 2:
        return &m_Helmets;
    case 3:
        return &m_Accessories;
    default:
        return nullptr;
    }
}

void tShopInventory::Sort(const std::list<IItem*>& items)
{
    for (IItem* item : items) {
        switch (GetItemFamily(item->GetType())) {
        case ITEM_FAMILY_WEAPON:
            m_Weapons.push_back(item);
            break;
        case ITEM_FAMILY_ARMOR:
            m_Armors.push_back(item);
            break;
        case ITEM_FAMILY_HELMET:
            m_Helmets.push_back(item);
            break;
        case ITEM_FAMILY_ACCESSORY:
            m_Accessories.push_back(item);
            break;
        default:
            break;
        }
    }
}

void tShopInventory::Clear()
{
    m_Weapons.clear();
    m_Armors.clear();
    m_Helmets.clear();
    m_Accessories.clear();
}

namespace ShopRules {

// The family must be the one the item was sorted under: the cast turns an item of another class
// into null, and that null would be handed to the setter. A number above 3 is treated as an
// accessory.
IItem* Equip(IBaseCharacter& character, unsigned family, IItem* item)
{
    switch (family) {
    case 0:
        return character.SetWeapon(dynamic_cast<CWeapon*>(item), 0);
    case 1:
        return character.SetArmor(dynamic_cast<CArmor*>(item));
    case 2:
        return character.SetHelmet(dynamic_cast<CHelmet*>(item));
    default:
        return character.SetAccessory(dynamic_cast<CAccessory*>(item));
    }
}

void KeepInInventory(IBaseCharacter& character, IItem* replaced)
{
    std::list<IItem*>& items = character.GetItems();
    // Searched first, because an item listed twice in the inventory would be sold and deleted
    // twice.
    if (replaced != nullptr && std::find(items.begin(), items.end(), replaced) == items.end())
        character.AddItem(replaced);
}

const char* SkillName(const IBaseSkill* skill)
{
    return skill != nullptr && skill->GetSetting() != nullptr ? skill->GetSetting()->GetName() : "";
}

}  // namespace ShopRules
