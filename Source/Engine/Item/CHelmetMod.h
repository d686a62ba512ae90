#pragma once
// The "Helmet" entry of a loot-table row: makes a helmet of a kind or sets its
// suffix or the suffix strength.

#include "IItemMod.h"

class CHelmetMod : public IItemMod {
public:
    CHelmetMod() : IItemMod(FIELD_HELMET_FRESH) {}
    ~CHelmetMod() override;

    void SetItem(IItem*& item) override;
};
