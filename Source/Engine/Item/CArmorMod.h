#pragma once
// The "Armor" entry of a loot-table row: makes an armour of a kind or sets its
// suffix or the suffix strength.

#include "IItemMod.h"

class CArmorMod : public IItemMod {
public:
    CArmorMod() : IItemMod(FIELD_ARMOR_FRESH) {}
    ~CArmorMod() override;

    void SetItem(IItem*& item) override;
};
