/*
 * Gives a new character its first weapon and, when asked, a breastplate. The class entry picks a
 * row of the table, and every class shares the damage, speed and armour values.
 */
#include "StartingGear.h"

#include "CArmor.h"
#include "CWeapon.h"
#include "IBaseCharacter.h"
#include "StringCompare.h"
#include "core/MemManager.h"

namespace {

struct tGear {
    const char* classEntry;
    char type;
    const char* name;
    const char* model;
    const char* appearance;
};

const tGear kGear[] = {
    {"Warrior.cfg", 2, "Short Sword", "Sword2.mdl.bin", "Sword2.apr.bin"},
    {"Wizard.cfg", 9, "Staff", "Staff1.mdl.bin", "Staff1.apr.bin"},
    {"Druid.cfg", 9, "Hammer", "Mace2.mdl.bin", "Mace2.apr.bin"},
};

constexpr int kMinDamage = 5;
constexpr int kMaxDamage = 10;
constexpr float kAttackSpeed = 2.0f;
constexpr char kArmorType = 15;
constexpr int kArmorClass = 6;

// A null entry matches no row, so Equip refuses it just like an unknown class.
const tGear* FindGear(const char* classEntry)
{
    for (const tGear& gear : kGear)
        if (classEntry != nullptr && PYX::StrICmp(classEntry, gear.classEntry) == 0)
            return &gear;
    return nullptr;
}

}  // namespace

namespace StartingGear {

bool Equip(IBaseCharacter* character, const char* classEntry, bool withArmor)
{
    const tGear* gear = FindGear(classEntry);
    // Both checks come before the first allocation, so a false result leaves nothing to give back.
    if (character == nullptr || gear == nullptr)
        return false;
    CMemManager* memory = CMemManager::GetInstance();
    CWeapon* weapon = nullptr;
    memory->AllocateObjectDirect(weapon, 1);
    // Properties and model are filled in before SetWeapon, so the character receives a finished
    // weapon in place 0.
    weapon->SetProperties(gear->type, gear->name, kMinDamage, kMaxDamage, kAttackSpeed);
    weapon->SetModelInfo(gear->model, gear->appearance);
    character->SetWeapon(weapon, 0);
    if (!withArmor)
        return true;
    CArmor* armor = nullptr;
    memory->AllocateObjectDirect(armor, 1);
    armor->SetProperties(kArmorType, "Breastplate", kArmorClass);
    character->SetArmor(armor);
    return true;
}

}  // namespace StartingGear
