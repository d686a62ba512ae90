#pragma once
// The "Weapon" entry of a loot-table row: makes a weapon of a kind or sets one of its
// numbers, its prefix or its suffix.

#include "IItemMod.h"

class CWeaponMod : public IItemMod {
public:
    CWeaponMod() : IItemMod(FIELD_WEAPON_FRESH) {}
    ~CWeaponMod() override;

    void SetItem(IItem*& item) override;
};
