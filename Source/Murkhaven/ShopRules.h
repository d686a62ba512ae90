#pragma once
// What the shop decides alike on both sides: the server state that rules a visit
// and the screen that repeats its answers on the client characters.

#include "IBaseCharacter.h"

#include <cstdint>
#include <list>
#include <vector>

class IBaseSkill;
class IItem;

// A character's inventory by equipment family; the lists do not own the items.
struct tShopInventory {
    std::vector<IItem*> m_Weapons;
    std::vector<IItem*> m_Armors;
    std::vector<IItem*> m_Helmets;
    std::vector<IItem*> m_Accessories;

    // The list of an equipment family 0-3 (weapon, armour, helmet, accessory); null
    // for any other.
    std::vector<IItem*>* FamilyList(unsigned family);
    // Appends every item to its family's list, in inventory order; items of no
    // equipment family are left out.
    void Sort(const std::list<IItem*>& items);
    void Clear();
};

namespace ShopRules {

// The shop's input flags, as the clients send them and the server answers.
constexpr uint16_t kCursorLeft = 0x04;
constexpr uint16_t kCursorRight = 0x08;
constexpr uint16_t kCursorUp = 0x10;
constexpr uint16_t kCursorDown = 0x20;
constexpr uint16_t kSkillBits[IBaseCharacter::kNumSkills] = {0x40, 0x80, 0x100, 0x200};

// Equips the item in its family's place; the item it replaced, or null.
IItem* Equip(IBaseCharacter& character, unsigned family, IItem* item);
// The equipment swap leaves the replaced item in the inventory; a replaced weapon
// that the character handed back instead is put there too, so it stays owned.
void KeepInInventory(IBaseCharacter& character, IItem* replaced);
// The skill's setting name, or an empty text.
const char* SkillName(const IBaseSkill* skill);

}  // namespace ShopRules
