/*
 * Holds up to two texts and hands them to the item as model and appearance names, or the main one
 * alone as its icon, so an earlier mod must have made the item.
 */
#include "CGraphicMod.h"

#include "IItem.h"

#include <cstring>

namespace {

// With its terminator, a text of 255 characters just fills the field.
void CopyIfItFits(char* field, const char* text)
{
    if (text != nullptr && std::strlen(text) < CGraphicMod::kStringSize)
        std::strcpy(field, text);
}

}  // namespace

CGraphicMod::CGraphicMod() : IItemMod(FIELD_GRAPHIC_FRESH), m_szMain{}, m_szSecond{} {}

CGraphicMod::~CGraphicMod() = default;

void CGraphicMod::SetItem(IItem*& item)
{
    if (item == nullptr)
        return;
    if (m_nCode == FIELD_MODEL || m_nCode == FIELD_APPEARANCE)
        item->SetModelInfo(m_szMain, m_szSecond);
    else if (m_nCode == FIELD_ICON)
        item->SetIcon(m_szMain);
}

void CGraphicMod::SetMainString(const char* text)
{
    CopyIfItFits(m_szMain, text);
}

void CGraphicMod::SetSecondString(const char* text)
{
    CopyIfItFits(m_szSecond, text);
}
