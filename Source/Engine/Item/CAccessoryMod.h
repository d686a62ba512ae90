#pragma once
// The "Accessory" entry of a loot-table row: makes an accessory of a kind or sets its
// suffix or the suffix strength.

#include "IItemMod.h"

class CAccessoryMod : public IItemMod {
public:
    CAccessoryMod() : IItemMod(FIELD_ACCESSORY_FRESH) {}
    ~CAccessoryMod() override;

    void SetItem(IItem*& item) override;
};
