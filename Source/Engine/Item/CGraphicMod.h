#pragma once
// The "Graphic" entry of a loot-table row: gives the item its model (model and
// appearance file names) or its icon.

#include "IItemMod.h"

class CGraphicMod : public IItemMod {
public:
    static constexpr unsigned kStringSize = 256;

    CGraphicMod();
    ~CGraphicMod() override;

    void SetItem(IItem*& item) override;

    // A text of kStringSize characters or more leaves the string unchanged.
    void SetMainString(const char* text);
    void SetSecondString(const char* text);
    const char* GetMainString() const { return m_szMain; }
    const char* GetSecondString() const { return m_szSecond; }

private:
    char m_szMain[kStringSize];
    char m_szSecond[kStringSize];
};
